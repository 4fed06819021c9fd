#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/items/ContentSource.h"

namespace hl {

class FileUtils;

// One friend-circle post of a character: published `delay` seconds after the previous one (the
// first after the first successful date).
struct CirclePost {
    std::string text;
    std::string image;  // "" for a text-only post
    long long delay = 0;
};

// One row of the character table (npc_data), with the table's field names. Texts that are
// missing in the data read as "", numbers as 0; `scale` is 0.63 when the row has none.
struct CharacterRow {
    std::string key;  // "girl8"
    std::string name;
    std::string age;
    std::string sex;
    std::string icon;
    std::string icon2;
    std::string pic;
    std::string job;
    std::string sign;
    std::string About;
    std::string talk;
    std::string loves;
    std::string height;
    std::string weight;
    std::string constellation;
    std::string hobby;
    int failed_cd = 0;                 // minutes
    std::vector<int> result_times;     // seconds, stages 1 to 10
    std::array<std::string, 2> sound;  // voice file, duration in whole seconds as text
    std::string sound2;
    std::string play_animation;  // folder, ends with "/"
    double scale = 0.63;
    bool hasScale = false;   // whether the row gave `scale` itself
    std::string animation2;  // second figure's folder; "" when none
    int animation_offX = 0;
    int animation_offY = 0;
    std::vector<CirclePost> circle_data;
    // Our own fields: the spoken words of the two voice files and the portrait parameters.
    std::string sound_text;
    std::string sound2_text;
    std::map<std::string, std::string> look;
};

// A dialogue script: lines by number, each one element (a character line or a closing line) or
// two (option text, score "-5", "5" or "10").
using ScriptLine = std::vector<std::string>;
using Script = std::map<int, ScriptLine>;

// One kind of gift of the gift shop (jingpin).
struct GiftItem {
    int id = 0;
    std::string name;
    int price = 0;    // diamonds
    std::string src;  // image and sprite frame name
    int offsetX = 0;  // shift of the image inside its slot
    int offsetY = 0;
    std::string detail;
};

// One tier of an achievement: reaching `need` lets the player claim `diamonds`.
struct AchievementTier {
    std::string title;
    int need = 0;
    int diamonds = 0;
};

// One achievement: `name` is also the prefix of its store keys ("friend" -> friendnum).
struct Achievement {
    int id = 0;
    std::string name;
    std::string title;  // counter title, e.g. "拥有密友数"
    std::array<AchievementTier, 3> tiers;
};

// The texts of the content files, as read from the resources (nullopt: the file is missing).
struct ContentTexts {
    std::optional<std::string> npc;
    std::optional<std::string> chat;
    std::optional<std::string> gifts;
    std::optional<std::string> achievements;
    std::optional<std::string> words;
};

// The game's read-only content: the character table, the dialogue scripts, the gift table, the
// achievement table and the sensitive-word library. Loaded once at start and shared; nothing
// changes after loading. Bad or missing data gives a console line "[ContentTables:load]: ..."
// and empty entries, never a failure of the caller.
class ContentTables final : public ContentSource {
  public:
    // The file names inside the resource tree ("json/npc_data.json", ...).
    static const char* const kNpcFile;
    static const char* const kChatFile;
    static const char* const kGiftFile;
    static const char* const kAchievementFile;
    static const char* const kWordFile;

    // Reads the five files through the search paths: each is looked up as "res/json/<file>"
    // first (the packaged tree and "download/"), then as "json/<file>" (a search path that is
    // itself a resource tree, like "download/res/"). The first hit wins.
    [[nodiscard]] static ContentTexts readTexts(const FileUtils& files);
    [[nodiscard]] static std::shared_ptr<const ContentTables> load(const FileUtils& files);
    [[nodiscard]] static std::shared_ptr<const ContentTables> fromTexts(const ContentTexts& texts);

    // The row of `key`, or nullptr.
    [[nodiscard]] const CharacterRow* character(const std::string& key) const;
    // Every character key of the table: girl1..girl18, then boy1..boy18 (numeric order).
    [[nodiscard]] const std::vector<std::string>& characterKeys() const { return keys_; }
    // The script of `key`, or nullptr.
    [[nodiscard]] const Script* script(const std::string& key) const;
    // Line `line` ("5") of the script of `key`, or nullptr.
    [[nodiscard]] const ScriptLine* line(const std::string& key, std::string_view line) const;
    // The number of lines of the script of `key` (0 when there is none).
    [[nodiscard]] int lineCount(const std::string& key) const;

    [[nodiscard]] const std::vector<GiftItem>& gifts() const { return gifts_; }
    [[nodiscard]] const GiftItem* gift(int id) const;
    [[nodiscard]] const std::vector<Achievement>& achievements() const { return achievements_; }
    [[nodiscard]] const Achievement* achievement(int id) const;
    [[nodiscard]] const std::vector<std::string>& sensitiveWords() const { return words_; }
    // The first library word that occurs in `text` as a run of bytes; nullopt when none.
    [[nodiscard]] std::optional<std::string> findSensitiveWord(std::string_view text) const;

    // What loading complained about (each also printed); empty for good data.
    [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }
    // The files that are missing or not JSON of the right shape ("json/chat_data.json
    // (文件不存在)"): the game refuses to start on them.
    [[nodiscard]] const std::vector<std::string>& unusableFiles() const { return unusableFiles_; }

    // ContentSource.
    [[nodiscard]] std::optional<std::vector<std::string>> scriptLine(const std::string& key,
                                                                     int line) const override;
    [[nodiscard]] std::optional<long long> circlePostDelay(const std::string& key,
                                                           int post) const override;
    [[nodiscard]] const ContentTables* tables() const override { return this; }

  private:
    class Loader;

    std::map<std::string, CharacterRow> rows_;
    std::map<std::string, Script> scripts_;
    std::vector<std::string> keys_;
    std::vector<GiftItem> gifts_;
    std::vector<Achievement> achievements_;
    std::vector<std::string> words_;
    std::vector<std::string> problems_;
    std::vector<std::string> unusableFiles_;
};

// The number of a character key ("girl8" -> 8, "boy12" -> 12): everything after "girl" or
// "boy"; nullopt for any other text.
[[nodiscard]] std::optional<int> characterNumber(std::string_view key);

}  // namespace hl
