/*
 * Holds what the fuzz targets share: the registry of bodies by name, the console switch, the input
 * splitter and the scratch folders. The registry, the switch and the folders live in
 * function-local statics, so each is made on first use and lasts for the process.
 */
#include <unistd.h>

#include <filesystem>
#include <map>

#include "fuzz/FuzzRegistry.h"
#include "fuzz/FuzzTarget.h"
#include "platform/log/Log.h"

namespace hl::fuzz {

// Bodies register from static initialisers, whose order across source files is not fixed; a static
// inside the function is ready for whichever comes first.
std::map<std::string, Body>& targets() {
    static std::map<std::string, Body> all;
    return all;
}

bool registerTarget(const char* name, Body body) {
    targets()[name] = body;
    return true;
}

void silenceConsole() {
    static const bool done = [] {
        setLogSink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

// With 2 parts, "a", NUL, "b", NUL, "c" gives "a" and "b", NUL, "c".
std::vector<std::string> splitInput(std::string_view input, std::size_t parts) {
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        const auto nul = input.find('\0');
        if (nul == std::string_view::npos) break;
        out.emplace_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    out.emplace_back(input);
    // Pads with empty strings, so callers may index up to parts - 1 on short input.
    out.resize(parts);
    return out;
}

const std::string& scratchDir(const char* target) {
    // Removed again when the run ends.
    static struct Dirs {
        std::map<std::string, std::string> byTarget;
        ~Dirs() {
            std::error_code ec;
            for (const auto& [name, dir] : byTarget)
                std::filesystem::remove_all(dir, ec);
        }
    } dirs;
    auto it = dirs.byTarget.find(target);
    if (it != dirs.byTarget.end()) return it->second;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("hl-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    // Process ids get reused, so an earlier run may have left this folder behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dirs.byTarget[target] = dir.string();
}

}  // namespace hl::fuzz
