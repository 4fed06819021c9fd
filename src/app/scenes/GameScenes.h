#pragma once

#include <string>

namespace hl {

class GameContext;
class MyApp;

// Connects a launched game to the engine it runs on: the toast, the message dialog and the
// desktop's simulated rewarded video are drawn on the running scene, and every scene of the game
// is registered with the application object's scene switch by name.
void connectGameToEngine(GameContext& game, MyApp& app);
// The same with or without the tutorial's steps (scene tests of one screen leave them out).
void connectScenes(GameContext& game, MyApp& app, bool withTutorial);

// Registers the layout viewer as scene `name`: entered with a layout path ("csb/mainui.csb"), it
// loads the game's sheets and shows that layout alone on the page background, its box centred.
void registerLayoutView(GameContext& game, MyApp& app, const std::string& name);

}  // namespace hl
