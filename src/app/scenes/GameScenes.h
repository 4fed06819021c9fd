#pragma once

namespace hl {

class GameContext;
class MyApp;

// Connects a launched game to the engine it runs on: the toast, the message dialog and the
// desktop's simulated rewarded video are drawn on the running scene, and every scene of the game
// is registered with the application object's scene switch by name.
void connectGameToEngine(GameContext& game, MyApp& app);

}  // namespace hl
