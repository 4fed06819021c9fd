#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

// One line of a headless script, parsed. `args` are the words after the command, except for
// `type`, whose one argument is everything after the space that follows it, and `expect-text` /
// `expect-kv`'s last argument, which is the rest of the line.
struct ScriptCommand {
    int line = 0;  // in the script run; for an included command, the line of its `include`
    std::string name;
    std::vector<std::string> args;
    std::string where = {};  // an included command's own place: " (steps/login.txt line 3)"
};

// Parses a whole script. Blank lines and lines starting with "#" are skipped. On an unknown
// command or wrong arguments returns nullopt and sets `error` to "line N: ...".
// `include FILE [ARG ...]` puts the commands of another script in its place (scripts share their
// login and date steps): FILE is relative to `folder` (the including script's; includes inside
// it are relative to its own), and `$1` .. `$9` in it are replaced by the arguments. Includes
// nest up to 8 deep; a file including itself is an error.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error,
                                                      const std::string& folder = ".");
// Reads and parses the script file `path` ("cannot read PATH" in `error` when it cannot).
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error);

}  // namespace hl
