#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/Texture.h"
#include "platform/font/Font.h"

namespace hl {

// A glyph's place in the atlas. The cell is `lineHeight` tall (its top `ascent` above the
// baseline) and `width` wide, both in pixels at the rasterised size.
struct GlyphInfo {
    const Texture* page = nullptr;  // nullptr: nothing to draw (space, missing everywhere)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0;
    int height = 0;
};

// The system fonts at every size the screens ask for, with per-glyph fallback through the font
// list (no tofu boxes: a glyph no font has is skipped with one console line), and a glyph atlas
// of 1024 x 1024 pages shared by every label. The atlas only grows: a glyph drawn once is never
// drawn again.
class FontCache {
  public:
    FontCache(FontLibrary& library, std::vector<FontFile> files);
    ~FontCache();

    [[nodiscard]] bool available() const { return !files_.empty(); }
    // Metrics at a pixel size.
    float advance(char32_t cp, int pixelSize);
    float lineHeight(int pixelSize);
    float ascent(int pixelSize);
    // The glyph, rasterised on first use.
    const GlyphInfo& glyph(char32_t cp, int pixelSize);

    [[nodiscard]] std::size_t pageCount() const { return pages_.size(); }
    [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }

  private:
    struct SizedFaces {
        std::vector<std::shared_ptr<FontFace>> faces;
    };
    SizedFaces& facesAt(int pixelSize);
    FontFace* faceFor(char32_t cp, int pixelSize);
    GlyphInfo place(const Image& cell);

    FontLibrary& library_;
    std::vector<FontFile> files_;
    std::map<int, SizedFaces> sizes_;
    std::map<std::pair<int, char32_t>, GlyphInfo> glyphs_;
    std::map<std::pair<int, char32_t>, float> advances_;
    std::vector<TexturePtr> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::set<char32_t> reported_;
};

}  // namespace hl
