#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// One module of the update server's list or of the local list ("local_version_info").
struct ModuleEntry {
    nlohmann::json id;  // a number or a text, kept as the server gave it
    std::string version;
    std::string serverPath;
    std::string localPath;

    [[nodiscard]] nlohmann::json toJson() const;
    // nullopt when the object lacks a field or has one of the wrong type.
    [[nodiscard]] static std::optional<ModuleEntry> fromJson(const nlohmann::json& j);
    // The id as text (for the version-file query).
    [[nodiscard]] std::string idText() const;
};

// A list from JSON: entries that are not module objects are skipped.
[[nodiscard]] std::vector<ModuleEntry> moduleListFromJson(const nlohmann::json& list);
[[nodiscard]] nlohmann::json moduleListToJson(const std::vector<ModuleEntry>& list);

// Whether version `a` ("major.minor.patch") is newer than `b`, comparing the components as
// numbers (1.2.10 is newer than 1.2.9). A missing or non-numeric component counts as 0.
[[nodiscard]] bool versionNewer(const std::string& a, const std::string& b);

// The modules of `server` to download, in the server's order: those newer than the local entry
// of the same id, and those without a local entry unless their version is 1.0.0 (what the build
// carries already).
[[nodiscard]] std::vector<ModuleEntry> modulesToUpdate(const std::vector<ModuleEntry>& server,
                                                       const std::vector<ModuleEntry>& local);

// Records `module` in `local`: replaces the entry of the same id, or appends it.
void recordModule(std::vector<ModuleEntry>& local, const ModuleEntry& module);

}  // namespace hl
