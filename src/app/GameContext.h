#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Globals.h"
#include "app/Platform.h"
#include "app/Random.h"
#include "app/utils/SaveFiles.h"
#include "platform/analytics/Analytics.h"
#include "platform/fs/FileUtils.h"
#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/record/RecordStore.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Shell.h"

namespace hl {

class Clock;
class ContentSource;
class DataManager;
class Engine;
class HttpRequest;
class MyApp;
class SaveStore;
class SceneCallbacks;
class SceneStage;
class Scheduler;
class ShellCallbackHandler;
struct GameData;

// The outside services a game runs on. The desktop build makes real ones (makeDesktopServices);
// tests hand in fakes.
struct GameServices {
    std::unique_ptr<KeyValueStore> kv;
    std::unique_ptr<RecordStore> records;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Analytics> analytics;
    std::shared_ptr<const ContentSource> content;
    std::unique_ptr<HttpClient> http;  // null: the game never reaches its server
    // Set when the player's files cannot be used as they are; the stores are then in memory
    // and the game shows only the save-problem screen until the player chooses.
    std::optional<SaveProblem> saveProblem;
};

// Builds the desktop services on DATA_DIR: save.db, data.dat (sealed with the settings'
// integrity key), analytics.jsonl, HTTP through libcurl, and the shell (with the simulated video
// when the settings switch it on). `content` may be null until the content tables are loaded.
// Files that cannot be used are left untouched and reported in `saveProblem`.
GameServices makeDesktopServices(const std::string& dataDir, const Settings& settings,
                                 const Clock& clock, std::shared_ptr<const ContentSource> content);

// One running game: every service, the globals and the application object. The game's globals
// (app, g_dm, g_data, SaveUtils) are accessors of the current context, so a test can build a
// fresh game and tear it down with nothing surviving.
class GameContext {
  public:
    struct Config {
        std::string dataDir = ".";
        std::string resDir = "res";
        Platform platform = Platform::Linux;
        double windowWidth = 640;
        double windowHeight = 1136;
    };

    GameContext(Config config, Settings settings, GameServices services, const Clock& clock,
                Scheduler& scheduler, RandomInt random = deviceRandom());
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The start-up order of the globals module, then the application object (see
    // update/Startup): shared globals, save store, analytics started, shell listener set.
    // Creates MyApp (which loads the record) and returns it; run() is left to the caller.
    MyApp& createApp();

    [[nodiscard]] const Config& config() const { return config_; }
    [[nodiscard]] Platform platform() const { return config_.platform; }
    [[nodiscard]] const Settings& settings() const { return settings_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
    [[nodiscard]] FileUtils& files() { return files_; }
    [[nodiscard]] KeyValueStore& kv() { return *services_.kv; }
    [[nodiscard]] RecordStore& records() { return *services_.records; }
    [[nodiscard]] Shell& shell() { return *services_.shell; }
    [[nodiscard]] Analytics& analytics() { return *services_.analytics; }
    [[nodiscard]] const ContentSource& content() const;
    void setContent(std::shared_ptr<const ContentSource> content);
    [[nodiscard]] SaveStore& save() { return *save_; }
    [[nodiscard]] GlobalState& globals() { return globals_; }
    [[nodiscard]] const RandomInt& random() const { return random_; }
    [[nodiscard]] ShellCallbackHandler& shellCallbacks() { return *shellCallbacks_; }
    // The game server's messages (login, redeem code).
    [[nodiscard]] HttpRequest& httpRequest() { return *httpRequest_; }
    [[nodiscard]] bool hasApp() const { return app_ != nullptr; }
    [[nodiscard]] MyApp& app() { return *app_; }

    // The problem with the player's files found at start (see GameServices::saveProblem).
    [[nodiscard]] const std::optional<SaveProblem>& saveProblem() const {
        return services_.saveProblem;
    }
    // What the save-problem screen's buttons do: go on with a fresh save, or quit. Set by the
    // start-up module.
    std::function<void()> startFreshSave;
    std::function<void()> quitGame;

    // Where scenes are shown (the engine's director); null without an engine.
    void setStage(SceneStage* stage) { stage_ = stage; }
    [[nodiscard]] SceneStage* stage() const { return stage_; }
    // The stage's engine (caches, sound): nullptr without a stage or on one without an engine.
    [[nodiscard]] Engine* engine() const;
    // The running scene's callbacks; set by the scene switch.
    void setRunningScene(SceneCallbacks* scene) { runningScene_ = scene; }
    [[nodiscard]] SceneCallbacks& runningScene();

    // Orderly exit: the record and the notices are written.
    void shutdown();

    // The context the globals refer to; exactly one at a time.
    [[nodiscard]] static GameContext& current();
    [[nodiscard]] static bool exists();

  private:
    Config config_;
    Settings settings_;
    GameServices services_;
    const Clock& clock_;
    Scheduler& scheduler_;
    RandomInt random_;
    FileUtils files_;
    GlobalState globals_;
    std::unique_ptr<SaveStore> save_;
    std::unique_ptr<ShellCallbackHandler> shellCallbacks_;
    std::unique_ptr<HttpRequest> httpRequest_;
    std::unique_ptr<MyApp> app_;
    SceneStage* stage_ = nullptr;
    SceneCallbacks* runningScene_ = nullptr;
};

// The dialog after a write of the save store failed (the action was not kept).
inline constexpr const char* kSaveWriteFailedText =
    "存档写入失败：刚才这一步没有保存，请检查存储空间后再试。";

// The game's globals, as its screens know them.
[[nodiscard]] MyApp& app();
[[nodiscard]] DataManager& g_dm();
[[nodiscard]] GameData& g_data();
[[nodiscard]] SaveStore& SaveUtils();
[[nodiscard]] GlobalState& globals();

// The toast (a self-removing dark frame with white text) and the modal message with one "确定"
// button, on the running scene.
void showBox(const std::string& text);
void showDialog(const std::string& text);

// The one-second tap guard: callers return when `touchIntervalFlag` is set; otherwise they set
// it and call touchInterval, which clears it one second later (the argument is not used).
void touchInterval(double seconds = 1);
// Both steps in one: false when a guarded tap happened less than a second ago.
[[nodiscard]] bool passTapGuard();

// Console log through the device log on Android, the console elsewhere.
void printAndroid(const std::string& text);

}  // namespace hl
