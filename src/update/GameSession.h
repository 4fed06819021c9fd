#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/GameHost.h"
#include "update/CommandLine.h"

namespace hl {

class Clock;
class ContentSource;
class GameContext;
class KeyValueStore;
class RecordStore;
class MyApp;

// One launch of the game on the engine: the start-up module's sequence (download folder, search
// paths, settings, the game context, the update screen when the setting "hot_update" is on, and
// the application object, then run()). restart() in a
// script is shutdown() followed by launch() on the same data dir and clock.
class GameSession final : public GameHost {
  public:
    // Called after the application object exists and before run(): registers the scenes and
    // installs the engine's toast and dialog. Set by main (and by scene tests).
    using SceneSetup = std::function<void(GameContext&, MyApp&)>;

    GameSession(CommandLine options, const Clock& clock);
    ~GameSession() override;

    void setSceneSetup(SceneSetup setup) { sceneSetup_ = std::move(setup); }
    // Called at each launch with the freshly opened save store and data record, before the game
    // writes to either; it may replace them with wrappers the game then uses (the autoplay
    // journals every commit and every record write).
    using StoreWrapper = std::function<void(std::unique_ptr<KeyValueStore>& store,
                                            std::unique_ptr<RecordStore>& records)>;
    void setStoreWrapper(StoreWrapper wrapper) { storeWrapper_ = std::move(wrapper); }
    // Content tables read through the same search paths just before (the start's resource
    // check): the first game starts on them unless the update screen runs first.
    void setReadContent(std::shared_ptr<const ContentSource> content) {
        readContent_ = std::move(content);
    }

    void launch(SceneStage& stage, Scheduler& scheduler) override;
    // The same without an engine (the game's rules run; no scene is shown).
    void launchWithoutStage(Scheduler& scheduler);
    void shutdown() override;
    std::optional<std::string> savedValue(const std::string& key) override;
    void videoResult(bool ok) override;
    void shake() override;
    bool setSavedValue(const std::string& key, const std::string& value) override;
    [[nodiscard]] bool shakesBySensor() const override;
    bool backgroundWorkPending() override;
    [[nodiscard]] bool quitRequested() const override { return quitRequested_; }

    [[nodiscard]] bool running() const { return game_ != nullptr; }
    [[nodiscard]] GameContext& game() { return *game_; }

  private:
    void start(SceneStage* stage, Scheduler& scheduler);
    // Loads the content tables, creates the application object and enters its first scene.
    void runGame();
    // The save-problem screen's choices.
    void startFreshSave();
    void quitGame();

    CommandLine options_;
    const Clock& clock_;
    SceneSetup sceneSetup_;
    StoreWrapper storeWrapper_;
    std::shared_ptr<const ContentSource> content_;
    std::shared_ptr<const ContentSource> readContent_;
    std::unique_ptr<GameContext> game_;
    SceneStage* stage_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    bool quitRequested_ = false;
};

// The start-up module's search paths: the writable "download/res" and "download/" first, then the
// packaged tree. Prints them under "[UpdateScene]:search path:" when `announce`.
// The scene the layout viewer registers (--layout); entered with the layout's path.
inline constexpr const char* kLayoutViewScene = "LayoutView";

void setUpSearchPaths(class FileUtils& files, const std::string& resDir, bool announce = true);

}  // namespace hl
