#pragma once

// One engine for the whole run of a target that builds nodes (layouts, figures, effects): the
// dummy SDL drivers, an empty resource folder and a scene to hang nodes on.
#include <cstdlib>
#include <memory>

#include "engine/core/Scheduler.h"
#include "engine/node/Scene.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzTarget.h"
#include "platform/audio/AudioDevice.h"
#include "platform/fs/FileUtils.h"
#include "platform/window/Window.h"

namespace hl::fuzz {

struct FuzzEngine {
    explicit FuzzEngine(const char* target) : files(scratchDir(target)) {
        files.setDefaultRoot(scratchDir(target));
        files.addSearchPath(scratchDir(target));
        Engine::Devices devices;
        devices.audio = std::make_unique<NullAudioDevice>();
        engine = std::make_unique<Engine>(files, scheduler, std::move(devices));
        engine->director().setWindowSize(640, 1136);
        scene = Scene::create();
        engine->director().present(scene, {});
    }
    // Steps `frames` frames of 1/30 s.
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine->director().step(1.0 / 30);
    }

    SdlSystem sdl{
        (setenv("SDL_VIDEODRIVER", "dummy", 0), setenv("SDL_AUDIODRIVER", "dummy", 0), true)};
    FileUtils files;
    Scheduler scheduler;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<Scene> scene;
};

// The engine of this run, made on first use.
inline FuzzEngine& engineFor(const char* target) {
    static FuzzEngine engine(target);
    return engine;
}

}  // namespace hl::fuzz
