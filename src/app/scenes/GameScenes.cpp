#include "app/scenes/GameScenes.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "engine/app/Director.h"
#include "engine/ui/Overlays.h"
#include "platform/shell/Shell.h"

namespace hl {
namespace {

void installOverlays(GameContext& game, Director& director) {
    const float offsetY = static_cast<float>(game.app().offsetY());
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
                done(false);
            }
        });
    }
}

}  // namespace

void connectGameToEngine(GameContext& game, MyApp& app) {
    (void)app;
    if (auto* director = dynamic_cast<Director*>(game.stage())) installOverlays(game, *director);
}

}  // namespace hl
