#pragma once

#include "engine/render/FrameCapture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/node/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"
#include "platform/window/Window.h"

namespace hl::test {

// A fresh engine on the dummy SDL drivers with a virtual clock, a resource folder of its own and
// the console captured. Frames are stepped at 60 per second.
class EngineTestBed {
  public:
    explicit EngineTestBed(int windowW = 640, int windowH = 1136)
        : dir_(makeDir()), files_(dir_), engine_(makeEngine()) {
        previousSink_ = setLogSink([this](const std::string& line) { log.push_back(line); });
        engine_->director().setWindowSize(windowW, windowH);
    }
    ~EngineTestBed() {
        engine_.reset();
        setLogSink(previousSink_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Engine& engine() { return *engine_; }
    Director& director() { return engine_->director(); }
    const std::string& resDir() const { return dir_; }

    // Shows a scene at once and returns it.
    template <class S>
    std::shared_ptr<S> show(std::shared_ptr<S> scene) {
        director().present(scene, {});
        return scene;
    }
    std::shared_ptr<Scene> showEmpty() { return show(Scene::create()); }

    // Steps whole frames covering `seconds`; the clock ends exactly `seconds` later.
    void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
    void frames(int n) {
        const double start = clock.now();
        for (int i = 0; i < n; ++i) {
            clock.set(start + (i + 1) / 60.0);
            director().step(1.0 / 60);
        }
    }

    void tap(float x, float y, std::int64_t id = 1) {
        director().touchBegan(id, {x, y});
        director().touchEnded(id, {x, y});
    }

    // Draws the current frame with the software renderer.
    Image render() { return capture_.capture(director()).value_or(Image{}); }
    RenderDevice* device() { return capture_.device(); }
    FrameCapture& capture() { return capture_; }

    // Pixel at design coordinates (y up) in a rendered image.
    static Color4B pixel(const Image& img, float x, float y) {
        const std::uint8_t* p = img.at(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
        return {p[0], p[1], p[2], p[3]};
    }

    [[nodiscard]] bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    SdlSystem sdl{true};
    VirtualClock clock{1'800'000'000};
    Scheduler scheduler;
    NullAudioDevice* audio = nullptr;
    std::vector<std::string> log;

  private:
    static std::string makeDir() {
        static int counter = 0;
        auto dir = std::filesystem::temp_directory_path() /
                   ("hl-engine-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir);
        return dir.string();
    }
    std::unique_ptr<Engine> makeEngine() {
        files_.setDefaultRoot(dir_);
        files_.addSearchPath(dir_);
        Engine::Devices devices;
        auto a = std::make_unique<NullAudioDevice>();
        audio = a.get();
        devices.audio = std::move(a);
        return std::make_unique<Engine>(files_, scheduler, std::move(devices));
    }

    std::string dir_;
    FileUtils files_;
    std::unique_ptr<Engine> engine_;
    FrameCapture capture_;
    LogSink previousSink_;
};

}  // namespace hl::test
