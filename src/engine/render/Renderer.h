#pragma once

#include <cstdint>
#include <map>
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
// equal to the one before draws nothing.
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
    // The part of the window the last frame drew ({} when it drew nothing).
    [[nodiscard]] const PixelRect& lastDamage() const { return damage_; }

  private:
    struct Uploaded {
        DeviceTexture handle = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    // One triangle as drawn: what it looks like (hashed) and the pixels it may touch.
    struct Drawn {
        std::uint64_t look = 0;
        PixelRect box;
    };
    DeviceTexture textureFor(const Texture& texture);
    void releaseUnused();
    void transform(const DrawList& list);
    PixelRect pixelClip(const DrawList& list, int clip) const;
    PixelRect findDamage(const DrawList& list, Color3B clear);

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
    bool whole_ = true;
    Color3B lastClear_{};
    int lastWidth_ = 0, lastHeight_ = 0;
    PixelRect damage_;
};

}  // namespace hl
