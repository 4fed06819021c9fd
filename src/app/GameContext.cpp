/*
 * Opens the services a game runs on and ties them into one live context that the rest of the game
 * reaches through global accessors. makeDesktopServices tries the player's files and swaps in
 * memory stores when they cannot be used; the constructor takes that bundle over, builds the save
 * store, shell listener and server messages on it, and publishes itself in g_current. The free
 * functions at the end go through that pointer, so a context must exist before they are called,
 * and app(), g_dm() and g_data() also need createApp() to have returned.
 */
#include "app/GameContext.h"

#include "app/DataManager.h"
#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/ShellCallbacks.h"
#include "app/items/ContentSource.h"
#include "app/network/HttpRequest.h"
#include "app/utils/SaveStore.h"
#include "engine/core/SceneStage.h"
#include "engine/core/Scheduler.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/record/RecordStore.h"
#include "platform/shell/Shell.h"

namespace hl {
namespace {

GameContext* g_current = nullptr;

// Content used until the real tables are handed in: no lines at all.
class NoContent final : public ContentSource {
  public:
    std::optional<std::vector<std::string>> scriptLine(const std::string&, int) const override {
        return std::nullopt;
    }
    std::optional<long long> circlePostDelay(const std::string&, int) const override {
        return std::nullopt;
    }
};

// Lets runningScene() return a reference even when no scene is set.
SceneCallbacks& noScene() {
    static SceneCallbacks none;
    return none;
}

}  // namespace

GameServices makeDesktopServices(const std::string& dataDir, const Settings& settings,
                                 const Clock& clock, std::shared_ptr<const ContentSource> content) {
    std::string dir = dataDir;
    // Both "saves" and "saves/" give "saves/save.db"; an empty directory stays empty, so the files
    // land in the working directory and not under "/".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    GameServices services;
    auto records =
        std::make_unique<FileRecordStore>(dir, "data.dat", settings.text("integrity_key"));
    const bool recordUnreadable = records->state() == FileRecordStore::State::Unreadable;
    // A store is only made new when the game can start on it.
    std::unique_ptr<SqliteKeyValueStore> kv;
    // With an unreadable record an existing save.db is still opened, so that its own problem can
    // be found; a missing one leaves kv null.
    if (!recordUnreadable || FileUtils::isFile(dir + "save.db")) {
        kv = std::make_unique<SqliteKeyValueStore>(dir + "save.db");
    }
    // The store is judged first: when both files are unusable, only the store's problem is
    // reported.
    if (kv && !kv->isOpen()) {
        using Kind = SaveProblem::Kind;
        services.saveProblem = SaveProblem{kv->problem() == SqliteKeyValueStore::Problem::Damaged
                                               ? Kind::StoreDamaged
                                               : Kind::StoreUnavailable,
                                           kv->problemDetail()};
    } else if (recordUnreadable) {
        services.saveProblem = SaveProblem{SaveProblem::Kind::RecordUnreadable, "校验失败"};
    }
    if (services.saveProblem) {
        // Nothing reaches the files until the player has chosen what to do.
        logLine("GameContext", "services", services.saveProblem->text());
        services.kv = std::make_unique<MemoryKeyValueStore>();
        services.records = std::make_unique<MemoryRecordStore>();
    } else {
        services.kv = std::move(kv);
        services.records = std::move(records);
    }
    services.shell = std::make_unique<DesktopShell>(settings.flag("simulated_video", false));
    services.analytics =
        std::make_unique<DesktopAnalytics>(dir + "analytics.jsonl", settings, clock);
    services.content = std::move(content);
    services.http = makeCurlHttpClient();
    return services;
}

// The bundle's kv and shell must be set, as both are used here unchecked. files_ reads the member
// config_ because the parameter has already been moved from, which relies on config_ being
// declared before files_.
GameContext::GameContext(Config config, Settings settings, GameServices services,
                         const Clock& clock, Scheduler& scheduler, RandomInt random)
    : config_(std::move(config)),
      settings_(std::move(settings)),
      services_(std::move(services)),
      clock_(clock),
      scheduler_(scheduler),
      random_(std::move(random)),
      files_(config_.dataDir) {
    if (g_current) logLine("GameContext", "create", "已有一个运行中的游戏, 替换为新的");
    g_current = this;
    // content() dereferences this pointer unchecked and setContent ignores null, so it stays set
    // from here on.
    if (!services_.content) services_.content = std::make_shared<NoContent>();
    save_ = std::make_unique<SaveStore>(*services_.kv, clock_);
    // Until a screen installs the real toast and dialog, they are console lines.
    globals_.showBoxFn = [](const std::string& text) { logLine("Globals", "showBox", text); };
    globals_.showDialogFn = [](const std::string& text) { logLine("Globals", "showDialog", text); };
    // Lost writes are never silent: the action was dropped whole and the player is told.
    save_->setWriteFailureHandler([] { showDialog(kSaveWriteFailedText); });
    shellCallbacks_ = std::make_unique<ShellCallbackHandler>(*this);
    // The shell gets a raw pointer, which the destructor takes back before the handler is
    // destroyed.
    services_.shell->setListener(shellCallbacks_.get());
    httpRequest_ = std::make_unique<HttpRequest>(*this, services_.http.get());
}

GameContext::~GameContext() {
    httpRequest_.reset();  // answers still on their way are dropped with it
    // The app goes while the save store, the services and the scheduler it was built on are still
    // there.
    app_.reset();
    services_.shell->setListener(nullptr);
    // Drops a pending tap-guard timer, which touchInterval files under this context.
    scheduler_.cancelAll(this);
    // A newer context may have taken the pointer over already and must keep it.
    if (g_current == this) g_current = nullptr;
}

MyApp& GameContext::createApp() {
    analytics().start(settings_.text("analytics_app_key"), "unknown");
    analytics().updateOnlineConfig();
    // On the first call app_ is still null while the MyApp constructor runs, so code reached from
    // there must not use app() or g_data().
    app_ = std::make_unique<MyApp>(*this, config_.windowWidth, config_.windowHeight);
    return *app_;
}

const ContentSource& GameContext::content() const {
    return *services_.content;
}

void GameContext::setContent(std::shared_ptr<const ContentSource> content) {
    if (content) services_.content = std::move(content);
}

Engine* GameContext::engine() const {
    return stage_ ? stage_->engine() : nullptr;
}

SceneCallbacks& GameContext::runningScene() {
    return runningScene_ ? *runningScene_ : noScene();
}

void GameContext::shutdown() {
    if (app_) app_->shutdown();
}

// Unchecked: ask exists() first where no context may be running.
GameContext& GameContext::current() {
    return *g_current;
}
bool GameContext::exists() {
    return g_current != nullptr;
}

MyApp& app() {
    return GameContext::current().app();
}
DataManager& g_dm() {
    return app().dm();
}
GameData& g_data() {
    return g_dm().data();
}
SaveStore& SaveUtils() {
    return GameContext::current().save();
}
GlobalState& globals() {
    return GameContext::current().globals();
}

void showBox(const std::string& text) {
    if (auto& show = globals().showBoxFn) show(text);
}

void showDialog(const std::string& text) {
    if (auto& show = globals().showDialogFn) show(text);
}

void touchInterval(double) {
    GameContext& game = GameContext::current();
    game.scheduler().after(&game, 1.0, [] {
        // globals() is looked up when the timer fires, so the flag cleared belongs to the context
        // that is current then.
        if (GameContext::exists()) globals().touchIntervalFlag = false;
    });
}

// A tap at 0.0 s returns true and sets the flag; one at 0.4 s returns false without restarting the
// timer; one at 1.2 s passes again.
bool passTapGuard() {
    if (globals().touchIntervalFlag) return false;
    globals().touchIntervalFlag = true;
    touchInterval(1);
    return true;
}

void printAndroid(const std::string& text) {
    GameContext& game = GameContext::current();
    if (game.platform() == Platform::Android) {
        game.shell().printAndroid(text);
    } else {
        logRaw(text);
    }
}

}  // namespace hl
