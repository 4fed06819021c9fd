// SDL2_mixer's sound device, built as a module of its own: the libraries of its decoders (FLAC,
// MP3, Opus, MIDI ...) are mapped only once the game wants sound.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "platform/audio/AudioDevice.h"
#include "platform/log/Log.h"

namespace hl {

namespace {

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logLine("Audio", "open", std::string("no audio, playing muted: ") + SDL_GetError());
            return;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            logLine("Audio", "open",
                    std::string("no audio device, playing muted: ") + Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_AllocateChannels(16);
        open_ = true;
    }
    ~SdlAudioDevice() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int playEffect(const std::string& path, bool loop) override {
        if (!open_) return 0;
        Mix_Chunk* chunk = load(path);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            logLine("Audio", "playEffect", path + ": " + Mix_GetError());
            return 0;
        }
        int id = nextId_++;
        playing_[id] = {channel, chunk};
        return id;
    }

    void stopEffect(int id) override {
        auto it = playing_.find(id);
        if (it == playing_.end()) return;
        if (open_ && Mix_Playing(it->second.first) &&
            Mix_GetChunk(it->second.first) == it->second.second) {
            Mix_HaltChannel(it->second.first);
        }
        playing_.erase(it);
    }

    void stopAllEffects() override {
        if (open_) Mix_HaltChannel(-1);
        playing_.clear();
    }

    bool muted() const override { return !open_; }

  private:
    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        // The file is opened and closed here: SDL_mixer's own close is skipped when it cannot
        // decode a file.
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
        if (!chunk) logLine("Audio", "load", path + ": " + Mix_GetError());
        chunks_[path] = chunk;  // a broken file is reported once
        return chunk;
    }

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, std::pair<int, Mix_Chunk*>> playing_;
    int nextId_ = 1;
};

}  // namespace
}  // namespace hl

// The module's entry point (see AudioModule.cpp): the device, open or muted.
extern "C" __attribute__((visibility("default"))) hl::AudioDevice* hl_create_audio_device() {
    return new hl::SdlAudioDevice();
}

// Called by a thread of the game's that opened the device, before it ends: SDL's data for the
// thread (its error text) is freed only on request for threads SDL did not make.
extern "C" __attribute__((visibility("default"))) void hl_audio_thread_ends() {
    SDL_TLSCleanup();
}
