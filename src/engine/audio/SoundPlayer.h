#pragma once

#include <string>

#include "platform/audio/AudioDevice.h"

namespace hl {

class FileUtils;

// Sound effects by resource path ("sound/click.mp3"), resolved through the search paths. A
// missing file is one console line; the game goes on.
class SoundPlayer {
  public:
    SoundPlayer(const FileUtils& files, AudioDevice& device) : files_(files), device_(device) {}

    // Returns an id for stopEffect, 0 when nothing plays.
    int playEffect(const std::string& path, bool loop = false);
    void stopEffect(int id);
    void stopAllEffects();
    [[nodiscard]] AudioDevice& device() { return device_; }

  private:
    const FileUtils& files_;
    AudioDevice& device_;
};

}  // namespace hl
