#include "engine/runtime/EngineApp.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <future>
#include <tuple>

#include "engine/base/FlagReader.h"
#include "engine/core/Scheduler.h"
#include "engine/gallery/GalleryScene.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameHost.h"
#include "engine/ui/PlaceholderArt.h"
#include "platform/audio/AudioDevice.h"
#include "platform/clock/Clock.h"
#include "platform/font/Font.h"
#include "platform/fs/FileUtils.h"
#include "platform/image/ImagePreload.h"
#include "platform/log/Log.h"
#include "platform/window/Window.h"

namespace hl {
namespace {

constexpr Color3B kClear{0xF4, 0xF4, 0xF6};
constexpr double kFrame = 1.0 / 60;

// SIGUSR1 asks the window's loop for its count of drawn frames (scripts/measure-startup counts
// the frames of a drag this way).
std::atomic<bool> framesAsked{false};
void askFrames(int) {
    framesAsked = true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long width = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long height = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || width < 64 || height < 64 || width > 8192 || height > 8192) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// The gallery runs on the engine alone: the "game" only shows the gallery scene.
class GalleryHost final : public GameHost {
  public:
    void launch(SceneStage& stage, Scheduler&) override { stage.present(createGalleryScene(), {}); }
    void shutdown() override {}
    std::optional<std::string> savedValue(const std::string&) override { return std::nullopt; }
    void videoResult(bool) override {}
    void shake() override {}
};

int runHeadless(const EngineOptions& options, Engine& engine, GameHost& host, VirtualClock& clock) {
    if (options.headlessPlayer) {
        int rc = options.headlessPlayer(engine, host, clock);
        host.shutdown();
        engine.director().clearScenes();
        return rc;
    }
    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        std::string error;
        auto parsed = loadScript(options.script, error);
        if (!parsed) {
            logLine("Headless", "script", error);
            return 1;
        }
        script = std::move(*parsed);
    } else {
        logLine("Headless", "script", "no --script given; running one second and quitting");
        script.push_back({0, "wait", {"1"}});
    }
    host.launch(engine.director(), engine.scheduler());
    engine.director().flushDeferred();
    HeadlessDriver driver(engine, host, clock);
    int rc = driver.run(script);
    host.shutdown();
    engine.director().clearScenes();
    return rc;
}

int runWindow(const EngineOptions& options, Engine& engine, GameHost& host) {
    std::string error;
    auto choice = rendererChoiceFromName(options.renderer).value_or(RendererChoice::Auto);
    auto window =
        Window::open("心动来信", options.windowWidth, options.windowHeight, choice, error);
    if (!window) {
        logLine("Window", "open", "无法打开窗口 (" + error + "); 无窗口运行请加 --headless");
        return 1;
    }
    if (!options.script.empty()) {
        logLine("Window", "script", "scripts run with --headless only; ignoring " + options.script);
    }
    Director& director = engine.director();
    director.setWindowSize(window->width(), window->height());
    Window* win = window.get();
    director.setTextInputSwitch([win, &director](bool on) {
        if (on) {
            win->startTextInput(0, director.windowHeight() / 2, director.windowWidth(), 40);
        } else {
            win->stopTextInput();
        }
    });
    Renderer renderer(window->device());
    host.launch(director, engine.scheduler());
    director.flushDeferred();

    using Steady = std::chrono::steady_clock;
    auto last = Steady::now();
    std::vector<InputEvent> events;
    DrawList list;
    std::uint64_t framesDrawn = 0;
    const Scene* drawnScene = nullptr;
    std::signal(SIGUSR1, askFrames);
    bool quit = false;
    while (!quit && !host.quitRequested()) {
        // Frames are stepped at most 60 times a second while something moves on screen; else
        // the loop sleeps until the next timer, hidden action or input (at most a second).
        double since = std::chrono::duration<double>(Steady::now() - last).count();
        double wait = std::max(director.secondsUntilDue(), kFrame) - since;
        if (director.needsRedraw()) wait = 0;
        wait = std::clamp(std::isfinite(wait) ? wait : 1.0, 0.0, 1.0);
        events.clear();
        window->waitEvents(wait, events);
        for (const auto& e : events) {
            if (e.type == InputEvent::Type::Quit) quit = true;
            // The window's pixels are gone or no longer fit: the next frame is drawn whole.
            if (e.type == InputEvent::Type::Redraw || e.type == InputEvent::Type::Resized) {
                renderer.invalidate();
            }
            director.handleInput(e);
        }
        auto now = Steady::now();
        double dt = std::chrono::duration<double>(now - last).count();
        if (dt >= kFrame * 0.5 || !events.empty()) {
            last = now;
            // After a stall an animation goes on from where it was rather than jumping; timers
            // get the whole time that passed.
            director.step(director.animating() ? std::min(dt, 0.25) : dt);
        }
        if (director.needsRedraw()) {
            director.buildDrawList(list);
            renderer.setView(director.viewScale(), static_cast<float>(director.windowHeight()));
            if (renderer.submit(list, kClear)) ++framesDrawn;
            // Once a screen has drawn its first frame, the pictures read ahead for the screens
            // after it wait in their files rather than in memory.
            if (director.runningScene() != drawnScene) {
                drawnScene = director.runningScene();
                engine.textures().dropFilePixels();
            }
        }
        if (framesAsked.exchange(false)) logLine("Window", "frames", std::to_string(framesDrawn));
    }
    std::signal(SIGUSR1, SIG_DFL);
    director.setTextInputSwitch(nullptr);
    host.shutdown();
    director.clearScenes();
    return 0;
}

}  // namespace

std::optional<EngineOptions> parseEngineFlags(const std::vector<std::string>& args,
                                              std::string& error) {
    EngineOptions o;
    for (FlagReader flags(args, error); flags.next();) {
        const std::string& flag = flags.flag();
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--gallery") {
            o.gallery = true;
        } else if (flag == "--script") {
            if (!flags.value(o.script)) return std::nullopt;
        } else if (flag == "--res-dir") {
            if (!flags.value(o.resDir)) return std::nullopt;
        } else if (flag == "--renderer") {
            if (!flags.value(o.renderer)) return std::nullopt;
            if (!rendererChoiceFromName(o.renderer)) {
                error = "--renderer 只能是 auto, gl 或 software: " + o.renderer;
                return std::nullopt;
            }
        } else if (flag == "--window") {
            if (!flags.value(v)) return std::nullopt;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window 需要形如 640x1136 的大小: " + v;
                return std::nullopt;
            }
        }
    }
    return o;
}

int runEngine(const EngineOptions& options, GameHost& host, VirtualClock& virtualClock,
              const FileUtils& files) {
    // The start's pictures (until the window and its renderer are made, at least) and the font
    // files run on threads of their own while SDL starts.
    auto images = std::make_unique<ImagePreload>();
    std::vector<std::string> preload;
    for (const auto& path : options.preloadImages) {
        if (auto full = files.fullPathFor(path)) preload.push_back(*full);
    }
    images->start(std::move(preload));
    auto fonts = std::async(std::launch::async, [] {
        // Opening a CJK font file is the dear part of a font; the faces of every size share it.
        constexpr int kAnySize = 24;
        std::pair<std::vector<FontFile>, std::unique_ptr<FontLibrary>> out{findSystemFonts(),
                                                                           createTtfFontLibrary()};
        for (const auto& file : out.first)
            (void)out.second->open(file, kAnySize);
        return out;
    });

    SdlSystem sdl(options.headless);
    if (!sdl.ok()) {
        logLine("Engine", "start", "SDL 无法启动; 无窗口运行请加 --headless");
        return 1;
    }
    Scheduler scheduler;
    Engine::Devices devices;
    devices.images = std::move(images);
    std::tie(devices.fontFiles, devices.fonts) = fonts.get();
    devices.audio = createSdlAudioDevice();
    Engine engine(files, scheduler, std::move(devices));
    engine.director().setWindowSize(options.windowWidth, options.windowHeight);
    installPlaceholderArt(engine);
    GalleryHost gallery;
    GameHost& game = options.gallery ? static_cast<GameHost&>(gallery) : host;
    return options.headless ? runHeadless(options, engine, game, virtualClock)
                            : runWindow(options, engine, game);
}

}  // namespace hl
