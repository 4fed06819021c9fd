#pragma once

#include "app/scenes/TutorialMoments.h"

namespace hl {

class GameContext;

// The contacts' screens (detail card, friend profile, gift box) live on the main screen or on
// the conversation screen: their tutorial moments go to whichever of the two is running.
void reachFriendsTutorial(GameContext& game, TutorialMoment moment, const TutorialSpot& spot);

}  // namespace hl
