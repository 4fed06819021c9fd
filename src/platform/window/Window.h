#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/render/RenderDevice.h"

namespace hl {

// Starts SDL's video (and events) once for the process and stops it at the end. With
// `headless` the dummy video and audio drivers are chosen unless the environment already names
// one. Returns false (and a console line) when SDL cannot start.
class SdlSystem {
  public:
    explicit SdlSystem(bool headless);
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// Which renderer draws the window. Auto takes the GPU's GL renderer, except where GL itself is
// a software rasteriser (Mesa's llvmpipe, softpipe, swrast): there SDL's own software renderer
// starts faster, holds less memory and draws a frame for less CPU.
enum class RendererChoice { Auto, Gl, Software };

// "auto", "gl", "software" → the choice; nullopt for anything else.
std::optional<RendererChoice> rendererChoiceFromName(const std::string& name);

// The game's one window with its renderer (the GL one falls back to software). Resizable.
class Window {
  public:
    // Opens a window of the given pixel size; nullptr (and `error`) when there is no display.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height,
                                        RendererChoice renderer, std::string& error);
    virtual ~Window() = default;

    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    [[nodiscard]] virtual RenderDevice& device() = 0;

    // Waits up to `timeoutSeconds` for the first event, then takes every waiting event.
    virtual void waitEvents(double timeoutSeconds, std::vector<InputEvent>& out) = 0;

    // Turns the IME on or off, with the rectangle (window pixels) where text is typed.
    virtual void startTextInput(int x, int y, int w, int h) = 0;
    virtual void stopTextInput() = 0;
};

}  // namespace hl
