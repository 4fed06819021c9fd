/*
 * Builds the engine's services in dependency order and makes the newest engine the current one.
 * Devices passed as null get defaults, and engines can nest: each remembers the one it replaced
 * and, if still current, hands the role back when destroyed.
 */
#include "engine/app/Engine.h"

#include "platform/audio/AudioDevice.h"
#include "platform/font/Font.h"

namespace hl {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(const FileUtils& files, Scheduler& scheduler, Devices devices)
    : files_(files),
      scheduler_(scheduler),
      images_(devices.images ? std::move(devices.images) : std::make_unique<ImagePreload>()),
      textures_(files, images_.get()),
      frames_(textures_),
      audio_(std::move(devices.audio)),
      fontLibrary_(std::move(devices.fonts)),
      previous_(currentEngine) {
    if (!audio_) audio_ = std::make_unique<NullAudioDevice>();
    if (!fontLibrary_) fontLibrary_ = createTtfFontLibrary();
    auto fontFiles = devices.fontFiles.empty() ? findSystemFonts() : devices.fontFiles;
    fontCache_ = std::make_unique<FontCache>(*fontLibrary_, std::move(fontFiles));
    sound_ = std::make_unique<SoundPlayer>(files_, *audio_);
    // Set before the director is built, so current() already answers with this engine.
    currentEngine = this;
    director_ = std::make_unique<Director>(*this, scheduler_);
}

Engine::~Engine() {
    // Scenes are cleared while the director still exists and this engine is still current.
    director_->clearScenes();
    director_.reset();
    if (currentEngine == this) currentEngine = previous_;
}

Engine* Engine::current() {
    return currentEngine;
}

}  // namespace hl
