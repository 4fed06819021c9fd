/*
 * Converts module lists to and from JSON and picks the server modules that the local list lacks or
 * holds in an older version. Versions compare as three numbers and ids as text. Once
 * recordModule() has stored a server entry locally, modulesToUpdate() no longer picks that
 * version.
 */
#include "update/ModuleList.h"

#include <array>
#include <cstdlib>

namespace hl {
namespace {

// Missing, negative or non-numeric parts count as 0 and a fourth part is ignored: "1.10" gives {1,
// 10, 0} and "1.2b" gives {1, 0, 0}.
std::array<long long, 3> components(const std::string& version) {
    std::array<long long, 3> parts{0, 0, 0};
    std::size_t start = 0;
    for (auto& part : parts) {
        // Stops when the text has run out: after "2", start is 2 and the size 1, so the other
        // parts stay 0.
        if (start > version.size()) break;
        std::size_t end = version.find('.', start);
        if (end == std::string::npos) end = version.size();
        const std::string text = version.substr(start, end - start);
        char* stop = nullptr;
        long long value = std::strtoll(text.c_str(), &stop, 10);
        part = !text.empty() && *stop == '\0' && value > 0 ? value : 0;
        start = end + 1;
    }
    return parts;
}

// The number 7 and the string "7" are the same id, since dump() writes the number without quotes.
bool sameId(const nlohmann::json& a, const nlohmann::json& b) {
    auto text = [](const nlohmann::json& id) {
        return id.is_string() ? id.get<std::string>() : id.dump();
    };
    return text(a) == text(b);
}

}  // namespace

nlohmann::json ModuleEntry::toJson() const {
    return {
        {"id", id}, {"version", version}, {"server_path", serverPath}, {"local_path", localPath}};
}

std::optional<ModuleEntry> ModuleEntry::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto id = j.find("id");
    if (id == j.end() || !(id->is_string() || id->is_number_integer())) return std::nullopt;
    // Checking the types first keeps the string conversions in the return below from throwing.
    for (const char* key : {"version", "server_path", "local_path"}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return std::nullopt;
    }
    // The id keeps its JSON type, so toJson() writes a number back as a number.
    return ModuleEntry{*id, j["version"], j["server_path"], j["local_path"]};
}

std::string ModuleEntry::idText() const {
    return id.is_string() ? id.get<std::string>() : id.dump();
}

std::vector<ModuleEntry> moduleListFromJson(const nlohmann::json& list) {
    std::vector<ModuleEntry> out;
    if (!list.is_array()) return out;
    // A malformed item is dropped and the rest of the list is kept.
    for (const auto& item : list)
        if (auto entry = ModuleEntry::fromJson(item)) out.push_back(*entry);
    return out;
}

nlohmann::json moduleListToJson(const std::vector<ModuleEntry>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& entry : list)
        out.push_back(entry.toJson());
    return out;
}

bool versionNewer(const std::string& a, const std::string& b) {
    // Arrays compare from the first part on, as numbers, so 1.10 is newer than 1.9, and "1" equals
    // "1.0.0".
    return components(a) > components(b);
}

std::vector<ModuleEntry> modulesToUpdate(const std::vector<ModuleEntry>& server,
                                         const std::vector<ModuleEntry>& local) {
    std::vector<ModuleEntry> out;
    for (const auto& module : server) {
        const ModuleEntry* known = nullptr;
        // The first match counts, the same entry that recordModule() replaces.
        for (const auto& entry : local)
            if (!known && sameId(entry.id, module.id)) known = &entry;
        // A module unknown locally is skipped at version 1.0.0, also when written "1" or "1.0",
        // and wanted at any other version.
        const bool wanted = known ? versionNewer(module.version, known->version)
                                  : components(module.version) != std::array<long long, 3>{1, 0, 0};
        if (wanted) out.push_back(module);
    }
    return out;
}

void recordModule(std::vector<ModuleEntry>& local, const ModuleEntry& module) {
    for (auto& entry : local) {
        if (sameId(entry.id, module.id)) {
            entry = module;
            return;
        }
    }
    local.push_back(module);
}

}  // namespace hl
