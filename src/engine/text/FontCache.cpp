/*
 * Measures and rasterises characters on demand, keeping each result by pixel size and code point.
 * A request opens the fonts at that size, takes the first one that has the character, and for
 * drawing copies its bitmap into the newest atlas page. Failures are kept too, as zero advances or
 * glyphs without a page, so they are not retried. The font library is held by reference and must
 * outlive the cache.
 */
#include "engine/text/FontCache.h"

#include "engine/base/Utf8.h"
#include "platform/log/Log.h"

namespace hl {
namespace {
constexpr int kPageSize = 1024;
constexpr int kPadding = 1;
}  // namespace

FontCache::FontCache(FontLibrary& library, std::vector<FontFile> files)
    : library_(library), files_(std::move(files)) {
    if (files_.empty()) logLine("FontCache", "init", "没有找到中文字体 (fonts-noto-cjk)");
}

FontCache::~FontCache() = default;

// Fonts that fail to open are left out, so the list may be shorter than files_ or even empty;
// either way it is kept for later calls.
FontCache::SizedFaces& FontCache::facesAt(int pixelSize) {
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return it->second;
    SizedFaces faces;
    for (const auto& f : files_) {
        if (auto face = library_.open(f, pixelSize)) faces.faces.push_back(std::move(face));
    }
    return sizes_.emplace(pixelSize, std::move(faces)).first->second;
}

FontFace* FontCache::faceFor(char32_t cp, int pixelSize) {
    auto& faces = facesAt(pixelSize).faces;
    for (auto& f : faces) {
        if (f->hasGlyph(cp)) return f.get();
    }
    // insert() succeeds only the first time, so a missing character is logged once, whatever sizes
    // ask for it.
    if (cp > U' ' && reported_.insert(cp).second) {
        std::string s;
        appendUtf8(s, cp);
        logLine("FontCache", "glyph", "没有字体能显示这个字: " + s);
    }
    return nullptr;
}

float FontCache::advance(char32_t cp, int pixelSize) {
    auto key = std::make_pair(pixelSize, cp);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    FontFace* face = faceFor(cp, pixelSize);
    float a = face ? static_cast<float>(face->advance(cp)) : 0.f;
    advances_[key] = a;
    return a;
}

float FontCache::lineHeight(int pixelSize) {
    auto& faces = facesAt(pixelSize).faces;
    return faces.empty() ? static_cast<float>(pixelSize) * 1.4f
                         : static_cast<float>(faces.front()->lineHeight());
}

float FontCache::ascent(int pixelSize) {
    auto& faces = facesAt(pixelSize).faces;
    return faces.empty() ? static_cast<float>(pixelSize)
                         : static_cast<float>(faces.front()->ascent());
}

// Packs cells left to right in rows, each row as high as its tallest cell plus padding. After a 30
// x 40 cell at (0, 0) the next goes to x = 31, and the next row starts at y = 41. A cell too big
// for a page yields an empty GlyphInfo.
GlyphInfo FontCache::place(const Image& cell) {
    if (cell.width + kPadding > kPageSize || cell.height + kPadding > kPageSize) return {};
    if (pages_.empty() || shelfX_ + cell.width + kPadding > kPageSize) {
        shelfX_ = 0;
        shelfY_ += shelfH_;
        shelfH_ = 0;
    }
    if (pages_.empty() || shelfY_ + cell.height + kPadding > kPageSize) {
        Image page(kPageSize, kPageSize);
        pages_.push_back(
            std::make_shared<Texture>(std::move(page), "glyphs:" + std::to_string(pages_.size())));
        shelfX_ = shelfY_ = shelfH_ = 0;
    }
    Texture& page = *pages_.back();
    blit(page.mutableImage(), cell, shelfX_, shelfY_);
    page.markChanged();
    GlyphInfo g;
    g.page = &page;
    g.u0 = static_cast<float>(shelfX_) / kPageSize;
    g.v0 = static_cast<float>(shelfY_) / kPageSize;
    g.u1 = static_cast<float>(shelfX_ + cell.width) / kPageSize;
    g.v1 = static_cast<float>(shelfY_ + cell.height) / kPageSize;
    g.width = cell.width;
    g.height = cell.height;
    shelfX_ += cell.width + kPadding;
    shelfH_ = std::max(shelfH_, cell.height + kPadding);
    return g;
}

// The reference stays valid as more glyphs are added, because map insertion doesn't move existing
// entries.
const GlyphInfo& FontCache::glyph(char32_t cp, int pixelSize) {
    auto key = std::make_pair(pixelSize, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphInfo info;
    if (cp > U' ') {
        if (FontFace* face = faceFor(cp, pixelSize)) {
            Image cell;
            if (face->renderGlyph(cp, cell) && !cell.empty()) {
                // A fallback face may be taller or shorter: line its baseline up with the first.
                int shift = static_cast<int>(ascent(pixelSize)) - face->ascent();
                // With ascents of 30 for the first face and 26 for this one, the shift is 4: the
                // cell grows by 4 rows and its content moves down 4. A negative shift moves it up
                // and keeps the height.
                if (shift != 0) {
                    Image moved(cell.width, cell.height + std::max(0, shift));
                    blit(moved, cell, 0, shift);
                    cell = std::move(moved);
                }
                info = place(cell);
            }
        }
    }
    return glyphs_.emplace(key, info).first->second;
}

}  // namespace hl
