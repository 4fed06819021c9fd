/*
 * Starts and ends the application and switches between its scenes. The constructor loads the
 * record and the notices and sets a one-second notice timer. Scenes are registered as factories by
 * name, and run() enters the first through enterScene, so that one must be registered by then.
 */
#include "app/MyApp.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/SceneCallbacks.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "platform/log/Log.h"
#include "platform/shell/Shell.h"

namespace hl {

double computeOffsetY(double windowWidth, double windowHeight) {
    if (windowWidth <= 0) return 0;
    // The window in design units is 640 wide and 640 * h / w high.
    double designHeight = CONFIG_SCREEN_WIDTH * windowHeight / windowWidth;
    // A 320 x 568 window is 640 * 568 / 320 = 1136 units high; the result is negative when the
    // window is shorter than the design.
    return designHeight - CONFIG_SCREEN_HEIGHT;
}

MyApp::MyApp(GameContext& game, double windowWidth, double windowHeight)
    : game_(game), notices_(game.save(), game.clock()) {
    // The services are handed over one by one from the context, as app() is not usable until this
    // constructor has returned.
    dm_ = std::make_unique<DataManager>(DataManagerDeps{
        game.records(), game.save(), game.clock(), game.scheduler(), game.analytics(), game.shell(),
        game.globals(), game.content(), game.platform(), game.random()});
    dm_->loadData();
    if (game.platform() == Platform::Ios) game.shell().GameReady();
    offsetY_ = computeOffsetY(windowWidth, windowHeight);
    notices_.StringToTableByNoticeInfos();
    game.scheduler().every(this, 1.0, [this](double) { notices_.updateTimes(); });
}

MyApp::~MyApp() {
    // The timer's callback holds this object's pointer, so it must not outlive it.
    game_.scheduler().cancelAll(this);
}

std::string MyApp::firstSceneName() const {
    if (!game_.save().getFirstLogin()) return "LoadingScene";
    return isDesktop(game_.platform()) ? "LoadingScene" : "WelcomeScene";
}

void MyApp::run() {
    game_.files().addSearchPath("res/");
    if (game_.saveProblem()) {
        enterScene(kSaveProblemScene);
        return;
    }
    enterScene(firstSceneName());
}

void MyApp::registerScene(const std::string& name, SceneFactory factory) {
    scenes_[name] = std::move(factory);
}

bool MyApp::hasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

bool MyApp::enterScene(const std::string& name, const SceneArgs& args,
                       const std::string& transition, double seconds) {
    auto it = scenes_.find(name);
    // An unknown name leaves the running scene as it was.
    if (it == scenes_.end()) {
        logLine("MyApp", "enterScene", "没有名为 " + name + " 的场景");
        return false;
    }
    // While the factory builds, the previous scene is still the running one.
    BuiltScene built = it->second(args);
    runningName_ = name;
    game_.setRunningScene(built.callbacks);
    if (SceneStage* stage = game_.stage()) {
        stage->present(std::move(built.scene), Transition{transition, seconds});
    }
    return true;
}

void MyApp::shutdown() {
    notices_.SaveNoticeInfos();
    dm_->flush();
}

}  // namespace hl
