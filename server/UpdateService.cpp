/*
 * Turns request parameters into a status and JSON text, and a download path into a file on disk.
 * query() goes by "type": config values are answered first, then a channel's module list is read,
 * and a version file is reached only through an entry of that list. Both query() and packageFile()
 * pass names from the request through safeName() before building a path. The object keeps only the
 * folder name, so requests share no parsed data.
 */
#include "server/UpdateService.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hl::server {
namespace {

using nlohmann::json;

// A missing file gives JSON null and broken text a discarded value, not an exception. Neither is
// an object or an array, so the callers' kind checks treat both as absent.
json readJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

UpdateService::Answer answer(int code, json body) {
    return {200, json{{"code", code}, {"body", std::move(body)}}.dump()};
}

UpdateService::Answer badRequest(const std::string& why) {
    return {400, json{{"error", why}}.dump()};
}

// The member `key` of `object` when it is of the wanted kind, else `fallback`.
json member(const json& object, const char* key, json fallback) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    const json& v = object[key];
    // Numbers match loosely because the parser stores 1 as unsigned while the fallback 1 is
    // signed, so their types differ.
    return v.type() == fallback.type() || (v.is_number() && fallback.is_number()) ? v : fallback;
}

std::string param(const std::map<std::string, std::string>& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? "" : it->second;
}

}  // namespace

bool UpdateService::safeName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string UpdateService::channelFile(const std::string& channel) {
    return "channels/" + (channel.empty() ? std::string("default") : channel) + ".json";
}

UpdateService::Answer UpdateService::query(const std::map<std::string, std::string>& params) const {
    const std::string type = param(params, "type");
    const json config = readJson(folder_ + "/config.json");
    if (type == "10003") {
        return answer(10003, member(config, "check", false));
    }
    if (type == "10000") {
        return answer(10000, member(config, "big_version", 1));
    }
    const std::string channel = param(params, "channel");
    if (!channel.empty() && !safeName(channel)) return badRequest("bad channel");
    json list = readJson(folder_ + "/" + channelFile(channel));
    if (!list.is_array()) list = json::array();
    if (type == "10001") return answer(10001, list);
    if (type == "10002") {
        const std::string id = param(params, "id");
        for (const auto& module : list) {
            if (!module.is_object() || !module.contains("id")) continue;
            const json& mid = module["id"];
            // The list may hold an id as a number or a string: 7 is dumped as "7", and "7" is read
            // without its quotes, so both match id=7.
            const std::string text = mid.is_string() ? mid.get<std::string>() : mid.dump();
            // A version that is not a string becomes "", which safeName() refuses, so the entry is
            // skipped and the search goes on.
            const std::string version = member(module, "version", "").get<std::string>();
            if (text != id || !safeName(id) || !safeName(version)) continue;
            json file = readJson(folder_ + "/versions/" + id + "-" + version + ".json");
            if (!file.is_object()) return {404, json{{"error", "no version file"}}.dump()};
            return answer(10002, file);
        }
        return {404, json{{"error", "no such module"}}.dump()};
    }
    return badRequest("unknown type");
}

std::optional<std::string> UpdateService::packageFile(const std::string& path) const {
    const std::string prefix = "packages/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string name = path.substr(prefix.size());
    if (!safeName(name)) return std::nullopt;  // one plain file name: no folders, no ".."
    const std::string file = folder_ + "/" + prefix + name;
    std::error_code ec;
    // With the error code, a file system failure counts as "no regular file" instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

}  // namespace hl::server
