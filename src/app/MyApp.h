#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/NoticeQueue.h"
#include "engine/core/SceneStage.h"

namespace hl {

// The screen shown instead of the game when the save files cannot be used.
inline constexpr const char* kSaveProblemScene = "SaveProblemScene";

class DataManager;
class GameContext;
class SceneCallbacks;

// A scene built by name: the engine scene and what callbacks it offers (may be null).
struct BuiltScene {
    std::shared_ptr<Scene> scene;
    SceneCallbacks* callbacks = nullptr;
};
using SceneFactory = std::function<BuiltScene(const SceneArgs& args)>;

// The design canvas and the first-scene rule.
inline constexpr int CONFIG_SCREEN_WIDTH = 640;
inline constexpr int CONFIG_SCREEN_HEIGHT = 1136;

// How much taller than 1136 design units a window of that pixel size shows (FIXED_WIDTH: the
// design width fills the window width); negative on screens wider than 9:16.
[[nodiscard]] double computeOffsetY(double windowWidth, double windowHeight);

// The root of the game's logic (global `app`): owns the data manager, the notice queue with its
// one-second timer, the vertical offset of every layout, and the scene switch by name.
class MyApp {
  public:
    // Creates and loads the data manager, computes offsetY from the window size in pixels,
    // reloads the pending notices and starts the one-second notice timer.
    MyApp(GameContext& game, double windowWidth, double windowHeight);
    ~MyApp();
    MyApp(const MyApp&) = delete;
    MyApp& operator=(const MyApp&) = delete;

    // Adds "res/" to the search paths and enters the first scene (the save-problem screen when
    // the player's files cannot be used).
    void run();
    // The scene the game starts with, by first-login flag and platform.
    [[nodiscard]] std::string firstSceneName() const;

    // Registers how a scene is built; the game's scenes register themselves at start.
    void registerScene(const std::string& name, SceneFactory factory);
    [[nodiscard]] bool hasScene(const std::string& name) const;
    // Builds scene `name` with `args` and replaces the running scene with it, coming in through
    // `transition` ("" at once, "fade", "slideInR", "slideInL") in `seconds`. Unknown names are
    // a console line and change nothing. Returns whether a scene was entered.
    bool enterScene(const std::string& name, const SceneArgs& args = {},
                    const std::string& transition = "", double seconds = 0.2);
    [[nodiscard]] const std::string& runningSceneName() const { return runningName_; }

    [[nodiscard]] double offsetY() const { return offsetY_; }
    [[nodiscard]] DataManager& dm() { return *dm_; }
    [[nodiscard]] NoticeQueue& notices() { return notices_; }

    // The notice queue's operations, as screens call them on the application object.
    void addTableBycharId(const std::string& key, long long delay = 3, int nums = 0) {
        notices_.addTableBycharId(key, delay, nums);
    }
    int removeNoticeCharId(const std::string& key, int nums = 0) {
        return notices_.removeNoticeCharId(key, nums);
    }
    [[nodiscard]] int getNoticeInfoPos(const std::string& key, int nums = 0) const {
        return notices_.getNoticeInfoPos(key, nums);
    }
    void updateTimes() { notices_.updateTimes(); }
    [[nodiscard]] int getTableSize() const { return notices_.getTableSize(); }
    [[nodiscard]] std::string getTableCharId() const { return notices_.getTableCharId(); }
    [[nodiscard]] int getNumsByCharId() const { return notices_.getNumsByCharId(); }
    void removeTableBycharId(const std::string& key) { notices_.removeTableBycharId(key); }
    [[nodiscard]] int getTablePos(const std::string& key) const {
        return notices_.getTablePos(key);
    }

    // Orderly exit: the pending record save is written now (notices are always saved).
    void shutdown();

  private:
    GameContext& game_;
    std::unique_ptr<DataManager> dm_;
    NoticeQueue notices_;
    double offsetY_ = 0;
    std::map<std::string, SceneFactory> scenes_;
    std::string runningName_;
};

}  // namespace hl
