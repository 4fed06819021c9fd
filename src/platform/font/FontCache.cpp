/*
 * Keeps a font look-up's answer in a text file that is valid only for one exact state of the font
 * setup. fontSetupPaths() lists the places that matter, fontSetupStamp() turns them and the
 * environment into text, and that text is stored ahead of the fonts. readFontCache() compares it
 * byte for byte, so any difference counts as no answer, and writeFontCache() must be given the
 * stamp in the same form.
 */
#include "platform/font/FontCache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/FileUtils.h"
#include "platform/fs/UserDirs.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFormat = "heartline fonts 1";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Adds one "path=time" line for the path and, for a folder, one for each entry below it. A path
// that cannot be read gets "-" instead of a time, so creating it later changes the stamp too.
void stampOf(const fs::path& path, std::string& out) {
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    out += path.string() + '=' +
           (ec ? std::string("-") : std::to_string(time.time_since_epoch().count())) + '\n';
    if (ec || !fs::is_directory(path, ec)) return;
    for (fs::recursive_directory_iterator
             it(path, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        auto t = fs::last_write_time(it->path(), ec);
        if (ec) break;
        out += it->path().string() + '=' + std::to_string(t.time_since_epoch().count()) + '\n';
    }
}

}  // namespace

std::string fontCachePath() {
    const std::string base = userDir("XDG_CACHE_HOME", ".cache");
    return base.empty() ? "" : base + "/heartline/fonts";
}

std::vector<std::string> fontSetupPaths() {
    std::vector<std::string> paths{"/etc/fonts", "/usr/share/fonts", "/usr/local/share/fonts"};
    const std::string home = env("HOME");
    const std::string config = userDir("XDG_CONFIG_HOME", ".config");
    const std::string data = userDir("XDG_DATA_HOME", ".local/share");
    if (!config.empty()) paths.push_back(config + "/fontconfig");
    if (!data.empty()) paths.push_back(data + "/fonts");
    if (!home.empty()) paths.push_back(home + "/.fonts");
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"}) {
        if (!env(name).empty()) paths.push_back(env(name));
    }
    return paths;
}

std::string fontSetupStamp(const std::vector<std::string>& paths) {
    std::string out;
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                             "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"})
        out += std::string(name) + '=' + env(name) + '\n';
    for (const auto& path : paths)
        stampOf(path, out);
    return out;
}

std::optional<std::vector<FontFile>> readFontCache(const std::string& file,
                                                   const std::string& stamp) {
    const auto read = FileUtils::readFile(file);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    // Must match what writeFontCache() puts before the fonts. The stamp spans many lines, so the
    // whole head is compared as one block and the font lines start right after it.
    const std::string head = std::string(kFormat) + '\n' + stamp + '\n';
    if (text.compare(0, head.size(), head) != 0) return std::nullopt;
    std::istringstream rest(text.substr(head.size()));
    std::vector<FontFile> fonts;
    std::string line;
    while (std::getline(rest, line)) {
        // A line such as "/fonts/a.ttc<tab>2" splits into the path and face index 2. One malformed
        // line or vanished font rejects the whole file, so a partial list is never returned.
        const auto tab = line.rfind('\t');
        if (tab == std::string::npos || tab == 0) return std::nullopt;
        FontFile font{line.substr(0, tab), std::atoi(line.c_str() + tab + 1)};
        std::error_code ec;
        if (!fs::is_regular_file(font.path, ec)) return std::nullopt;
        fonts.push_back(std::move(font));
    }
    if (fonts.empty()) return std::nullopt;  // no font: fontconfig is asked again
    return fonts;
}

void writeFontCache(const std::string& file, const std::string& stamp,
                    const std::vector<FontFile>& fonts) {
    if (file.empty() || fonts.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    for (const auto& font : fonts) {
        // Such a path would break the line format on reading. Checked before anything is written,
        // so an existing cache file stays as it was.
        if (font.path.find_first_of("\t\n") != std::string::npos) return;  // not one line
    }
    // The process id keeps two running copies from writing the same temporary file. It sits beside
    // the target because a rename replaces a file in one step only within one file system.
    const std::string temp = file + "." + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kFormat << '\n' << stamp << '\n';
        for (const auto& font : fonts)
            out << font.path << '\t' << font.index << '\n';
        // Flushing brings out write errors, such as a full disk, before the rename can put a
        // cut-off file in place.
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, file, ec);  // a reader sees the old file or the whole new one
    if (ec) fs::remove(temp, ec);
}

}  // namespace hl
