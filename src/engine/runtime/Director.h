#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/SceneStage.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"
#include "engine/render/DrawList.h"

namespace hl {

class Engine;
class Scheduler;
struct InputEvent;

// Runs the scenes: shows one, replaces it (at once or through a transition), steps a frame
// (timers, actions, then the changes queued during the frame), turns window input into touches
// and text, and builds the frame's draw list. FIXED_WIDTH: 640 design units fill the window's
// width; the visible height follows the window.
class Director final : public SceneStage {
  public:
    Director(Engine& engine, Scheduler& scheduler);
    ~Director() override;

    // ---- scenes ------------------------------------------------------------------------
    // Replaces the running scene. Asked during a frame, it happens at the frame's end. The old
    // scene's exit handlers run when the new one starts coming in; after the transition nothing
    // of it is kept.
    void present(std::shared_ptr<Scene> scene, const Transition& transition) override;
    [[nodiscard]] Scene* runningScene() const { return running_.get(); }
    [[nodiscard]] bool inTransition() const { return outgoing_ != nullptr; }
    // Drops every scene (exit handlers run): restart and shutdown.
    void clearScenes();

    // ---- the view ----------------------------------------------------------------------
    void setWindowSize(int pixelWidth, int pixelHeight);
    [[nodiscard]] int windowWidth() const { return windowW_; }
    [[nodiscard]] int windowHeight() const { return windowH_; }
    // Window pixels per design unit.
    [[nodiscard]] float viewScale() const { return scale_; }
    // 640 x (window height in design units).
    [[nodiscard]] Size visibleSize() const;
    // How much taller than 1136 the visible area is (negative when shorter).
    [[nodiscard]] float offsetY() const { return visibleSize().height - 1136.f; }
    [[nodiscard]] Vec2 windowToDesign(float px, float py) const;

    // ---- the frame ---------------------------------------------------------------------
    // One frame of dt seconds: timers (the game's and the nodes'), actions, transitions, then
    // the queued tree changes and scene switch.
    void step(double dt);
    // Builds what the frame shows.
    void buildDrawList(DrawList& list);
    // Whether anything changed since the last draw list (the window redraws only then).
    [[nodiscard]] bool needsRedraw() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    // Whether something moves on screen (a transition, or an action on a node that is visible
    // through all its parents).
    [[nodiscard]] bool animating() const;
    // Seconds until the loop must step the next frame: 0 while something moves on screen, a
    // per-frame timer runs, a frame was requested or the picture changed; else until the next
    // timer or the next action on a hidden node is due; infinity when nothing waits.
    [[nodiscard]] double secondsUntilDue() const;
    // Asks for one more frame soon without changing the picture (a poller with work left).
    void requestFrame() { frameRequested_ = true; }

    // ---- changes during a walk ---------------------------------------------------------
    [[nodiscard]] bool walking() const { return walkDepth_ > 0; }
    // Runs fn at the end of the frame (at once when not walking).
    void defer(std::function<void()> fn);
    void flushDeferred();

    // ---- input -------------------------------------------------------------------------
    // Window input (pixels) or script input (design units, through the touch functions).
    void handleInput(const InputEvent& event);
    void touchBegan(std::int64_t id, Vec2 design);
    void touchMoved(std::int64_t id, Vec2 design);
    void touchEnded(std::int64_t id, Vec2 design);
    void touchCancelled(std::int64_t id);
    [[nodiscard]] TouchDispatcher& touches() { return touches_; }
    // Accelerometer samples go to this one listener (the shake screen while it waits).
    void setAccelerometerListener(AccelerometerFn fn) override { accelerometer_ = std::move(fn); }
    [[nodiscard]] bool hasAccelerometerListener() const { return accelerometer_ != nullptr; }

    // The field that receives typed text (nullptr: none). The window's IME follows it.
    void setTextFocus(TextInputClient* client);
    [[nodiscard]] TextInputClient* textFocus() const { return textFocus_; }
    void setTextInputSwitch(std::function<void(bool on)> fn) { textInputSwitch_ = std::move(fn); }
    // Keys other than return and backspace ("escape", "back") go to this handler.
    void setKeyHandler(std::function<void(const std::string& key)> fn) {
        keyHandler_ = std::move(fn);
    }

    // ---- lookups -----------------------------------------------------------------------
    // The front-most effectively visible node of that name in the running scene, or nullptr.
    [[nodiscard]] Node* findVisible(const std::string& name) const;

    [[nodiscard]] Engine* engine() override { return &engine_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
    [[nodiscard]] ActionManager& actions() { return actions_; }

  private:
    AccelerometerFn accelerometer_;
    friend class Node;
    struct WalkGuard;
    void startScene(std::shared_ptr<Scene> scene, const Transition& transition);
    void finishTransition();
    void exitScene(const std::shared_ptr<Scene>& scene);
    static void sortTree(Node* node);

    Engine& engine_;
    Scheduler& scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> outgoing_;
    Transition transition_;
    double transitionTime_ = 0;
    std::vector<std::function<void()>> deferred_;
    int walkDepth_ = 0;
    bool dirty_ = true;
    bool frameRequested_ = false;
    int windowW_ = 640, windowH_ = 1136;
    float scale_ = 1;
    TextInputClient* textFocus_ = nullptr;
    std::function<void(bool)> textInputSwitch_;
    std::function<void(const std::string&)> keyHandler_;
};

}  // namespace hl
