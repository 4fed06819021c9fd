#pragma once

#include <memory>

#include "engine/audio/SoundPlayer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/text/FontCache.h"
#include "platform/image/ImagePreload.h"

namespace hl {

class FileUtils;
class Scheduler;
class AudioDevice;
class FontLibrary;

// The engine's services for one run of the game: resources (textures, sheet frames, fonts),
// sound and the director. The loop, the headless driver and each engine test build one; screens
// get it from the stage they are shown on. While it exists node factories read its caches
// (engine/node/NodeResources.h), so that Sprite::create("#frame.png") and Label need no more
// than their own arguments. Building a second one replaces the first there until it is destroyed.
class Engine {
  public:
    struct Devices {
        std::unique_ptr<AudioDevice> audio;    // nullptr: silent
        std::unique_ptr<FontLibrary> fonts;    // nullptr: SDL_ttf
        std::vector<FontFile> fontFiles;       // empty: the system's CJK fonts
        std::unique_ptr<ImagePreload> images;  // pictures being read ahead; nullptr: none
    };

    Engine(const FileUtils& files, Scheduler& scheduler, Devices devices = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] const FileUtils& files() const { return files_; }
    [[nodiscard]] TextureCache& textures() { return textures_; }
    [[nodiscard]] SpriteFrameCache& spriteFrames() { return frames_; }
    [[nodiscard]] FontCache& fonts() { return *fontCache_; }
    [[nodiscard]] SoundPlayer& sound() { return *sound_; }
    [[nodiscard]] Director& director() { return *director_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
    // Reads pictures (full paths), taking those read ahead since the start; any thread.
    [[nodiscard]] ImagePreload& images() { return *images_; }

  private:
    const FileUtils& files_;
    Scheduler& scheduler_;
    std::unique_ptr<ImagePreload> images_;
    TextureCache textures_;
    SpriteFrameCache frames_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<FontLibrary> fontLibrary_;
    std::unique_ptr<FontCache> fontCache_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<Director> director_;
    Engine* previous_ = nullptr;
};

}  // namespace hl
