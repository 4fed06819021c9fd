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
class Renderer {
  public:
    explicit Renderer(RenderDevice& device);
    ~Renderer();

    void setView(float scale, float pixelHeight);
    void submit(const DrawList& list, Color3B clear);

    [[nodiscard]] RenderDevice& device() { return device_; }
    [[nodiscard]] std::size_t uploadedTextures() const { return uploaded_.size(); }

  private:
    struct Uploaded {
        DeviceTexture handle = 0;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    DeviceTexture textureFor(const Texture& texture);
    void releaseUnused();

    RenderDevice& device_;
    float scale_ = 1;
    float pixelHeight_ = 1136;
    std::uint64_t frame_ = 0;
    std::uint64_t resets_ = 0;
    std::map<std::uint64_t, Uploaded> uploaded_;
    std::vector<DeviceVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace hl
