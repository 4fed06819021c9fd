#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hl {

// A module package is a zip archive of one folder: its regular files and folders, by paths
// relative to that folder. The game installs it as the folder "download/<local_path>".

// Builds the package of `folder` at `zipPath` (replacing it). Refuses links and special files
// in the folder; false with `error` set when it cannot build.
bool buildModulePackage(const std::string& folder, const std::string& zipPath, std::string& error);

enum class InstallResult {
    Installed,
    CannotCreate,  // the module's folder could not be made or written
    BadArchive,    // not a zip, an entry refused, or over the limits
};

struct InstallLimits {
    std::size_t maxEntries = 20000;
    std::uint64_t maxUnpackedBytes = 512ull * 1024 * 1024;
};

// Whether `path` names a place inside the folder it is taken against: relative, not empty, no
// "." or ".." component, no empty component, no backslash or NUL.
[[nodiscard]] bool pathStaysInside(std::string_view path);

// Unpacks `package` into a fresh temporary folder beside `moduleFolder`, then puts it in place
// of that folder in one atomic step: the folder holds either the old module or the new one
// whole, even when the process dies on the way. Leftovers of an interrupted install are removed
// first. `afterEntry` (may be empty) runs after each entry is written.
InstallResult installModulePackage(std::string_view package, const std::string& moduleFolder,
                                   const InstallLimits& limits = {},
                                   const std::function<void(std::size_t)>& afterEntry = {});

}  // namespace hl
