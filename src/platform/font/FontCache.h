#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/font/Font.h"

namespace hl {

// The answer of the last look-up of the system's fonts, kept in a file with a stamp of what that
// answer depends on (fontconfig's configuration files, the font folders and files, the
// variables that move them): a start whose stamp matches takes the answer
// without starting fontconfig, which reads some seventy configuration files each time it starts.

// Where the answer is kept: $XDG_CACHE_HOME/heartline/fonts, else ~/.cache/heartline/fonts
// (empty when neither is known).
[[nodiscard]] std::string fontCachePath();

// The stamp of `paths` (files and folders, folders with everything in them: their modification
// times) and of the variables fontconfig reads.
[[nodiscard]] std::string fontSetupStamp(const std::vector<std::string>& paths);
// The paths of this machine's font setup, for fontSetupStamp.
[[nodiscard]] std::vector<std::string> fontSetupPaths();

// The fonts kept at `file` when they were kept under `stamp` and every one of them is still
// there; nullopt otherwise (no file, another stamp, a damaged file, a font gone).
[[nodiscard]] std::optional<std::vector<FontFile>> readFontCache(const std::string& file,
                                                                 const std::string& stamp);
// Keeps `fonts` at `file` under `stamp` (written whole or not at all).
void writeFontCache(const std::string& file, const std::string& stamp,
                    const std::vector<FontFile>& fonts);

}  // namespace hl
