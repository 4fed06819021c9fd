// Module packages built from the input's entries (name, contents, name, contents... cut at NUL
// bytes; a name starting with "@" is stored as a symbolic link): mutating a real zip mostly
// breaks its checksums, so this target reaches the entry checks with names and kinds the fuzzer
// chooses. Whatever the entries are, the package is refused or unpacked within the limits, and
// nothing is ever written outside the module's folder.
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/FuzzTarget.h"
#include "update/ModuleArchive.h"

namespace {

// The package of the entries, or "" when libzip refuses to build it.
std::string packageOf(const std::vector<std::string>& parts, const std::string& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return "";
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string name = parts[i];
        const bool link = !name.empty() && name[0] == '@';
        if (link) name.erase(0, 1);
        if (name.empty()) continue;
        zip_int64_t index = -1;
        if (name.back() == '/') {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source =
                zip_source_buffer(archive, parts[i + 1].data(), parts[i + 1].size(), 0);
            if (!source) continue;
            index =
                zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) zip_source_free(source);
        }
        if (index >= 0 && link) {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return "";
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

HL_FUZZ_TARGET(zip_entries) {
    using namespace hl;
    namespace fs = std::filesystem;
    const fs::path root = fuzz::scratchDir("zip_entries");
    const auto parts = fuzz::splitInput(input, 64);
    // The buffers must outlive zip_close: `parts` does.
    const std::string package = packageOf(parts, (root / "package.zip").string());
    if (package.empty()) return;
    InstallLimits limits;
    limits.maxEntries = 32;
    limits.maxUnpackedBytes = 1 << 20;
    (void)installModulePackage(package, (root / "download" / "res").string(), limits);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.path() != root / "download" && e.path() != root / "package.zip") std::abort();
    for (const auto& e : fs::directory_iterator(root / "download", ec))
        if (e.path().filename().string().find("res") == std::string::npos) std::abort();
    for (const auto& e : fs::recursive_directory_iterator(root / "download", ec))
        if (e.is_symlink()) std::abort();
}
