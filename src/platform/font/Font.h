#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace hl {

// A font file and the face inside it (a .ttc holds several).
struct FontFile {
    std::string path;
    int index = 0;
};

// The CJK sans faces of this machine, best first: fontconfig's match for "sans:lang=zh-cn"
// (Noto Sans CJK SC), then WenQuanYi Micro Hei, then DejaVu Sans. Faces that are not installed
// are left out; the list may be empty. Looked up once a run (waiting for the look-up started
// ahead, if any).
std::vector<FontFile> findSystemFonts();
// Starts that look-up on a thread of its own, so the start's first call finds it done; its answer
// is kept at `cacheFile` for the next start (see FontCache.h; empty: not kept).
void findSystemFontsAhead(const std::string& cacheFile);

// One face at one pixel size.
class FontFace {
  public:
    virtual ~FontFace() = default;
    [[nodiscard]] virtual int pixelSize() const = 0;
    [[nodiscard]] virtual int ascent() const = 0;      // pixels above the baseline
    [[nodiscard]] virtual int lineHeight() const = 0;  // the face's recommended line step
    [[nodiscard]] virtual bool hasGlyph(char32_t cp) const = 0;
    [[nodiscard]] virtual int advance(char32_t cp) const = 0;

    // The glyph in white on transparent, in a cell `lineHeight` tall whose top is `ascent`
    // above the baseline; false when the face cannot draw it.
    virtual bool renderGlyph(char32_t cp, Image& out) const = 0;
};

// Opens faces (SDL_ttf). open() returns nullptr and logs when a file cannot be read.
class FontLibrary {
  public:
    virtual ~FontLibrary() = default;
    virtual std::shared_ptr<FontFace> open(const FontFile& file, int pixelSize) = 0;
};

std::unique_ptr<FontLibrary> createTtfFontLibrary();

}  // namespace hl
