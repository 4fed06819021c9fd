#include "engine/headless/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/app/GameHost.h"
#include "engine/render/Renderer.h"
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

double num(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

int frameCount(double seconds, double fps) {
    return std::max(0, static_cast<int>(std::lround(seconds * fps)));
}

nlohmann::json dumpNode(const Node& n) {
    nlohmann::json j;
    j["type"] = n.typeName();
    j["name"] = n.getName();
    if (n.getTag() != -1) j["tag"] = n.getTag();
    j["visible"] = n.isVisible();
    if (auto t = n.text(); !t.empty()) j["text"] = t;
    j["position"] = {n.getPositionX(), n.getPositionY()};
    j["size"] = {n.getContentSize().width, n.getContentSize().height};
    Rect w = n.getWorldBoundingBox();
    j["world"] = {w.minX(), w.minY(), w.size.width, w.size.height};
    if (!n.getChildren().empty()) {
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
    return dumpNode(root).dump(2) + "\n";
}

HeadlessDriver::HeadlessDriver(Engine& engine, GameHost& host, VirtualClock& clock)
    : engine_(engine), host_(host), clock_(clock) {}

HeadlessDriver::~HeadlessDriver() = default;

int HeadlessDriver::run(const std::vector<ScriptCommand>& script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        const auto& cmd = script[i];
        std::string error;
        if (!runCommand(cmd, error)) {
            logLine("Headless", "script", "line " + std::to_string(cmd.line) + ": " + error);
            return 1;
        }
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
        clock_.set(start + (i + 1) * dt);
        engine_.director().step(dt);
    }
}

std::optional<Image> HeadlessDriver::renderFrame() {
    return capture_.capture(engine_.director());
}

bool HeadlessDriver::tapAt(float x, float y, std::string&) {
    Director& d = engine_.director();
    std::int64_t id = nextTouch_++;
    d.touchBegan(id, {x, y});
    d.touchEnded(id, {x, y});
    stepFrames(1, kFrame);
    return true;
}

bool HeadlessDriver::shake(std::string& error) {
    Director& d = engine_.director();
    if (host_.shakesBySensor()) {
        // A phone at rest, then a hard jolt past the detection gate of 0.1 s: the samples go
        // through the same input path as the device's.
        InputEvent e;
        e.type = InputEvent::Type::Accelerometer;
        for (double s : {1.0, 4.0, 1.0}) {
            e.ax = 0, e.ay = 0, e.az = s;
            d.handleInput(e);
            stepFrames(9, kFrame);
        }
        return true;
    }
    // The desktop shakes with its button.
    if (Node* button = d.findVisible("shakeBtn")) {
        Vec2 c = button->getWorldBoundingBox().center();
        return tapAt(c.x, c.y, error);
    }
    host_.shake();
    d.flushDeferred();
    return true;
}

bool HeadlessDriver::runCommand(const ScriptCommand& cmd, std::string& error) {
    Director& d = engine_.director();
    const auto& a = cmd.args;
    if (cmd.name == "tap") {
        if (a.size() == 2)
            return tapAt(static_cast<float>(num(a[0])), static_cast<float>(num(a[1])), error);
        Node* n = d.findVisible(a[0]);
        if (!n) {
            error = "no visible node named '" + a[0] + "'";
            return false;
        }
        Vec2 c = n->getWorldBoundingBox().center();
        return tapAt(c.x, c.y, error);
    }
    if (cmd.name == "press") {
        Vec2 p(static_cast<float>(num(a[0])), static_cast<float>(num(a[1])));
        std::int64_t id = nextTouch_++;
        d.touchBegan(id, p);
        stepFrames(frameCount(num(a[2]), 60), kFrame);
        d.touchEnded(id, p);
        stepFrames(1, kFrame);
        return true;
    }
    if (cmd.name == "drag") {
        Vec2 p0(static_cast<float>(num(a[0])), static_cast<float>(num(a[1])));
        Vec2 p1(static_cast<float>(num(a[2])), static_cast<float>(num(a[3])));
        int frames = std::max(1, frameCount(num(a[4]), 60));
        std::int64_t id = nextTouch_++;
        d.touchBegan(id, p0);
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            stepFrames(1, kFrame);
            d.touchMoved(id, p0 + (p1 - p0) * t);
        }
        d.touchEnded(id, p1);
        stepFrames(1, kFrame);
        return true;
    }
    if (cmd.name == "type") {
        if (!d.textFocus()) {
            error = "no text field has the focus";
            return false;
        }
        InputEvent e;
        e.type = InputEvent::Type::TextInput;
        e.text = a.empty() ? "" : a[0];
        d.handleInput(e);
        return true;
    }
    if (cmd.name == "key") {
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
    if (cmd.name == "shake") return shake(error);
    if (cmd.name == "wait") {
        double fps = a.size() > 1 ? num(a[1]) : 60;
        if (fps <= 0) {
            error = "frames per second must be above 0";
            return false;
        }
        stepFrames(frameCount(num(a[0]), fps), 1.0 / fps);
        return true;
    }
    if (cmd.name == "restart") {
        host_.shutdown();
        d.clearScenes();
        host_.launch(d, engine_.scheduler());
        d.flushDeferred();
        return true;
    }
    if (cmd.name == "skip") {
        clock_.advance(num(a[0]));
        return true;
    }
    if (cmd.name == "wait-for") {
        double limit = a.size() > 1 ? num(a[1]) : 10;
        int frames = frameCount(limit, 60);
        for (int i = 0; i <= frames; ++i) {
            if (d.findVisible(a[0])) return true;
            if (i < frames) stepFrames(1, kFrame);
        }
        error =
            "'" + a[0] + "' did not become visible within " + (a.size() > 1 ? a[1] : "10") + " s";
        return false;
    }
    if (cmd.name == "video") {
        host_.videoResult(a[0] == "ok");
        d.flushDeferred();
        return true;
    }
    if (cmd.name == "screenshot") {
        auto img = renderFrame();
        if (!img || !savePng(*img, a[0])) {
            error = "could not write screenshot " + a[0];
            return false;
        }
        return true;
    }
    if (cmd.name == "dump") {
        std::ofstream out(a[0]);
        if (!out) {
            error = "could not write " + a[0];
            return false;
        }
        out << (d.runningScene() ? dumpNodeTree(*d.runningScene()) : std::string("null\n"));
        return true;
    }
    if (cmd.name == "expect-visible") {
        if (d.findVisible(a[0])) return true;
        error = "expected '" + a[0] + "' to be visible";
        return false;
    }
    if (cmd.name == "expect-hidden") {
        if (!d.findVisible(a[0])) return true;
        error = "expected '" + a[0] + "' to be hidden";
        return false;
    }
    if (cmd.name == "expect-text") {
        if (d.runningScene() && anyVisibleText(*d.runningScene(), a[0])) return true;
        error = "no visible text '" + a[0] + "'";
        return false;
    }
    if (cmd.name == "expect-kv") {
        std::string want = a.size() > 1 ? a[1] : "";
        auto got = host_.savedValue(a[0]);
        if (got.value_or("") == want) return true;
        error = "expected " + a[0] + " = '" + want + "', found " +
                (got ? "'" + *got + "'" : std::string("nothing"));
        return false;
    }
    if (cmd.name == "set-kv") {
        if (host_.setSavedValue(a[0], a[1])) return true;
        error = "could not store " + a[0];
        return false;
    }
    error = "unknown command '" + cmd.name + "'";
    return false;
}

}  // namespace hl
