#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/render/RenderDevice.h"

namespace hl {

// Puts a draw list on a device: design units to window pixels (FIXED_WIDTH: `scale` pixels per
// unit, y flipped), textures uploaded on first use and again when their version changes, one
// device call per command. Device textures unused for ten seconds of frames are released (the
// Texture keeps its pixels or reads them again from its file, so they come back when needed), and
// all of them are uploaded again after the device lost its textures. One Renderer per device.
//
// Only what changed is drawn: the frame is compared with the one before, triangle by triangle in
// drawing order, and the rectangle around the triangles that differ (in either frame) is drawn
// again, on a device that keeps its pixels between frames; the rest of the window keeps the
// previous frame's pixels. A device that does not keep them draws every frame whole. A frame
// equal to the one before draws nothing. When what differs is the content of one clip moved by
// whole rows over a background of one colour (a dragged list), a device that keeps its pixels
// moves the last frame's pixels of that clip and draws only the rows that came into view.
class Renderer {
  public:
    explicit Renderer(RenderDevice& device);
    ~Renderer();

    void setView(float scale, float pixelHeight);
    // Draws the frame; false when it was the same as the one before (nothing was drawn).
    bool submit(const DrawList& list, Color3B clear);
    // The next frame is drawn whole (the window was exposed: its pixels are no longer known).
    void invalidate() { whole_ = true; }

    [[nodiscard]] RenderDevice& device() { return device_; }
    [[nodiscard]] std::size_t uploadedTextures() const { return uploaded_.size(); }
    // The part of the window the last frame changed ({} when it drew nothing).
    [[nodiscard]] const PixelRect& lastDamage() const { return damage_; }
    // The rows the last frame moved instead of drawing them (h 0: none) and by how many pixels
    // (down when positive); the rest of lastDamage() was drawn.
    [[nodiscard]] const PixelRect& lastMoved() const { return moved_; }
    [[nodiscard]] int lastMoveBy() const { return moveBy_; }

  private:
    struct Uploaded {
        DeviceTexture handle = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    // One triangle as drawn: what it looks like (hashed) and the pixels it may touch.
    struct Drawn {
        std::uint64_t look = 0;
        std::uint64_t shape = 0;  // the look with the vertices' rows taken from the first one's
        float top = 0;            // that first vertex's row
        PixelRect box;
        int command = 0;
        std::uint32_t first = 0;  // its first index in the list
    };
    // Rows moved from the last frame and the strips drawn around them.
    struct Scroll {
        PixelRect moved;
        int by = 0;
        std::vector<PixelRect> strips;
    };
    DeviceTexture textureFor(const Texture& texture);
    void releaseUnused();
    void transform(const DrawList& list);
    PixelRect pixelClip(const DrawList& list, int clip) const;
    PixelRect findDamage(const DrawList& list, Color3B clear);
    std::optional<Scroll> findScroll(const DrawList& list, const PixelRect& damage) const;
    bool stretched(const DrawList& list, const Drawn& triangle) const;
    bool coversInOneColour(const DrawList& list, const Drawn& triangle,
                           const PixelRect& area) const;
    void drawAreas(const DrawList& list, Color3B clear, std::span<const PixelRect> areas);
    void drawCommands(const DrawList& list, const PixelRect& area);

    RenderDevice& device_;
    float scale_ = 1;
    float pixelHeight_ = 1136;
    std::uint64_t frame_ = 0;
    std::uint64_t resets_ = 0;
    std::map<std::uint64_t, Uploaded> uploaded_;
    std::vector<DeviceVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Drawn> drawn_, previous_;
    std::vector<PixelRect> commandBoxes_;
    std::vector<PixelRect> clipBoxes_;  // per command: its clip in pixels (the screen: none)
    std::size_t front_ = 0, back_ = 0;  // triangles equal to the last frame's at either end
    bool compared_ = false;
    bool whole_ = true;
    Color3B lastClear_{};
    int lastWidth_ = 0, lastHeight_ = 0;
    PixelRect damage_;
    PixelRect moved_;
    int moveBy_ = 0;
};

}  // namespace hl
