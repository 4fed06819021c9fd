/*
 * Draws simple substitute pictures and registers each under the name its users ask for, unless
 * something is already there. Frames are checked in the frame cache, while the digit strip is a
 * bare texture checked against both the files and the texture cache. Art counts as missing if it
 * is absent at the moment of the call, so the game's own frames must be registered first.
 */
#include "engine/ui/PlaceholderArt.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Shapes.h"
#include "platform/fs/FileUtils.h"

namespace hl {
namespace {

void addFrameIfMissing(Engine& engine, const char* name, Image image) {
    // The image was already drawn for the call, so when the frame exists it is simply dropped.
    if (engine.spriteFrames().find(name)) return;
    auto tex = engine.textures().add(std::string("placeholder:") + name, std::move(image));
    engine.spriteFrames().addFrame(name, SpriteFrame::whole(tex));
}

// The digits 0-9 and ':' in the system font, in rose, one 29 x 37 cell each.
Image digitStrip(Engine& engine) {
    const int cw = 29, ch = 37, count = 11;
    Image strip(cw * count, ch);
    FontCache& fonts = engine.fonts();
    const int px = 34;
    for (int i = 0; i < count; ++i) {
        // The eleventh cell is ':' because that character directly follows '9'.
        char32_t cp = static_cast<char32_t>(U'0' + i);
        const GlyphInfo& g = fonts.glyph(cp, px);
        if (!g.page) continue;
        const Image& page = g.page->image();
        // The glyph's texture coordinates are fractions of the page: 0.25 on a 512 wide page is
        // pixel 128. Rounding keeps a float result just under 128 from slipping to 127.
        int gx = static_cast<int>(std::lround(g.u0 * static_cast<float>(page.width)));
        int gy = static_cast<int>(std::lround(g.v0 * static_cast<float>(page.height)));
        // Centres the glyph in its cell: one 19 wide in cell 1 starts at 29 + 5 = 34.
        int ox = i * cw + (cw - g.width) / 2, oy = (ch - g.height) / 2;
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                int tx = ox + x, ty = oy + y;
                // A glyph larger than its cell is clipped here, or it would run into the
                // neighbouring digit or outside the strip.
                if (tx < i * cw || tx >= (i + 1) * cw || ty < 0 || ty >= ch) continue;
                std::uint8_t a = page.at(gx + x, gy + y)[3];
                std::uint8_t* p = strip.at(tx, ty);
                p[0] = 0xFF;
                p[1] = 0x6F;
                p[2] = 0x91;
                p[3] = a;
            }
        }
    }
    return strip;
}

Image avatar() {
    const int size = 80;
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - size / 2.f;
            float dy = static_cast<float>(y) + 0.5f - size / 2.f;
            float d = std::hypot(dx, dy);
            // Alpha falls over the last pixel of the radius: 1 at distance 39, 0.5 at 39.5, 0 at
            // 40. The white ring starts beyond 37.
            float cover = std::clamp(size / 2.f - d, 0.f, 1.f);
            bool ring = d > size / 2.f - 3;
            std::uint8_t* p = img.at(x, y);
            p[0] = ring ? 255 : 0xFF;
            // Green rises with the row from 111 to 190, so it cannot overflow a byte.
            p[1] = ring ? 255 : static_cast<std::uint8_t>(0x6F + y);
            p[2] = ring ? 255 : 0x91;
            p[3] = static_cast<std::uint8_t>(255 * cover);
        }
    }
    return img;
}

}  // namespace

void installPlaceholderArt(Engine& engine) {
    addFrameIfMissing(engine, "i_frame2.png", roundedRectImage(360, 100, 20, {0, 0, 0, 178}));
    addFrameIfMissing(engine, "placeholder_btn_normal.png",
                      roundedRectImage(60, 60, 12, {0xFF, 0x6F, 0x91, 255}));
    addFrameIfMissing(engine, "placeholder_btn_pressed.png",
                      roundedRectImage(60, 60, 12, {0xE0, 0x52, 0x7A, 255}));
    addFrameIfMissing(engine, "placeholder_bubble.png",
                      roundedRectImage(60, 60, 18, {255, 255, 255, 255}));
    addFrameIfMissing(engine, "placeholder_avatar.png", avatar());
    // Both spellings of the path are covered, each checked and added on its own.
    for (const char* path : {"fonts/joyful_num.png", "res/fonts/joyful_num.png"}) {
        if (!engine.files().fullPathFor(path) && !engine.textures().find(path)) {
            engine.textures().add(path, digitStrip(engine));
        }
    }
}

}  // namespace hl
