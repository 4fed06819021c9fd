#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

// One line of a headless script, parsed. `args` are the words after the command, except for
// `type`, whose one argument is everything after the space that follows it, and `expect-text` /
// `expect-kv`'s last argument, which is the rest of the line.
struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

// Parses a whole script. Blank lines and lines starting with "#" are skipped. On an unknown
// command or wrong arguments returns nullopt and sets `error` to "line N: ...".
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error);

}  // namespace hl
