/*
 * Renders a director's draw list on an off-screen software device and reads the pixels back,
 * remaking device and renderer together whenever the window size differs.
 */
#include "engine/render/FrameCapture.h"

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "platform/render/RenderDevice.h"

namespace hl {

FrameCapture::FrameCapture() = default;
FrameCapture::~FrameCapture() = default;

std::optional<Image> FrameCapture::capture(Director& d) {
    if (!device_ || device_->width() != d.windowWidth() || device_->height() != d.windowHeight()) {
        // The renderer's destructor frees its textures through the device, so it has to go before
        // the device is replaced.
        renderer_.reset();
        device_ = createSoftwareRenderDevice(d.windowWidth(), d.windowHeight());
        if (!device_) return std::nullopt;
        renderer_ = std::make_unique<Renderer>(*device_);
    }
    DrawList list;
    d.buildDrawList(list);
    renderer_->setView(d.viewScale(), static_cast<float>(d.windowHeight()));
    renderer_->submit(list, {0, 0, 0});
    return device_->readPixels();
}

}  // namespace hl
