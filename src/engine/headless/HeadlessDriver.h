#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Script.h"
#include "engine/render/FrameCapture.h"
#include "platform/image/Image.h"

namespace hl {

class Engine;
class GameHost;
class VirtualClock;
class Node;
class RenderDevice;
class Renderer;

// Runs a headless script against the running game: input as touches and text, frames stepped
// on the virtual clock, expectations checked, screenshots drawn by the software renderer. The
// same director and scenes as the window.
//
// A tap is the touch going down and up at one point followed by one frame (1/60 s), so that
// what the tap asked for (a new screen, a removed card) has happened before the next line.
class HeadlessDriver {
  public:
    HeadlessDriver(Engine& engine, GameHost& host, VirtualClock& clock);
    ~HeadlessDriver();

    // Runs every command; stops at the first failure. Returns 0, or 1 after printing
    // "[Headless:script]: line N: ...".
    int run(const std::vector<ScriptCommand>& script);
    // Runs one command; false and `error` (without the line prefix) on failure.
    bool runCommand(const ScriptCommand& cmd, std::string& error);

    // Steps `frames` frames of `dt` seconds, moving the virtual clock with them.
    void stepFrames(int frames, double dt);
    // Draws the current frame with the software renderer.
    [[nodiscard]] std::optional<Image> renderFrame();

  private:
    bool tapAt(float x, float y, std::string& error);
    bool shake(std::string& error);
    void waitForBackgroundWork();

    Engine& engine_;
    GameHost& host_;
    VirtualClock& clock_;
    FrameCapture capture_;
    std::int64_t nextTouch_ = 100;
};

// The running scene's node tree as JSON text: type, name, tag, visible, text, position, size and
// world rectangle of every node, children in draw order.
std::string dumpNodeTree(const Node& root);

}  // namespace hl
