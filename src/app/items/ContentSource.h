#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class ContentTables;

// Read-only access to the dialogue scripts and the character rows the game's rules need. The
// loaded content tables implement it; rule tests use a small fixture.
class ContentSource {
  public:
    virtual ~ContentSource() = default;

    // Line `line` of the script of character `key` ("girl8"): one element for a character line
    // or a closing line, two (text, score) for a reply option; nullopt when absent.
    [[nodiscard]] virtual std::optional<std::vector<std::string>> scriptLine(const std::string& key,
                                                                             int line) const = 0;

    // The delay in seconds of friend-circle post `post` (1 to 3) of character `key`.
    [[nodiscard]] virtual std::optional<long long> circlePostDelay(const std::string& key,
                                                                   int post) const = 0;

    // The whole loaded tables (rows, gifts, achievements, words); nullptr for a fixture.
    [[nodiscard]] virtual const ContentTables* tables() const { return nullptr; }
};

}  // namespace hl
