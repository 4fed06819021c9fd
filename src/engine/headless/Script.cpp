#include "engine/headless/Script.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace hl {
namespace {

enum class Rest { None, Text, LastArg };

struct Shape {
    std::size_t minArgs;
    std::size_t maxArgs;
    Rest rest;
    // Which arguments must be numbers (by index).
    std::vector<std::size_t> numbers;
};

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
    };
    return table;
}

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        std::string line = raw.substr(first);
        std::size_t space = line.find(' ');
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.name = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        auto it = commands().find(cmd.name);
        if (it == commands().end()) {
            error = "line " + std::to_string(lineNo) + ": unknown command '" + cmd.name + "'";
            return std::nullopt;
        }
        const Shape& shape = it->second;
        if (shape.rest == Rest::Text) {
            // Everything after the one space that follows the command, spaces kept.
            if (!rest.empty()) cmd.args.push_back(rest);
        } else if (shape.rest == Rest::LastArg) {
            std::size_t keyStart = rest.find_first_not_of(' ');
            if (keyStart != std::string::npos) {
                std::size_t keyEnd = rest.find(' ', keyStart);
                cmd.args.push_back(rest.substr(keyStart, keyEnd - keyStart));
                if (keyEnd != std::string::npos) cmd.args.push_back(rest.substr(keyEnd + 1));
            }
        } else {
            cmd.args = words(rest);
        }
        if (cmd.args.size() < shape.minArgs || cmd.args.size() > shape.maxArgs) {
            error = "line " + std::to_string(lineNo) + ": wrong number of arguments for '" +
                    cmd.name + "'";
            return std::nullopt;
        }
        for (std::size_t n : shape.numbers) {
            if (n < cmd.args.size() && !isNumber(cmd.args[n])) {
                error =
                    "line " + std::to_string(lineNo) + ": '" + cmd.args[n] + "' is not a number";
                return std::nullopt;
            }
        }
        if (cmd.name == "tap" && cmd.args.size() == 2 &&
            !(isNumber(cmd.args[0]) && isNumber(cmd.args[1]))) {
            error = "line " + std::to_string(lineNo) + ": tap takes a node name or X Y";
            return std::nullopt;
        }
        if (cmd.name == "video" && cmd.args[0] != "ok" && cmd.args[0] != "fail") {
            error = "line " + std::to_string(lineNo) + ": video takes ok or fail";
            return std::nullopt;
        }
        if (cmd.name == "key" && cmd.args[0] != "return" && cmd.args[0] != "backspace" &&
            cmd.args[0] != "escape" && cmd.args[0] != "back") {
            error = "line " + std::to_string(lineNo) + ": unknown key '" + cmd.args[0] + "'";
            return std::nullopt;
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

}  // namespace hl
