// Module packages (zip archives from the update server): whatever the bytes hold, the package is
// refused or unpacked within the limits, and nothing is ever written outside the module's
// folder.
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzTarget.h"
#include "update/ModuleArchive.h"

HL_FUZZ_TARGET(zip) {
    using namespace hl;
    namespace fs = std::filesystem;
    const fs::path root = fuzz::scratchDir("zip");
    const fs::path folder = root / "download" / "res";
    InstallLimits limits;
    limits.maxEntries = 256;
    limits.maxUnpackedBytes = 8 << 20;
    (void)installModulePackage(input, folder.string(), limits);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.path() != root / "download") std::abort();
    for (const auto& e : fs::directory_iterator(root / "download", ec))
        if (e.path().filename().string().rfind("res", 0) != 0) std::abort();
}
