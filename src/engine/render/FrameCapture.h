#pragma once

#include <memory>
#include <optional>

#include "platform/image/Image.h"

namespace hl {

class Director;
class Renderer;
class RenderDevice;

// Draws the director's current frame with the software renderer into an image (screenshots of
// the headless driver and of tests). Keeps its device and renderer between captures of the same
// window size, so textures are uploaded once and a capture draws only what changed since the last.
class FrameCapture {
  public:
    FrameCapture();
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // The frame as pixels; nullopt when no software device could be made.
    std::optional<Image> capture(Director& director);
    // The device of the last capture (null before the first).
    [[nodiscard]] RenderDevice* device() const { return device_.get(); }
    // Its renderer (null before the first): what the last capture drew again.
    [[nodiscard]] const Renderer* renderer() const { return renderer_.get(); }

  private:
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace hl
