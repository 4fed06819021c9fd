/*
 * Turns script text into one flat list of checked commands. Each line is split in the way the
 * command table gives for its name, then its argument count, numbers and fixed words are checked,
 * and the first bad line ends the parse with an error naming it. An include runs the same parser
 * on another file and puts that file's commands in its own place, so the driver never sees one.
 * The chain of files being read is shared through the whole recursion and stops loops. The driver
 * leans on these checks when it indexes arguments.
 */
#include "engine/headless/Script.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/fs/FileUtils.h"

namespace hl {
namespace {

// How the text after the name is split. None: into words at white space. Text: all of it is one
// argument. LastArg: the first word, then whatever follows it as one argument with its spaces
// kept.
enum class Rest { None, Text, LastArg };

// Both argument counts are inclusive. An index in numbers beyond the arguments given is passed
// over, so optional arguments can be listed too.
struct Shape {
    std::size_t minArgs;
    std::size_t maxArgs;
    Rest rest;
    // Which arguments must be numbers (by index).
    std::vector<std::size_t> numbers;
};

// A name added here needs a method of the same name in the driver's table, include apart. tap
// lists no numbers because its single argument is a node name; parseInto checks its two-argument
// form. include takes a file and up to nine arguments, as many as $1 to $9 can name.
const std::map<std::string, Shape>& commands() {
    static const std::map<std::string, Shape> table = {
        {"tap", {1, 2, Rest::None, {}}},
        {"press", {3, 3, Rest::None, {0, 1, 2}}},
        {"drag", {5, 5, Rest::None, {0, 1, 2, 3, 4}}},
        {"type", {1, 1, Rest::Text, {}}},
        {"key", {1, 1, Rest::None, {}}},
        {"shake", {0, 0, Rest::None, {}}},
        {"wait", {1, 2, Rest::None, {0, 1}}},
        {"restart", {0, 0, Rest::None, {}}},
        {"skip", {1, 1, Rest::None, {0}}},
        {"wait-for", {1, 2, Rest::None, {1}}},
        {"video", {1, 1, Rest::None, {}}},
        {"screenshot", {1, 1, Rest::None, {}}},
        {"dump", {1, 1, Rest::None, {}}},
        {"expect-visible", {1, 1, Rest::None, {}}},
        {"expect-hidden", {1, 1, Rest::None, {}}},
        {"expect-text", {1, 1, Rest::Text, {}}},
        {"expect-kv", {1, 2, Rest::LastArg, {}}},
        {"set-kv", {2, 2, Rest::LastArg, {}}},
        {"include", {1, 10, Rest::None, {}}},
    };
    return table;
}

// The largest magnitude of any number of a script (seconds, coordinates): skip can still move the
// clock on by thirty years.
constexpr double kMaxNumber = 1e9;
// The most frames one command may step (a day at 60 frames a second); longer is "skip".
constexpr double kMaxFrames = 86400.0 * 60;

// A plain decimal number: an optional sign, digits, at most one point. No exponent, hex, inf or
// nan, and nothing beyond kMaxNumber.
bool isNumber(const std::string& s) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Needing a digit refuses a lone sign or point, while .5 and 5. pass. Digits too many for a
    // double give infinity and fail the limit.
    return digits && std::fabs(std::strtod(s.c_str(), nullptr)) <= kMaxNumber;
}

// Why the numbers of a command that steps frames are out of range; empty when they are fine.
std::string frameRangeProblem(const ScriptCommand& cmd) {
    // An argument as a number, or the default when it was left out. The defaults here must equal
    // the driver's own, 60 frames a second and 10 s for wait-for, or the check would measure
    // another run than the one played.
    auto at = [&](std::size_t n, double def) {
        return n < cmd.args.size() ? std::strtod(cmd.args[n].c_str(), nullptr) : def;
    };
    double seconds = 0, fps = 60;
    if (cmd.name == "wait") {
        seconds = at(0, 0);
        fps = at(1, 60);
        if (fps <= 0 || fps > 1000) return "frames per second must be above 0 and at most 1000";
    } else if (cmd.name == "press") {
        seconds = at(2, 0);
    } else if (cmd.name == "drag") {
        seconds = at(4, 0);
    } else if (cmd.name == "wait-for") {
        seconds = at(1, 10);
    } else if (cmd.name == "skip") {
        // skip steps no frames, so only its sign matters.
        return at(0, 0) < 0 ? "skip cannot move the clock back" : "";
    } else {
        return "";
    }
    if (seconds < 0) return "seconds cannot be negative";
    // At 60 a second the limit is 86400 s, which still passes; at 1000 a second it is 5184 s.
    if (seconds * fps > kMaxFrames) return "more than a day of frames; use skip";
    return "";
}

// A run of white space counts as one gap, so no word is empty.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

}  // namespace

namespace {

// Declared ahead because includeInto and parseInto call each other.
bool parseInto(const std::string& text, const std::filesystem::path& folder,
               const std::vector<std::string>& params, std::vector<std::string>& chain,
               std::vector<ScriptCommand>& out, std::string& error);

// The commands of `include FILE ARG...` at `cmd`, in `out`.
bool includeInto(const ScriptCommand& cmd, const std::filesystem::path& folder,
                 std::vector<std::string>& chain, std::vector<ScriptCommand>& out,
                 std::string& error) {
    const std::string at = "line " + std::to_string(cmd.line) + ": ";
    // Relative to the folder of the including file, not the working directory. Normalising makes
    // a/../b.txt and b.txt the same string for the loop check below; it works on the text alone
    // and follows no links.
    const std::filesystem::path file = (folder / cmd.args[0]).lexically_normal();
    // Counts the files now open. From loadScript the script itself is the first of them; from
    // parseScript the chain starts empty.
    if (chain.size() >= 8) {
        error = at + "includes nest deeper than 8";
        return false;
    }
    // Only files still being read are compared, so a script may include the same file twice, one
    // after the other.
    for (const std::string& open : chain) {
        if (open == file.string()) {
            error = at + cmd.args[0] + " includes itself";
            return false;
        }
    }
    auto text = FileUtils::readFile(file.string());
    if (!text) {
        error = at + "cannot read " + cmd.args[0];
        return false;
    }
    // Collected apart from out, because each command's place has to be rewritten before it joins
    // the outer list.
    std::vector<ScriptCommand> inner;
    std::string innerError;
    chain.push_back(file.string());
    const std::vector<std::string> params(cmd.args.begin() + 1, cmd.args.end());
    const bool ok = parseInto(*text, file.parent_path(), params, chain, inner, innerError);
    // Taken off before the result is looked at, so the chain is right again on failure too.
    chain.pop_back();
    if (!ok) {
        error = at + cmd.args[0] + ": " + innerError;
        return false;
    }
    for (ScriptCommand& c : inner) {
        // The command's place in the file (and in the files that file includes).
        c.where = " (" + cmd.args[0] + " line " + std::to_string(c.line) + c.where + ")";
        c.line = cmd.line;
        out.push_back(std::move(c));
    }
    return true;
}

// `$1` .. `$9` replaced by the include's arguments (a missing one by nothing).
std::string substitute(const std::string& line, const std::vector<std::string>& params) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // One digit only: $10 is $1 followed by 0. $0 and a lone $ stay as written, and inserted
        // text is not searched again.
        if (line[i] == '$' && i + 1 < line.size() && line[i + 1] >= '1' && line[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(line[i + 1] - '1');
            if (n < params.size()) out += params[n];
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

bool parseInto(const std::string& text, const std::filesystem::path& folder,
               const std::vector<std::string>& params, std::vector<std::string>& chain,
               std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the numbers agree with an editor's.
        ++lineNo;
        // Files with Windows line ends leave a carriage return here, which would become part of
        // the last argument.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t first = raw.find_first_not_of(" \t");
        // Decided before the arguments are put in, so one that starts with # cannot turn its line
        // into a comment.
        if (first == std::string::npos || raw[first] == '#') continue;
        // Without include arguments every $1 stays as written, as in the top script.
        std::string line =
            params.empty() ? raw.substr(first) : substitute(raw.substr(first), params);
        std::size_t space = line.find(' ');
        ScriptCommand cmd;
        cmd.line = lineNo;
        // Only a space ends the name. With none, space is npos and the whole line is the name.
        cmd.name = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        auto it = commands().find(cmd.name);
        if (it == commands().end()) {
            error = "line " + std::to_string(lineNo) + ": unknown command '" + cmd.name + "'";
            return false;
        }
        const Shape& shape = it->second;
        if (shape.rest == Rest::Text) {
            // Everything after the one space that follows the command, spaces kept.
            if (!rest.empty()) cmd.args.push_back(rest);
        } else if (shape.rest == Rest::LastArg) {
            std::size_t keyStart = rest.find_first_not_of(' ');
            if (keyStart != std::string::npos) {
                std::size_t keyEnd = rest.find(' ', keyStart);
                // For "key a  b" this gives key and "a  b". A key with one space after it gives an
                // empty value, which is how set-kv stores one; with no space there is just the
                // key.
                cmd.args.push_back(rest.substr(keyStart, keyEnd - keyStart));
                if (keyEnd != std::string::npos) cmd.args.push_back(rest.substr(keyEnd + 1));
            }
        } else {
            cmd.args = words(rest);
        }
        // Comes before the checks below, which read args[0] and rely on it being there.
        if (cmd.args.size() < shape.minArgs || cmd.args.size() > shape.maxArgs) {
            error = "line " + std::to_string(lineNo) + ": wrong number of arguments for '" +
                    cmd.name + "'";
            return false;
        }
        for (std::size_t n : shape.numbers) {
            if (n < cmd.args.size() && !isNumber(cmd.args[n])) {
                error =
                    "line " + std::to_string(lineNo) + ": '" + cmd.args[n] + "' is not a number";
                return false;
            }
        }
        // After the number check, so that each argument it converts is known to be a plain number.
        if (auto problem = frameRangeProblem(cmd); !problem.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + problem;
            return false;
        }
        if (cmd.name == "tap" && cmd.args.size() == 2 &&
            !(isNumber(cmd.args[0]) && isNumber(cmd.args[1]))) {
            error = "line " + std::to_string(lineNo) + ": tap takes a node name or X Y";
            return false;
        }
        if (cmd.name == "video" && cmd.args[0] != "ok" && cmd.args[0] != "fail") {
            error = "line " + std::to_string(lineNo) + ": video takes ok or fail";
            return false;
        }
        if (cmd.name == "key" && cmd.args[0] != "return" && cmd.args[0] != "backspace" &&
            cmd.args[0] != "escape" && cmd.args[0] != "back") {
            error = "line " + std::to_string(lineNo) + ": unknown key '" + cmd.args[0] + "'";
            return false;
        }
        if (cmd.name == "include") {
            // Appends the file's commands straight to out; the include itself is not kept.
            if (!includeInto(cmd, folder, chain, out, error)) return false;
            continue;
        }
        out.push_back(std::move(cmd));
    }
    return true;
}

}  // namespace

// Parses text that has no file of its own; folder is where its includes are looked up. On failure
// the commands read so far are dropped.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error,
                                                      const std::string& folder) {
    std::vector<ScriptCommand> out;
    std::vector<std::string> chain;
    if (!parseInto(text, folder, {}, chain, out, error)) return std::nullopt;
    return out;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error) {
    // A folder is no script (reading one would give an empty run that passes).
    auto text = FileUtils::isFile(path) ? FileUtils::readFile(path) : std::nullopt;
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<ScriptCommand> out;
    // The script is the first open file, normalised as includeInto does it, so an include that
    // leads back to it is caught.
    std::vector<std::string> chain{std::filesystem::path(path).lexically_normal().string()};
    if (!parseInto(*text, std::filesystem::path(path).parent_path(), {}, chain, out, error))
        return std::nullopt;
    return out;
}

}  // namespace hl
