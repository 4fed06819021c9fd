#pragma once

namespace hl {

class DataManager;
struct GlobalState;

// The diamond counter's roll after a gain: about 60 frames from the shown value to the new one.
// A new target while rolling jumps to the previous target and rolls on toward the new one.
class DiamondRoll {
  public:
    // Starts (or retargets) the roll from the value shown to `target`.
    void rollTo(long long shown, long long target);
    // One frame: the value to show now.
    long long step();
    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] long long target() const { return target_; }
    [[nodiscard]] long long value() const { return value_; }

  private:
    long long value_ = 0;
    long long target_ = 0;
    long long step_ = 0;
    bool running_ = false;
};

// What entering the main screen asks for.
struct HubEntry {
    int interstitials = 0;      // interstitial adverts requested (0, 1 or 2)
    bool ratingPrompt = false;  // open the rating prompt
};

// The checks of every main-screen entry: the once-per-launch and the every-third-entry
// interstitials (only after the tutorial, guide type above 16), the entry count, and the rating
// prompt when a date end made it due. Requests the adverts and saves the record itself.
HubEntry enterMainScreen(GlobalState& globals, DataManager& dm, long long guideId);

}  // namespace hl
