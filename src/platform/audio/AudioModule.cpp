// The sound device the game gets: SDL2_mixer's, from its module. The device opens on a thread of
// its own once the start is over (the start maps none of the mixer's libraries), or at the first
// sound played before that.
#include <memory>
#include <mutex>

#include "platform/audio/AudioDevice.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

Module& audioModule() {
    static Module& module = *new Module(HL_AUDIO_MODULE_NAME, HL_AUDIO_MODULE_PATH, "声音");
    return module;
}

using CreateDevice = AudioDevice* (*)();

// Shared with the thread that opens the device: the device may outlive neither.
struct OpenedDevice {
    explicit OpenedDevice(Module& m) : module(m) {}
    Module& module;
    std::mutex mutex;
    bool tried = false;
    bool closed = false;
    std::unique_ptr<AudioDevice> device;

    // The device, opened first when it is not (call with the mutex held); nullptr without one.
    AudioDevice* get() {
        if (!tried && !closed) {
            tried = true;
            if (auto create =
                    reinterpret_cast<CreateDevice>(module.symbol("hl_create_audio_device"))) {
                device.reset(create());
            }
        }
        return device.get();
    }
};

class ModuleAudioDevice final : public AudioDevice {
  public:
    explicit ModuleAudioDevice(Module& module) : opened_(std::make_shared<OpenedDevice>(module)) {
        afterStart([opened = opened_] {
            std::lock_guard<std::mutex> lock(opened->mutex);
            if (opened->get()) {
                using ThreadEnds = void (*)();
                auto ends = opened->module.symbol("hl_audio_thread_ends");
                if (ends) reinterpret_cast<ThreadEnds>(ends)();
            }
        });
    }
    ~ModuleAudioDevice() override {
        std::lock_guard<std::mutex> lock(opened_->mutex);
        opened_->closed = true;
        opened_->device.reset();
    }

    int playEffect(const std::string& path, bool loop) override {
        std::lock_guard<std::mutex> lock(opened_->mutex);
        AudioDevice* device = opened_->get();
        return device ? device->playEffect(path, loop) : 0;
    }
    void stopEffect(int id) override {
        std::lock_guard<std::mutex> lock(opened_->mutex);
        if (opened_->device) opened_->device->stopEffect(id);
    }
    void stopAllEffects() override {
        std::lock_guard<std::mutex> lock(opened_->mutex);
        if (opened_->device) opened_->device->stopAllEffects();
    }
    bool muted() const override {
        std::lock_guard<std::mutex> lock(opened_->mutex);
        AudioDevice* device = opened_->get();
        return !device || device->muted();
    }

  private:
    std::shared_ptr<OpenedDevice> opened_;
};

}  // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice() {
    return createModuleAudioDevice(audioModule());
}

std::unique_ptr<AudioDevice> createModuleAudioDevice(Module& module) {
    return std::make_unique<ModuleAudioDevice>(module);
}

}  // namespace hl
