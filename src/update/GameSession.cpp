/*
 * Runs the game one launch at a time on fixed options and one clock. start() ends the previous
 * game, opens settings and stores and builds the GameContext; then either the update screen comes
 * first or runGame() follows directly, loading the tables and entering the first scene. Work that
 * replaces the current screen or game is queued on the scheduler under `this`, so that shutdown()
 * can cancel it.
 */
#include "update/GameSession.h"

#include <filesystem>

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/items/ContentTables.h"
#include "app/utils/SaveFiles.h"
#include "engine/core/SceneStage.h"
#include "engine/core/Scheduler.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/shell/Shell.h"
#include "update/UpdateScene.h"

namespace hl {

void setUpSearchPaths(FileUtils& files, const std::string& resDir, bool announce) {
    std::string download = files.writablePath() + "download";
    FileUtils::createDirectory(download);
    // The packaged tree: its parent resolves "res/..." paths; run() adds "res/" itself.
    std::filesystem::path res = std::filesystem::absolute(resDir).lexically_normal();
    // A trailing slash leaves an empty file name, which costs one more step up: "/opt/app/res" and
    // "/opt/app/res/" both give "/opt/app".
    std::string root =
        res.has_filename() ? res.parent_path().string() : res.parent_path().parent_path().string();
    files.setDefaultRoot(root);
    files.addSearchPath(root);
    files.addSearchPath(download + "/res", true);
    files.addSearchPath(download + "/", true);
    if (!announce) return;
    std::string list;
    for (const auto& path : files.searchPaths())
        list += path + "\n";
    logRaw("[UpdateScene]:search path:\n====================\n" + list + "====================");
}

GameSession::GameSession(CommandLine options, const Clock& clock)
    : options_(std::move(options)), clock_(clock) {}

GameSession::~GameSession() {
    shutdown();
}

void GameSession::launch(SceneStage& stage, Scheduler& scheduler) {
    start(&stage, scheduler);
}

void GameSession::launchWithoutStage(Scheduler& scheduler) {
    start(nullptr, scheduler);
}

void GameSession::start(SceneStage* stage, Scheduler& scheduler) {
    // Must come before the two assignments below, because shutdown() uses the old scheduler_ and
    // then clears it.
    shutdown();
    stage_ = stage;
    scheduler_ = &scheduler;
    FileUtils::createDirectory(options_.dataDir);
    Settings settings =
        Settings::load(options_.resDir + "/settings.json", options_.dataDir + "/settings.json");
    GameContext::Config config{options_.dataDir, options_.resDir, options_.platform,
                               static_cast<double>(options_.windowWidth),
                               static_cast<double>(options_.windowHeight)};
    GameServices services = makeDesktopServices(options_.dataDir, settings, clock_, content_);
    // The wrapper runs only when both stores opened without a save problem, so it can rely on two
    // non-null pointers.
    if (storeWrapper_ && services.kv && services.records && !services.saveProblem) {
        storeWrapper_(services.kv, services.records);
    }
    // A positive "random_seed" makes every draw of the run repeatable (end-to-end scripts).
    RandomInt random = randomForSeedSetting(settings.number("random_seed", 0));
    game_ = std::make_unique<GameContext>(config, std::move(settings), std::move(services), clock_,
                                          scheduler, std::move(random));
    game_->globals().g_channel = "ios_ios";
    setUpSearchPaths(game_->files(), options_.resDir);
    game_->setStage(stage);
    scheduler_ = &scheduler;
    // With the hot update switched on, the update screen comes first and starts the game when
    // it is done; the game then reads the modules it installed.
    if (stage && options_.layout.empty() && game_->settings().flag("hot_update")) {
        readContent_.reset();  // the update may bring other tables
        stage->present(std::make_shared<UpdateScene>(
                           *game_, [this] { scheduler_->after(this, 0, [this] { runGame(); }); }),
                       {});
        return;
    }
    runGame();
}

void GameSession::runGame() {
    // Through the search paths: download/ wins.
    content_ = readContent_ ? std::move(readContent_) : ContentTables::load(game_->files());
    game_->setContent(content_);
    // Both callbacks are in place before a scene is entered, so the first screen can already use
    // them.
    game_->startFreshSave = [this] { startFreshSave(); };
    game_->quitGame = [this] { quitGame(); };
    MyApp& app = game_->createApp();
    // Has to run before the hasScene() test, since this is where scenes such as the layout viewer
    // get registered.
    if (sceneSetup_) sceneSetup_(*game_, app);
    // The layout viewer shows one layout file instead of the game's first scene.
    if (!options_.layout.empty() && app.hasScene(kLayoutViewScene)) {
        app.enterScene(kLayoutViewScene, {options_.layout});
    } else {
        app.run();
    }
}

void GameSession::startFreshSave() {
    // Does nothing unless a running game reports a save problem, so it cannot move a healthy save
    // away.
    if (!game_ || !game_->saveProblem() || !scheduler_) return;
    // A copy, because the queued task uses it after shutdown() has destroyed the game that holds
    // the original.
    const SaveProblem problem = *game_->saveProblem();
    const std::string stamp = Clock::formatLocal(clock_.nowSeconds(), "%Y%m%d-%H%M%S");
    // After the tap that asked for it has returned: the screen goes with the old game.
    Scheduler* scheduler = scheduler_;
    // The scheduler is captured by value because shutdown() sets scheduler_ to null before start()
    // needs it. The game is destroyed before startFreshAfter() touches the save files, so it no
    // longer has them in use.
    scheduler->after(this, 0, [this, problem, stamp, scheduler] {
        SceneStage* stage = stage_;
        shutdown();
        if (!startFreshAfter(problem, options_.dataDir, stamp)) {
            logLine("GameSession", "startFresh", "存档文件无法移开, 游戏退出");
            // No game is left at this point; the flag is how the host learns that it should end.
            quitRequested_ = true;
            return;
        }
        start(stage, *scheduler);
    });
}

void GameSession::quitGame() {
    logLine("GameSession", "quit", "玩家选择退出");
    quitRequested_ = true;
}

void GameSession::shutdown() {
    // Makes repeated calls harmless: start(), the destructor and the host may each call this.
    if (!game_) return;
    // Queued tasks capture `this` and expect a live game, so they are cancelled before the game
    // goes.
    if (scheduler_) scheduler_->cancelAll(this);  // a game start the update screen asked for
    scheduler_ = nullptr;
    game_->shutdown();
    game_.reset();
}

std::optional<std::string> GameSession::savedValue(const std::string& key) {
    if (!game_) return std::nullopt;
    return game_->kv().get(key);
}

void GameSession::videoResult(bool ok) {
    if (game_ && game_->shell().listener()) game_->shell().listener()->AdvertResult(ok);
}

bool GameSession::backgroundWorkPending() {
    return game_ && game_->globals().backgroundJobs > 0;
}

bool GameSession::setSavedValue(const std::string& key, const std::string& value) {
    if (!game_) return false;
    game_->kv().set(key, value);
    return true;
}

bool GameSession::shakesBySensor() const {
    return game_ && !isDesktop(game_->platform());
}

void GameSession::shake() {
    // The application object is created in runGame(), so a shake while the update screen is up is
    // ignored.
    if (game_ && game_->hasApp()) game_->runningScene().onShake();
}

}  // namespace hl
