#pragma once

// What the autoplayer's choices share: reading the store's rows and building the driver's
// commands. Internal to the autoplayer's files.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "app/utils/SaveStore.h"

namespace hl::player_steps {

constexpr int kCast = 18;
constexpr int kLines = 44;

inline long long num(const StoreRows& rows, const std::string& key, long long def) {
    auto it = rows.find(key);
    if (it == rows.end()) return def;
    char* end = nullptr;
    long long v = std::strtoll(it->second.c_str(), &end, 10);
    return end == it->second.c_str() ? def : v;
}

inline std::vector<int> ids(const StoreRows& rows, const std::string& key) {
    std::vector<int> out;
    auto it = rows.find(key);
    if (it == rows.end() || it->second == "null") return out;
    for (const auto& item : hash_list::split(it->second)) {
        if (!item.empty()) out.push_back(std::atoi(item.c_str()));
    }
    return out;
}

inline std::string sexOf(const StoreRows& rows) {
    auto it = rows.find("role_sex");
    return it == rows.end() ? "girl" : it->second;
}

// Whether the player keeps its diamonds for the scan's characters (100 each): the pool of the
// cast still holds some and the purse is short of them.
inline bool saving(const StoreRows& rows) {
    const std::string key = sexOf(rows) + "remainsweepids";
    auto it = rows.find(key);
    const bool left = it == rows.end() || (it->second != "null" && !it->second.empty());
    return left && num(rows, "diamondsnums", 20) < 160;
}

inline bool has(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

inline Move makeMove(std::string kind, std::string detail, std::vector<ScriptCommand> commands) {
    return {std::move(kind), std::move(detail), std::move(commands)};
}

inline ScriptCommand wait(double seconds, int fps = 60) {
    return command("wait", {std::to_string(seconds), std::to_string(fps)});
}

inline ScriptCommand tap(const std::string& name) {
    return command("tap", {name});
}

inline ScriptCommand tapRow(const std::string& name) {
    return command("tap-row", {name});
}

// The process list of a character as counts: its length.
inline long long processCount(const StoreRows& rows, const std::string& sex, int id) {
    auto it = rows.find(sex + "process" + std::to_string(id));
    return it == rows.end() ? 1 : static_cast<long long>(hash_list::split(it->second).size());
}

}  // namespace hl::player_steps
