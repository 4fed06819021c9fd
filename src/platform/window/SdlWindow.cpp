/*
 * Starts SDL, opens the window and chooses between a GL and a software renderer. The automatic
 * choice looks at the environment first, and creates a GL renderer to ask its name only when that
 * shows nothing. The window hands its renderer to the device that draws with it, and its event
 * loop feeds both input translation and texture recovery. An SdlSystem must be alive, and ok,
 * before a window is opened and for as long as it exists.
 */
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/input/SdlInput.h"
#include "platform/log/Log.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/window/Window.h"

namespace hl {

SdlSystem::SdlSystem(bool headless) {
    if (headless) {
        // The final 0 keeps a value already in the environment. Both variables must be set before
        // SDL_Init, which picks the video driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Without these two hints SDL can report one touch again as a mouse event, or a click as a
    // touch, and a single press would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine("SDL", "init", SDL_GetError());
        return;
    }
    // Phones shake through their accelerometer; a headless run gets its samples from the script.
    if (!headless) openAccelerometers();
    ok_ = true;
}

SdlSystem::~SdlSystem() {
    if (!ok_) return;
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
        // Rounded up so that a short wait does not become a busy poll: 0.0004 s gives 1 ms, not 0.
        // An infinite timeout becomes -1 and waits without limit.
        int ms =
            std::isinf(timeoutSeconds) ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
        bool got = ms < 0 ? SDL_WaitEvent(&ev) != 0 : SDL_WaitEventTimeout(&ev, ms) != 0;
        while (got) {
            // After a device reset the textures' contents are gone, so the device is told before
            // later events are handled.
            if (ev.type == SDL_RENDER_DEVICE_RESET) device_.texturesLost();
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

std::optional<RendererChoice> rendererChoiceFromName(const std::string& name) {
    if (name == "auto") return RendererChoice::Auto;
    if (name == "gl") return RendererChoice::Gl;
    if (name == "software") return RendererChoice::Software;
    return std::nullopt;
}

namespace {

// Matches part of the text, as drivers add details around the name.
bool isSoftwareRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (glRenderer.find(name) != std::string::npos) return true;
    }
    return false;
}

// Signs, known before any GL context exists, that GL would rasterise on the CPU: Mesa told so,
// or (on Linux) no GPU device node at all.
std::string softwareGlBeforehand() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Empty, "0" and "false" count as not set.
    if (always && *always && std::string(always) != "0" && std::string(always) != "false") {
        return "LIBGL_ALWAYS_SOFTWARE";
    }
    const char* gallium = std::getenv("GALLIUM_DRIVER");
    if (gallium && isSoftwareRasteriser(gallium)) return std::string("GALLIUM_DRIVER=") + gallium;
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    // The error code overload does not throw; a failed check returns false and so also counts as
    // no device node.
    if (!std::filesystem::exists("/dev/dri", ec)) return "no /dev/dri";
#endif
    return {};
}

// The GL_RENDERER text of a GL renderer's context ("" for other renderers).
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return {};
    // Tests for a prefix, so both "opengl" and "opengles2" pass.
    if (std::string(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up through SDL, so this code needs no direct link to a GL library. The new renderer's
    // context must be current for the query.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Auto turns into Software when the early signs say so, leaving the cause in `why`. Otherwise GL
// is tried, and a failed creation falls through to software, even for an explicit Gl.
SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice, std::string& why) {
    if (choice == RendererChoice::Auto) {
        why = softwareGlBeforehand();
        if (!why.empty()) choice = RendererChoice::Software;
    }
    if (choice != RendererChoice::Software) {
        if (SDL_Renderer* gl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            std::string name = glRendererName(gl);
            // An explicit Gl keeps even a CPU rasteriser; only Auto gives it up, and then destroys
            // that renderer before making another for the same window.
            if (choice == RendererChoice::Gl || !isSoftwareRasteriser(name)) return gl;
            why = "GL is " + name;
            SDL_DestroyRenderer(gl);
        }
    }
    // The software renderer draws into the window's surface; SDL would back that surface with a
    // GL texture of its own (and map Mesa and LLVM for it) unless told to use the plain X
    // framebuffer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height,
                                     RendererChoice choice, std::string& error) {
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    std::string why;
    SDL_Renderer* renderer = createRenderer(window, choice, why);
    if (!renderer) {
        // The error text is taken before the window is destroyed, since later SDL calls may change
        // it.
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        logLine("Window", "open",
                std::string("renderer ") + info.name + (why.empty() ? "" : " (auto: " + why + ")"));
    }
    // SDL can start with text input switched on; the IME should stay off until startTextInput()
    // asks for it.
    SDL_StopTextInput();
    return std::make_unique<SdlWindow>(window, renderer);
}

}  // namespace hl
