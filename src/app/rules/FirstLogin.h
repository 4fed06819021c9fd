#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class Analytics;
class DataManager;
class SaveStore;

// The sensitive-word filter for player names: a name is refused when any word of the library
// occurs in it, both compared in their matching form (NFKC, case folded, zero-width and space
// characters removed; see engine/text/UnicodeText.h). The library is loaded once and kept.
class SensitiveWords {
  public:
    SensitiveWords() = default;
    explicit SensitiveWords(std::vector<std::string> words);

    // The first library word found in `name`; nullopt when it is clean.
    [[nodiscard]] std::optional<std::string> find(const std::string& name) const;
    // The game's `checkName`: true when the name holds a library word (prints which).
    [[nodiscard]] bool checkName(const std::string& name) const;
    [[nodiscard]] std::size_t size() const { return words_.size(); }

  private:
    struct Word {
        std::string text;  // as the library has it
        std::string form;  // its matching form
    };
    std::vector<Word> words_;
};

// What the first-login enter button does with the current choice and name.
enum class EnterCheck {
    NoPartnerChosen,  // "选择角色": the selection frames pulse
    EmptyName,        // "输入名字": nothing happens
    BadCharacters,    // invalid UTF-8 or a control character: the field is emptied
    SensitiveName,    // the name holds a library word: the field is emptied
    Ok,
};
[[nodiscard]] EnterCheck checkEnter(const std::string& role, const std::string& name,
                                    const SensitiveWords& words);

// White space trimmed at both ends (for the empty-name test; the name is saved untrimmed).
[[nodiscard]] std::string trimSpaces(const std::string& text);

// The first-start writes: the name and partner sex, first login done, sound on, portrait 1,
// character 1 in both message lists, 5 of gifts 1 and 2, and the two unlock events. One action:
// false (and the first login still to do) when the save store could not write it.
bool saveFirstLogin(SaveStore& save, DataManager& dm, Analytics& analytics, const std::string& role,
                    const std::string& name);

}  // namespace hl
