/*
 * Builds the services of one run, each after those it refers to, and registers the engine for node
 * factories until it is destroyed.
 */
#include "engine/runtime/Engine.h"

#include "engine/node/NodeResources.h"
#include "platform/audio/AudioDevice.h"
#include "platform/font/Font.h"

namespace hl {

Engine::Engine(const FileUtils& files, Scheduler& scheduler, Devices devices)
    : files_(files),
      scheduler_(scheduler),
      images_(devices.images ? std::move(devices.images) : std::make_unique<ImagePreload>()),
      textures_(files, images_.get()),
      frames_(textures_),
      audio_(std::move(devices.audio)),
      fontLibrary_(std::move(devices.fonts)) {
    if (!audio_) audio_ = std::make_unique<NullAudioDevice>();
    if (!fontLibrary_) fontLibrary_ = createTtfFontLibrary();
    auto fontFiles = devices.fontFiles.empty() ? findSystemFonts() : devices.fontFiles;
    fontCache_ = std::make_unique<FontCache>(*fontLibrary_, std::move(fontFiles));
    sound_ = std::make_unique<SoundPlayer>(files_, *audio_);
    previous_ = setNodeEngine(this);
    director_ = std::make_unique<Director>(*this, scheduler_);
}

Engine::~Engine() {
    // Scenes exit while the director, caches and sound still exist, so their exit handlers can use
    // them.
    director_->clearScenes();
    director_.reset();
    // If another engine has registered itself since, its registration stays.
    if (nodeEngine() == this) setNodeEngine(previous_);
}

}  // namespace hl
