/*
 * Finds the running scene through the game's stage and hands it the moment, trying the main screen
 * before the conversation. With no director, or another scene running, the moment is dropped.
 */
#include "app/layers/FriendsTutorial.h"

#include "app/GameContext.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/MainScene.h"
#include "engine/runtime/Director.h"

namespace hl {

void reachFriendsTutorial(GameContext& game, TutorialMoment moment, const TutorialSpot& spot) {
    auto* director = dynamic_cast<Director*>(game.stage());
    Scene* running = director ? director->runningScene() : nullptr;
    if (auto* main = dynamic_cast<MainScene*>(running)) {
        main->reachTutorial(moment, spot);
    } else if (auto* conversation = dynamic_cast<GameScene*>(running)) {
        conversation->reachTutorial(moment, spot);
    }
}

}  // namespace hl
