#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Gestures.h"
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
// Touches are played by Gestures (engine/headless/Gestures.h), as the scene tests play them.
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
    // One command of the script: its arguments (already checked by the parser), false and
    // `error` on failure. The table maps each command's name to one.
    using Args = std::vector<std::string>;
    using Command = bool (HeadlessDriver::*)(const Args& args, std::string& error);
    static const std::map<std::string, Command>& commands();

    bool tap(const Args& a, std::string& error);
    bool press(const Args& a, std::string& error);
    bool drag(const Args& a, std::string& error);
    bool type(const Args& a, std::string& error);
    bool key(const Args& a, std::string& error);
    bool shake(const Args& a, std::string& error);
    bool wait(const Args& a, std::string& error);
    bool restart(const Args& a, std::string& error);
    bool skip(const Args& a, std::string& error);
    bool waitFor(const Args& a, std::string& error);
    bool video(const Args& a, std::string& error);
    bool screenshot(const Args& a, std::string& error);
    bool dump(const Args& a, std::string& error);
    bool expectVisible(const Args& a, std::string& error);
    bool expectHidden(const Args& a, std::string& error);
    bool expectText(const Args& a, std::string& error);
    bool expectKv(const Args& a, std::string& error);
    bool setKv(const Args& a, std::string& error);
    void waitForBackgroundWork();

    Engine& engine_;
    GameHost& host_;
    VirtualClock& clock_;
    FrameCapture capture_;
    Gestures gestures_;
};

// The running scene's node tree as JSON text: type, name, tag, visible, text, position, size and
// world rectangle of every node, children in draw order.
std::string dumpNodeTree(const Node& root);

}  // namespace hl
