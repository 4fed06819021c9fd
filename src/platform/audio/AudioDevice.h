#pragma once

#include <memory>
#include <string>

namespace hl {

// Sound effects. Paths are full file paths (the engine resolves resource names first). A
// missing or broken file is a console line and no sound; ids are > 0, 0 means "nothing played".
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual int playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    // True when no sound device opened and the game runs silent.
    [[nodiscard]] virtual bool muted() const = 0;
};

// SDL2_mixer, from its module (see AudioModule.cpp). When no audio device opens (a machine
// without a sound card) or the module is missing it says so once and carries on muted.
std::unique_ptr<AudioDevice> createSdlAudioDevice();
class Module;
// The same on the device of another module (tests: a missing one).
std::unique_ptr<AudioDevice> createModuleAudioDevice(Module& module);

// Plays nothing; counts what it was asked (tests).
class NullAudioDevice final : public AudioDevice {
  public:
    int playEffect(const std::string& path, bool loop) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    [[nodiscard]] bool muted() const override { return true; }

    std::string lastPath;
    int played = 0;
    int playing = 0;

  private:
    int nextId_ = 1;
};

}  // namespace hl
