#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class Engine;
class GameHost;
class VirtualClock;
class FileUtils;

// What the engine's loop needs from the command line.
struct EngineOptions {
    int windowWidth = 640;  // pixels
    int windowHeight = 1136;
    bool headless = false;
    std::string script;  // headless script file ("" in the window: none)
    bool gallery = false;
    std::string resDir = "res";
    std::string renderer;  // --renderer auto|gl|software; "" when not given (auto)
    // Pictures (resource paths) the game's start will load: read ahead from before the window
    // opens.
    std::vector<std::string> preloadImages;
    // Headless, in place of the script: a player of the game's own (the autoplay) that launches
    // the host and drives it; its result is the exit code.
    std::function<int(Engine& engine, GameHost& host, VirtualClock& clock)> headlessPlayer;
};

// Reads the engine's flags (--window WxH, --headless, --script FILE, --gallery, --res-dir DIR,
// --renderer auto|gl|software) and ignores the others. nullopt and `error` on a bad value.
std::optional<EngineOptions> parseEngineFlags(const std::vector<std::string>& args,
                                              std::string& error);

// Runs the game on the engine until the window closes or the script ends: builds the engine,
// calls host.launch(director, scheduler), then loops. Headless, the script drives frames and
// moves `virtualClock`; in the window the loop waits for input and timers and redraws only when
// something changed. `files` resolves resources (the host set its search paths). Returns the
// process exit code: 0, or 1 when a script line failed or the window could not open.
int runEngine(const EngineOptions& options, GameHost& host, VirtualClock& virtualClock,
              const FileUtils& files);

}  // namespace hl
