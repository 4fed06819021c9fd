/*
 * Plays a parsed script against the engine: the commands run in order, each is looked up by name,
 * and its method sends input, moves time, or checks or writes out the director's scene. Frames are
 * stepped in one place, which first waits for background work, then sets the virtual clock, then
 * steps the director; gestures come back to it through a callback. The methods index their
 * arguments without checking the count, so a command must have passed the parser in Script.cpp.
 * Some commands step no frame and flush the director's deferred work instead.
 */
#include "engine/headless/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/node/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameHost.h"
#include "platform/clock/Clock.h"
#include "platform/input/InputEvent.h"
#include "platform/log/Log.h"
#include "platform/render/RenderDevice.h"

namespace hl {
namespace {

constexpr double kFrame = 1.0 / 60;
// The background work's own time-outs end it; this only guards against a host that never says
// it is done.
constexpr double kBackgroundLimitSeconds = 60;

// Gives 0 for text that does not start with a number; the parser has already refused such
// arguments where a number is needed.
double num(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

// Rounds to the nearest frame: 0.25 s at 60 is 15 frames, 0.005 s is 0.3 and so none. A negative
// time gives 0. The parser's limit of a day of frames keeps the result within an int.
int frameCount(double seconds, double fps) {
    return std::max(0, static_cast<int>(std::lround(seconds * fps)));
}

nlohmann::json dumpNode(const Node& n) {
    nlohmann::json j;
    j["type"] = n.typeName();
    j["name"] = n.getName();
    // A tag of -1 counts as no tag, and the key is then absent from the dump.
    if (n.getTag() != -1) j["tag"] = n.getTag();
    j["visible"] = n.isVisible();
    if (auto t = n.text(); !t.empty()) j["text"] = t;
    j["position"] = {n.getPositionX(), n.getPositionY()};
    j["size"] = {n.getContentSize().width, n.getContentSize().height};
    Rect w = n.getWorldBoundingBox();
    j["world"] = {w.minX(), w.minY(), w.size.width, w.size.height};
    if (!n.getChildren().empty()) {
        // A copy, so that sorting leaves the node's own list alone. The sort is stable: siblings
        // of equal z order keep the order they have in the list.
        auto kids = n.getChildren();
        std::stable_sort(kids.begin(), kids.end(), [](const NodePtr& a, const NodePtr& b) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        });
        nlohmann::json arr = nlohmann::json::array();
        for (const auto& c : kids)
            arr.push_back(dumpNode(*c));
        j["children"] = std::move(arr);
    }
    return j;
}

// Searches depth first for a node whose text contains the wanted text. A hidden node ends the
// search below it, so a visible label under a hidden panel does not count.
bool anyVisibleText(const Node& n, const std::string& text) {
    if (!n.isVisible()) return false;
    if (auto t = n.text(); !t.empty() && t.find(text) != std::string::npos) return true;
    for (const auto& c : n.getChildren()) {
        if (anyVisibleText(*c, text)) return true;
    }
    return false;
}

}  // namespace

std::string dumpNodeTree(const Node& root) {
    // Bytes that are not valid UTF-8 are written as the replacement character; with the default
    // handler dump would throw on them. Other non-ASCII text stays as it is.
    return dumpNode(root).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The callback holds this, so the driver has to stay where it was built for as long as its
// gestures are used.
HeadlessDriver::HeadlessDriver(Engine& engine, GameHost& host, VirtualClock& clock)
    : engine_(engine),
      host_(host),
      clock_(clock),
      gestures_(engine.director(), [this](int frames) { stepFrames(frames, kFrame); }) {}

HeadlessDriver::~HeadlessDriver() = default;

int HeadlessDriver::run(const std::vector<ScriptCommand>& script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        const auto& cmd = script[i];
        std::string error;
        if (!runCommand(cmd, error)) {
            logLine("Headless", "script",
                    "line " + std::to_string(cmd.line) + cmd.where + ": " + error);
            return 1;
        }
        // Looked at only after a command has succeeded. Quitting on the last line passes; with 5
        // commands and a quit in the third, left is 2 and the run fails.
        if (host_.quitRequested()) {
            const std::size_t left = script.size() - i - 1;
            logLine("Headless", "script",
                    "line " + std::to_string(cmd.line) + ": the game quit" +
                        (left ? "; " + std::to_string(left) + " lines not run" : ""));
            return left ? 1 : 0;
        }
    }
    logLine("Headless", "script", "all " + std::to_string(script.size()) + " lines passed");
    return 0;
}

// Waits in real time while the virtual clock stands still: the director is stepped by 0 s, so it
// keeps running without game time passing. Reaching the limit is logged but does not fail the
// script.
void HeadlessDriver::waitForBackgroundWork() {
    auto start = std::chrono::steady_clock::now();
    while (host_.backgroundWorkPending()) {
        engine_.director().step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > kBackgroundLimitSeconds) {
            logLine("Headless", "wait", "background work still running after 60 s; going on");
            return;
        }
    }
}

void HeadlessDriver::stepFrames(int frames, double dt) {
    const double start = clock_.now();  // frame i ends at start + i * dt exactly: no drift
    for (int i = 0; i < frames; ++i) {
        waitForBackgroundWork();
        // The clock moves before the step, so code run in a frame reads the time at that frame's
        // end. Background work is waited for before either, so it takes up no virtual time.
        clock_.set(start + (i + 1) * dt);
        engine_.director().step(dt);
    }
}

std::optional<Image> HeadlessDriver::renderFrame() {
    return capture_.capture(engine_.director());
}

bool HeadlessDriver::shake(const Args&, std::string&) {
    Director& d = engine_.director();
    if (host_.shakesBySensor()) {
        // A phone at rest, then a hard jolt past the detection gate of 0.1 s: the samples go
        // through the same input path as the device's.
        InputEvent e;
        e.type = InputEvent::Type::Accelerometer;
        // Each sample is held for 9 frames, 0.15 s, which is longer than the 0.1 s gate; with
        // fewer than 6 frames it would be shorter.
        for (double s : {1.0, 4.0, 1.0}) {
            e.ax = 0, e.ay = 0, e.az = s;
            d.handleInput(e);
            stepFrames(9, kFrame);
        }
        return true;
    }
    // The desktop shakes with its button.
    if (Node* button = d.findVisible("shakeBtn")) {
        gestures_.tap(button->getWorldBoundingBox().center());
        return true;
    }
    // With neither sensor nor button the host is told directly. No frame is stepped on this path,
    // so the deferred work is flushed by hand.
    host_.shake();
    d.flushDeferred();
    return true;
}

// Built once, on first use. The names must match the table in Script.cpp, apart from include,
// which the parser expands itself; a name found only there would parse and then fail when its line
// is run.
const std::map<std::string, HeadlessDriver::Command>& HeadlessDriver::commands() {
    static const std::map<std::string, Command> table = {
        {"tap", &HeadlessDriver::tap},
        {"press", &HeadlessDriver::press},
        {"drag", &HeadlessDriver::drag},
        {"type", &HeadlessDriver::type},
        {"key", &HeadlessDriver::key},
        {"shake", &HeadlessDriver::shake},
        {"wait", &HeadlessDriver::wait},
        {"restart", &HeadlessDriver::restart},
        {"skip", &HeadlessDriver::skip},
        {"wait-for", &HeadlessDriver::waitFor},
        {"video", &HeadlessDriver::video},
        {"screenshot", &HeadlessDriver::screenshot},
        {"dump", &HeadlessDriver::dump},
        {"expect-visible", &HeadlessDriver::expectVisible},
        {"expect-hidden", &HeadlessDriver::expectHidden},
        {"expect-text", &HeadlessDriver::expectText},
        {"expect-kv", &HeadlessDriver::expectKv},
        {"set-kv", &HeadlessDriver::setKv},
    };
    return table;
}

// A caller that builds a command itself must keep to the parser's argument counts, because the
// methods read a[0] and further without looking.
bool HeadlessDriver::runCommand(const ScriptCommand& cmd, std::string& error) {
    auto it = commands().find(cmd.name);
    if (it == commands().end()) {
        error = "unknown command '" + cmd.name + "'";
        return false;
    }
    return (this->*(it->second))(cmd.args, error);
}

// ---- input ---------------------------------------------------------------------------------

bool HeadlessDriver::tap(const Args& a, std::string& error) {
    // Two arguments are a point, one is a node name; the parser lets two through only if both are
    // numbers.
    if (a.size() == 2) {
        gestures_.tap({static_cast<float>(num(a[0])), static_cast<float>(num(a[1]))});
        return true;
    }
    if (gestures_.tapNode(a[0])) return true;
    error = "no visible node named '" + a[0] + "'";
    return false;
}

bool HeadlessDriver::press(const Args& a, std::string&) {
    // A press of 0.5 s is held for 30 frames, and Gestures adds one more after the release. At 0 s
    // the touch goes down and up with no frame between.
    gestures_.press({static_cast<float>(num(a[0])), static_cast<float>(num(a[1]))},
                    frameCount(num(a[2]), 60));
    return true;
}

bool HeadlessDriver::drag(const Args& a, std::string&) {
    gestures_.drag({static_cast<float>(num(a[0])), static_cast<float>(num(a[1]))},
                   {static_cast<float>(num(a[2])), static_cast<float>(num(a[3]))},
                   frameCount(num(a[4]), 60));
    return true;
}

bool HeadlessDriver::type(const Args& a, std::string& error) {
    Director& d = engine_.director();
    // Checked first so that the script fails here, with a clear reason, and not at some later
    // expectation.
    if (!d.textFocus()) {
        error = "no text field has the focus";
        return false;
    }
    InputEvent e;
    // The whole text goes in as one event, not key by key, and no frame is stepped afterwards.
    e.type = InputEvent::Type::TextInput;
    e.text = a.empty() ? "" : a[0];
    d.handleInput(e);
    return true;
}

bool HeadlessDriver::key(const Args& a, std::string& error) {
    Director& d = engine_.director();
    // These two keys need a text field with the focus; the other keys are sent without one.
    if ((a[0] == "return" || a[0] == "backspace") && !d.textFocus()) {
        error = "no text field has the focus";
        return false;
    }
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = a[0];
    d.handleInput(e);
    stepFrames(1, kFrame);
    return true;
}

// ---- time ----------------------------------------------------------------------------------

bool HeadlessDriver::wait(const Args& a, std::string& error) {
    double fps = a.size() > 1 ? num(a[1]) : 60;
    // Keeps the division below from a zero rate, also for a command that did not come through the
    // parser.
    if (fps <= 0) {
        error = "frames per second must be above 0";
        return false;
    }
    // The frame length follows the rate, so the time waited stays the same: 2 s at 30 is 60 frames
    // of 1/30 s.
    stepFrames(frameCount(num(a[0]), fps), 1.0 / fps);
    return true;
}

bool HeadlessDriver::restart(const Args&, std::string&) {
    Director& d = engine_.director();
    // The host shuts down while its scenes still exist; then they are cleared and it launches
    // again on the same director and scheduler. The virtual clock is not reset here, so a
    // restarted game goes on from the current script time.
    host_.shutdown();
    d.clearScenes();
    host_.launch(d, engine_.scheduler());
    d.flushDeferred();
    return true;
}

bool HeadlessDriver::skip(const Args& a, std::string&) {
    // Only the clock moves. No frame is stepped, so the game meets the whole jump at once in the
    // next one.
    clock_.advance(num(a[0]));
    return true;
}

bool HeadlessDriver::waitFor(const Args& a, std::string& error) {
    Director& d = engine_.director();
    double limit = a.size() > 1 ? num(a[1]) : 10;
    int frames = frameCount(limit, 60);
    // One more check than steps: a limit of 1 s gives 60 frames and 61 checks, so a node that
    // appears in the last frame still counts, and a limit of 0 checks once.
    for (int i = 0; i <= frames; ++i) {
        if (d.findVisible(a[0])) return true;
        if (i < frames) stepFrames(1, kFrame);
    }
    error = "'" + a[0] + "' did not become visible within " + (a.size() > 1 ? a[1] : "10") + " s";
    return false;
}

bool HeadlessDriver::video(const Args& a, std::string&) {
    host_.videoResult(a[0] == "ok");
    engine_.director().flushDeferred();
    return true;
}

// ---- output and expectations ---------------------------------------------------------------

bool HeadlessDriver::screenshot(const Args& a, std::string& error) {
    // Draws the state as it is now, without stepping a frame first.
    auto img = renderFrame();
    if (!img || !savePng(*img, a[0])) {
        error = "could not write screenshot " + a[0];
        return false;
    }
    return true;
}

bool HeadlessDriver::dump(const Args& a, std::string& error) {
    std::ofstream out(a[0]);
    if (!out) {
        error = "could not write " + a[0];
        return false;
    }
    Scene* scene = engine_.director().runningScene();
    // With no running scene the file holds null, which is still valid JSON for whoever reads it.
    out << (scene ? dumpNodeTree(*scene) : std::string("null\n"));
    return true;
}

bool HeadlessDriver::expectVisible(const Args& a, std::string& error) {
    // Looks once and does not wait; a node that needs time to appear wants wait-for first.
    if (engine_.director().findVisible(a[0])) return true;
    error = "expected '" + a[0] + "' to be visible";
    return false;
}

bool HeadlessDriver::expectHidden(const Args& a, std::string& error) {
    // Passes as well when no node of that name exists at all, so a misspelt name passes.
    if (!engine_.director().findVisible(a[0])) return true;
    error = "expected '" + a[0] + "' to be hidden";
    return false;
}

bool HeadlessDriver::expectText(const Args& a, std::string& error) {
    Scene* scene = engine_.director().runningScene();
    // Part of a node's text is enough: 12 is found in 120. With no running scene the check fails.
    if (scene && anyVisibleText(*scene, a[0])) return true;
    error = "no visible text '" + a[0] + "'";
    return false;
}

bool HeadlessDriver::expectKv(const Args& a, std::string& error) {
    std::string want = a.size() > 1 ? a[1] : "";
    auto got = host_.savedValue(a[0]);
    // A key that was never stored equals an empty one, so leaving the value out of the script line
    // passes for both.
    if (got.value_or("") == want) return true;
    error = "expected " + a[0] + " = '" + want + "', found " +
            (got ? "'" + *got + "'" : std::string("nothing"));
    return false;
}

bool HeadlessDriver::setKv(const Args& a, std::string& error) {
    if (host_.setSavedValue(a[0], a[1])) return true;
    error = "could not store " + a[0];
    return false;
}

}  // namespace hl
