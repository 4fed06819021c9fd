/*
 * Supplies the gallery's pictures, a jointed figure and a particle setup, all made in code.
 * ensureGalleryFrames() pairs frame names with drawing functions, while galleryFigure() joins a
 * drawn sheet, an atlas text and a skeleton text into one asset. The sheet and atlas must agree on
 * pixel positions, and the two texts on region names. The figure needs a running engine and is
 * null without one.
 */
#include "engine/gallery/GalleryArt.h"

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Shapes.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr Color4B kRose{0xFF, 0x6F, 0x91, 255};
constexpr Color4B kDeep{0xE0, 0x52, 0x7A, 255};
constexpr Color4B kLight{0xFF, 0xE3, 0xEA, 255};
constexpr Color4B kDisabled{0xC8, 0xC8, 0xCC, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kDivider{0xE2, 0xE2, 0xE6, 255};

// Draws a full rounded rectangle in the border colour, then lays a fill over it that is 2 pixels
// smaller on each side. The radius shrinks by 2 as well, which keeps the rim even around the
// corners: 60 by 60 with radius 12 gets a 56 by 56 fill with radius 10.
Image withBorder(int w, int h, float r, Color4B border, Color4B fill) {
    Image out = roundedRectImage(w, h, r, border);
    blit(out, roundedRectImage(w - 4, h - 4, r - 2, fill), 2, 2);
    return out;
}

// The figure's pieces side by side in one picture (regions in kFigureAtlas).
Image figureSheet() {
    Image sheet(256, 128);
    // Each offset and size must match its region in kFigureAtlas, or a part shows the wrong
    // pixels. Gaps keep neighbours apart: the body ends at x = 90 and the head starts at 92.
    blit(sheet, roundedRectImage(90, 120, 30, kRose), 0, 0);                      // body
    blit(sheet, roundedRectImage(80, 80, 40, {0xFF, 0xD9, 0xC2, 255}), 92, 0);    // head
    blit(sheet, roundedRectImage(22, 70, 11, kDeep), 174, 0);                     // arm
    blit(sheet, roundedRectImage(60, 14, 7, {0x2B, 0x2B, 0x2B, 255}), 92, 90);    // eyes
    blit(sheet, roundedRectImage(90, 30, 15, {0x4A, 0x90, 0xE2, 255}), 160, 90);  // skin 2 scarf
    return sheet;
}

constexpr const char* kFigureAtlas = R"({ "image": "figure.png", "regions": {
  "body": { "x": 0, "y": 0, "w": 90, "h": 120 },
  "head": { "x": 92, "y": 0, "w": 80, "h": 80 },
  "arm": { "x": 174, "y": 0, "w": 22, "h": 70 },
  "eyes": { "x": 92, "y": 90, "w": 60, "h": 14 },
  "scarf": { "x": 160, "y": 90, "w": 90, "h": 30 } } })";

// The neck slot names the scarf, but only skin "2" defines one, so the default skin has no picture
// there. Both animations end on the pose they start with, so Standby loops without a jump: the
// head turns from -4 to 4 and back to -4. The eyes blink by fading out at 1.9 s and returning at
// 2.0.
constexpr const char* kFigure = R"({
  "size": { "width": 160, "height": 230 },
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "x": 0, "y": 60 },
    { "name": "head", "parent": "body", "x": 0, "y": 78 },
    { "name": "arm", "parent": "body", "x": 48, "y": 40, "rotation": -20 }
  ],
  "slots": [
    { "name": "arm", "bone": "arm", "attachment": "arm" },
    { "name": "body", "bone": "body", "attachment": "body" },
    { "name": "neck", "bone": "body", "attachment": "scarf" },
    { "name": "head", "bone": "head", "attachment": "head" },
    { "name": "eyes", "bone": "head", "attachment": "eyes" }
  ],
  "skins": {
    "default": {
      "arm": { "arm": { "region": "arm", "x": 0, "y": 30 } },
      "body": { "body": { "region": "body", "x": 0, "y": 10 } },
      "head": { "head": { "region": "head", "x": 0, "y": 30 } },
      "eyes": { "eyes": { "region": "eyes", "x": 0, "y": 28 } }
    },
    "2": { "neck": { "scarf": { "region": "scarf", "x": 0, "y": 58 } } }
  },
  "animations": {
    "Standby": { "duration": 2.0,
      "bones": {
        "body": { "scale": [ { "time": 0, "x": 1, "y": 1, "curve": "ease" },
                             { "time": 1.0, "x": 1, "y": 1.04, "curve": "ease" },
                             { "time": 2.0, "x": 1, "y": 1 } ] },
        "head": { "rotate": [ { "time": 0, "angle": -4, "curve": "ease" },
                              { "time": 1.0, "angle": 4, "curve": "ease" },
                              { "time": 2.0, "angle": -4 } ] }
      },
      "slots": { "eyes": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1.8, "color": "ffffffff" },
                                      { "time": 1.9, "color": "ffffff00" }, { "time": 2.0, "color": "ffffffff" } ] } } },
    "Wave": { "duration": 0.6,
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.3, "angle": 110, "curve": "ease" },
                                      { "time": 0.6, "angle": 0 } ] } } }
  }
})";

}  // namespace

void ensureGalleryFrames() {
    // A radius of half the height makes fully round ends: 72 high, radius 36.
    ensureFrame("gallery_btn.png", [] { return roundedRectImage(200, 72, 36, kRose); });
    ensureFrame("gallery_btn_pressed.png", [] { return roundedRectImage(200, 72, 36, kDeep); });
    ensureFrame("gallery_btn_disabled.png",
                [] { return roundedRectImage(200, 72, 36, kDisabled); });
    ensureFrame("gallery_bar_bg.png", [] { return roundedRectImage(400, 24, 12, kDivider); });
    ensureFrame("gallery_bar.png", [] {
        return roundedRectImage(400, 24, 12, {0x39, 0xD0, 0x1A, 255});
    });
    // These 60 by 60 frames are meant for stretching: insets of 20 leave a 20 by 20 middle, and
    // corner radii of at most 18 stay clear of it.
    ensureFrame("gallery_field.png", [] { return withBorder(60, 60, 12, kDivider, kWhite); });
    ensureFrame("gallery_row.png", [] { return withBorder(60, 60, 16, kDivider, kWhite); });
    ensureFrame("gallery_page.png", [] { return roundedRectImage(60, 60, 16, kLight); });
    ensureFrame("gallery_bubble.png", [] { return withBorder(60, 60, 18, kDivider, kWhite); });
}

SkeletonAssetPtr galleryFigure() {
    Engine* engine = nodeEngine();
    if (!engine) return nullptr;
    const std::string key = "generated:gallery_figure.png";
    // The sheet is drawn once and then found by its key, while the asset is built anew on each
    // call.
    TexturePtr texture = engine->textures().find(key);
    if (!texture) texture = engine->textures().add(key, figureSheet());
    std::string error;
    auto asset = makeSkeletonAsset(kFigure, kFigureAtlas, texture, error);
    // A failed build logs its reason and still returns the null asset.
    if (!asset) logLine("Gallery", "figure", error);
    return asset;
}

ParticleConfig gallerySparkles() {
    ParticleConfig c;
    c.duration = -1;
    c.maxParticles = 80;
    c.life = 1.2f;
    c.lifeVar = 0.3f;
    c.angle = 90;
    c.angleVar = 40;
    c.speed = 40;
    c.speedVar = 20;
    c.gravity = {0, 30};
    c.startSize = 22;
    c.startSizeVar = 6;
    // Sparks shrink from about 22 to 4 while the end colour's alpha of 0 fades them, so they do
    // not vanish at full size.
    c.endSize = 4;
    c.startColor = {1, 0.44f, 0.57f, 1};
    c.endColor = {1, 0.59f, 0.44f, 0};
    c.additive = false;
    c.positionType = 1;
    return c;
}

}  // namespace hl
