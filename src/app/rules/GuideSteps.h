#pragma once

#include <string>

namespace hl {

class SaveStore;

// The tutorial's steps as data: for each step of the guide overlay its hint text, the hole over
// the control it points at, its darkness, its delay and whether the figure and the hand show.
// Plain values in design units (640 wide, y up from the bottom); the overlays in app/layers draw
// them and the chain (app/scenes/TutorialChain) decides when each one shows.
namespace guide {

// A rectangle in design units: centre and size.
struct Hole {
    float x = 0, y = 0, width = 0, height = 0;
};

struct Step {
    int number = 0;
    const char* hint = nullptr;  // nullptr: the figure is hidden
    Hole hole;                   // centre y before the screen's extra height is added
    float extraHeightShare = 0;  // how much of the extra height (oY) the centre moves up by
    int darkness = 180;
    double delay = 0.5;
    bool hand = true;
    bool wholeScreen = false;  // every tap counts as inside the hole
    bool tappable = true;      // false: only the screen's own event removes it
    bool hasHole = true;
};

// The step of number `number`; an unknown number gives a step without a hole that a tap removes
// (and a console line), so a player is never locked behind it.
[[nodiscard]] Step step(int number);
// The step 6 hole sits lower when the shop's free-rewards page has its video row.
[[nodiscard]] Step achievementStep(bool videoRow);
// The hole of `s` on a screen `extraHeight` taller than 1136, as left, bottom, width, height.
[[nodiscard]] Hole placedHole(const Step& s, float extraHeight);

// The guide type values a save may hold: 1..15, 17, 18, 19 and 100..102.
[[nodiscard]] bool validGuideType(long long type);
// A damaged value read as the nearest sane step: below 1 is 1, 16 (only ever held in memory) is
// 15, anything past the chain is 19 (the tutorial is over).
[[nodiscard]] long long saneGuideType(long long type);

}  // namespace guide
}  // namespace hl
