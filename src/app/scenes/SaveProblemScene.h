#pragma once

#include "app/SceneCallbacks.h"
#include "engine/node/Scene.h"

namespace hl {

class GameContext;

// Shown instead of the game when the player's save files cannot be used (csb/saveproblem.csb):
// what happened, in words beginning with "存档", and the choices the situation allows:
// "用新存档继续" (the unusable files are kept aside) when a fresh save can be written, and
// "退出游戏". Nothing is written before the player chooses.
class SaveProblemScene final : public Scene, public SceneCallbacks {
  public:
    explicit SaveProblemScene(GameContext& game);
    [[nodiscard]] const char* typeName() const override { return "SaveProblemScene"; }

  private:
    GameContext& game_;
};

}  // namespace hl
