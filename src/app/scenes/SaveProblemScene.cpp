/*
 * Builds a screen that tells the player what is wrong with the save and offers one or two buttons,
 * depending on whether a fresh save is possible. The buttons only call handlers held by the game
 * context.
 */
#include "app/scenes/SaveProblemScene.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/scenes/SceneKit.h"
#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/widgets/Tap.h"
#include "engine/widgets/Widget.h"

namespace hl {

SaveProblemScene::SaveProblemScene(GameContext& game) : game_(game) {
    setName(kSaveProblemScene);
    auto layout = loadScreenLayout("csb/saveproblem.csb");
    layout->setPosition(0, static_cast<float>(game.app().offsetY()) / 2);
    addChild(layout);
    const auto& problem = game.saveProblem();
    // The fixed text covers a context that holds no problem; that case also leaves quitting as the
    // only choice.
    bindNode<Label>(*layout, "problemText")->setString(problem ? problem->text() : "存档出了问题");
    auto fresh = bindNode<Widget>(*layout, "startFresh");
    auto quit = bindNode<Widget>(*layout, "quitGame");
    fresh->setTouchEnabled(true);
    quit->setTouchEnabled(true);
    if (problem && problem->canStartFresh()) {
        onTap(*fresh, [this] {
            // The handler is looked up at the tap, so it may be set after this screen is built;
            // while unset, the tap does nothing.
            if (game_.startFreshSave) game_.startFreshSave();
        });
    } else {
        // Only quitting is left: the one button takes the middle.
        fresh->setVisible(false);
        quit->setPosition(bindNode<Node>(*layout, "quitAlonePlace")->getPosition());
    }
    onTap(*quit, [this] {
        if (game_.quitGame) game_.quitGame();
    });
}

}  // namespace hl
