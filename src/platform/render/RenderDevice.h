#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/Image.h"

namespace hl {

// One vertex as the device draws it: window pixels with y down, colour with straight alpha that
// multiplies the texture, texture coordinates in 0..1.
struct DeviceVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

enum class BlendMode : std::uint8_t { Alpha, Additive };

// A texture that lives on one device; 0 means "no texture" (flat colour).
using DeviceTexture = std::uint32_t;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // y down, from the top-left corner
};

// Draws coloured, textured triangles. The SDL backend uses SDL_RenderGeometry on the window's
// renderer or on an offscreen software renderer; the null backend only counts.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;

    virtual DeviceTexture createTexture(const Image& image) = 0;
    virtual void updateTexture(DeviceTexture texture, const Image& image) = 0;
    virtual void destroyTexture(DeviceTexture texture) = 0;

    // Starts a frame cleared to the colour; the clip is reset. With `area` (a device that keeps
    // its pixels) only that rectangle is cleared, drawn and shown; the rest keeps the last frame.
    virtual void beginFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            const PixelRect* area) = 0;
    // Before a frame: the rows of `area` take the last frame's pixels from `by` rows above them
    // (below them when negative), to be shown with the frame's own area. False when the device
    // does not keep its pixels or `area` moved is not within the window.
    virtual bool moveArea(const PixelRect& area, int by) {
        (void)area;
        (void)by;
        return false;
    }
    // Within a frame begun with an area: clears one more rectangle and limits drawing to it from
    // now on; it is shown with the frame's other areas when the frame ends (a dragged list's
    // strips above and below its moved rows are one frame).
    virtual void addArea(const PixelRect& area) { (void)area; }
    // Limits drawing to a rectangle (within the frame's area); nullptr lifts the limit.
    virtual void setClip(const PixelRect* clip) = 0;
    virtual void drawTriangles(DeviceTexture texture, BlendMode blend, const DeviceVertex* vertices,
                               int vertexCount, const int* indices, int indexCount) = 0;
    // Shows the frame (window) or finishes it (offscreen).
    virtual void endFrame() = 0;

    // The last finished frame, for screenshots; nullopt when the device cannot read back.
    [[nodiscard]] virtual std::optional<Image> readPixels() = 0;

    // Whether the last frame's pixels stay until drawn over (a software surface), so that a
    // frame may draw only a part of the window. A GL back buffer does not keep them.
    [[nodiscard]] virtual bool keepsFrame() const { return false; }

    // Called when the window changed size (the offscreen devices ignore it).
    virtual void resized() {}

    // How many times the device lost all its textures (a GPU reset); the renderer uploads
    // everything again when this grows. Every texture handle made before is gone.
    [[nodiscard]] std::uint64_t resets() const { return resets_; }
    virtual void texturesLost() { ++resets_; }

    // How many textures were ever created, how many frames were begun and how many draw calls
    // the last frame made.
    [[nodiscard]] std::uint64_t texturesCreated() const { return texturesCreated_; }
    [[nodiscard]] std::uint64_t frames() const { return frames_; }
    [[nodiscard]] std::uint64_t drawCalls() const { return drawCalls_; }

  protected:
    std::uint64_t texturesCreated_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t resets_ = 0;
};

// An offscreen software renderer of the given pixel size (headless frames and screenshots).
// Needs SDL's video subsystem only for pixel formats; works with the dummy video driver.
std::unique_ptr<RenderDevice> createSoftwareRenderDevice(int width, int height);

// A device that draws nothing and counts calls (benchmarks, tests of the draw list).
std::unique_ptr<RenderDevice> createNullRenderDevice(int width, int height);

}  // namespace hl
