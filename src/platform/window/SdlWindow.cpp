#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "platform/input/SdlInput.h"
#include "platform/log/Log.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/window/Window.h"

namespace hl {

SdlSystem::SdlSystem(bool headless) {
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine("SDL", "init", SDL_GetError());
        return;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Phones shake through their accelerometer; a headless run gets its samples from the script.
    if (!headless) openAccelerometers();
    ok_ = true;
}

SdlSystem::~SdlSystem() {
    if (!ok_) return;
    IMG_Quit();
    SDL_Quit();
}

namespace {

class SdlWindow final : public Window {
  public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), device_(renderer, nullptr, true) {}
    ~SdlWindow() override { SDL_DestroyWindow(window_); }

    int width() const override { return device_.width(); }
    int height() const override { return device_.height(); }
    RenderDevice& device() override { return device_; }

    void waitEvents(double timeoutSeconds, std::vector<InputEvent>& out) override {
        SDL_Event ev;
        int ms =
            std::isinf(timeoutSeconds) ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
        bool got = ms < 0 ? SDL_WaitEvent(&ev) != 0 : SDL_WaitEventTimeout(&ev, ms) != 0;
        while (got) {
            translateSdlEvent(ev, width(), height(), out);
            got = SDL_PollEvent(&ev) != 0;
        }
    }

    void startTextInput(int x, int y, int w, int h) override {
        SDL_Rect r{x, y, w, h};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
    void stopTextInput() override { SDL_StopTextInput(); }

  private:
    SDL_Window* window_;
    SdlRenderDevice device_;
};

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height,
                                     std::string& error) {
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        logLine("Window", "open", std::string("renderer ") + info.name);
    }
    SDL_StopTextInput();
    return std::make_unique<SdlWindow>(window, renderer);
}

}  // namespace hl
