/*
 * Binds the game context to the engine by handing out closures: scene builders stored under their
 * names in the application object, and display callbacks stored in the globals and the desktop
 * shell. A builder makes its scene when it is called, not at registration, so each call gives a
 * new one. The callbacks ask the director for the running scene each time, so they follow scene
 * switches. All of these closures hold the context or the director by pointer or reference, so
 * both must outlive them.
 */
#include "app/scenes/GameScenes.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/scenes/FirstLoginScene.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LayoutViewScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SaveProblemScene.h"
#include "app/scenes/TutorialChain.h"
#include "app/scenes/WelcomeScene.h"
#include "app/utils/SaveStore.h"
#include "engine/runtime/Director.h"
#include "engine/ui/Overlays.h"
#include "platform/shell/Shell.h"

namespace hl {
namespace {

void installOverlays(GameContext& game, Director& director) {
    const float offsetY = static_cast<float>(game.app().offsetY());
    // offsetY is copied into the closure here, so a change of the app's offset after this point
    // does not reach the toasts.
    game.globals().showBoxFn = [&director, offsetY](const std::string& text) {
        if (Scene* scene = director.runningScene()) showToast(*scene, text, offsetY);
    };
    game.globals().showDialogFn = [&director](const std::string& text) {
        if (Scene* scene = director.runningScene()) showMessageDialog(*scene, text);
    };
    if (auto* shell = dynamic_cast<DesktopShell*>(&game.shell())) {
        const double seconds = game.settings().number("simulated_video_seconds", 5);
        shell->setVideoPresenter([&director, seconds](std::function<void(bool)> done) {
            if (Scene* scene = director.runningScene()) {
                showVideoOverlay(*scene, seconds, std::move(done));
            } else {
                // With no scene to draw on, the callback is still answered, with false, so whoever
                // started the video is not left waiting.
                done(false);
            }
        });
    }
}

}  // namespace

template <class S, class... A>
BuiltScene built(A&&... args) {
    auto scene = std::make_shared<S>(std::forward<A>(args)...);
    // Both values point at one object: the shared pointer owns it, the plain pointer is valid only
    // while that owner lives.
    return {scene, scene.get()};
}

void connectGameToEngine(GameContext& game, MyApp& app) {
    connectScenes(game, app, true);
}

void connectScenes(GameContext& game, MyApp& app, bool withTutorial) {
    GameContext* g = &game;
    app.registerScene("WelcomeScene", [g](const SceneArgs&) { return built<WelcomeScene>(*g); });
    app.registerScene("LoadingScene", [g](const SceneArgs&) { return built<LoadingScene>(*g); });
    app.registerScene("FirstLoginScene",
                      [g](const SceneArgs&) { return built<FirstLoginScene>(*g); });
    app.registerScene(kSaveProblemScene,
                      [g](const SceneArgs&) { return built<SaveProblemScene>(*g); });
    MainScreenGuideFactory mainGuide;
    ConversationGuideFactory conversationGuide;
    // Without the tutorial both factories stay empty. MainScene::build tests for that and passes a
    // null guide, which the MainScene constructor replaces with a plain MainScreenGuide.
    if (withTutorial) {
        mainGuide = [g] { return makeMainTutorial(*g); };
        conversationGuide = [g] { return makeConversationTutorial(*g); };
    }
    registerMainScene(game, app, gamePages(), std::move(mainGuide));
    if (auto* director = dynamic_cast<Director*>(game.stage())) installOverlays(game, *director);
    registerGameScene(game, app, std::move(conversationGuide));
}

void registerLayoutView(GameContext& game, MyApp& app, const std::string& name) {
    GameContext* g = &game;
    app.registerScene(name, [g](const SceneArgs& a) {
        // No arguments, or a first one that is not a string, end up as an empty path.
        const auto* path = a.empty() ? nullptr : std::get_if<std::string>(&a[0]);
        return built<LayoutViewScene>(g->engine(), path ? *path : std::string(),
                                      g->save().getRoleSex());
    });
}

}  // namespace hl
