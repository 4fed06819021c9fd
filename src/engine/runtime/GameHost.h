#pragma once

#include <memory>
#include <optional>
#include <string>

namespace hl {

class Clock;
class Scheduler;
class SceneStage;
class FileUtils;

// What the engine's loop and the headless driver need from the game running on it. The game
// side (src/update, src/app) implements it; the engine never includes game headers.
class GameHost {
  public:
    virtual ~GameHost() = default;

    // Builds the game on the given stage (the engine's director) and enters its first scene.
    // Called once at start and again after restart(). The host's timers live on `scheduler`.
    virtual void launch(SceneStage& stage, Scheduler& scheduler) = 0;

    // Quits in order (pending notices and the record written) and drops the game's state; the
    // engine then calls launch() again for "restart", or exits.
    virtual void shutdown() = 0;

    // The save store's value of `key` (for the script's expect-kv); nullopt when absent.
    [[nodiscard]] virtual std::optional<std::string> savedValue(const std::string& key) = 0;

    // Stores `value` under `key` in the save store (script "set-kv": QA sets up a state the
    // running screens read when they are next built). False when no game runs.
    virtual bool setSavedValue(const std::string& key, const std::string& value) {
        (void)key, (void)value;
        return false;
    }

    // The shell's rewarded-video result (script "video ok|fail").
    virtual void videoResult(bool ok) = 0;

    // The player shook the device (script "shake", or the desktop's shake button).
    virtual void shake() = 0;
    // Whether the game detects shakes from accelerometer samples (the phone platforms): the
    // script's "shake" then sends samples that cross the detection threshold instead.
    [[nodiscard]] virtual bool shakesBySensor() const { return false; }

    // Whether the game asked to end (its own quit button): the loop stops and the engine exits.
    [[nodiscard]] virtual bool quitRequested() const { return false; }

    // Whether work the game started (image loading, HTTP) is still running; while it is, a
    // headless frame does not advance the virtual clock.
    [[nodiscard]] virtual bool backgroundWorkPending() { return false; }
};

}  // namespace hl
