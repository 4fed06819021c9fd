#pragma once

#include <memory>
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

// The game's one window with its accelerated renderer (falls back to software). Resizable.
class Window {
  public:
    // Opens a window of the given pixel size; nullptr (and `error`) when there is no display.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height,
                                        std::string& error);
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
