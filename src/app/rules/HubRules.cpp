/*
 * Advances a counter animation frame by frame and settles what a main-screen entry raises. The
 * roll keeps its own state between calls; the entry check keeps its state in the globals and the
 * saved record.
 */
#include "app/rules/HubRules.h"

#include "app/DataManager.h"
#include "app/Globals.h"

namespace hl {

void DiamondRoll::rollTo(long long shown, long long target) {
    // A roll in progress continues from its previous target.
    long long from = running_ ? target_ : shown;
    value_ = from;
    target_ = target;
    long long diff = target - from;
    // Rounds up so a roll takes at most 60 frames: a gain of 61 gives a step of 2 and 31 frames.
    step_ = diff > 0 ? (diff + 59) / 60 : 0;
    running_ = diff > 0;
    if (!running_) value_ = target;
}

long long DiamondRoll::step() {
    if (!running_) return value_;
    value_ += step_;
    if (value_ >= target_) {
        value_ = target_;
        running_ = false;
    }
    return value_;
}

HubEntry enterMainScreen(GlobalState& globals, DataManager& dm, long long guideId) {
    HubEntry entry;
    GameData& data = dm.data();
    if (data.switchOn("cp_place_start") && globals.first_login && guideId > 16) {
        globals.first_login = false;
        dm.PlayVideo(2);
        ++entry.interstitials;
    }
    // Tested before this entry is counted below; a reset entry leaves the count at 1, so the next
    // advert is due three entries later.
    if (data.switchOn("cp_place_chattomenu") && globals.push_ad_counts >= 3 && guideId > 16) {
        globals.push_ad_counts = 0;
        dm.PlayVideo(2);
        ++entry.interstitials;
    }
    ++globals.push_ad_counts;
    if (data.switchOn("sp_switch") && data.switchOn("rate") && data.Appraisal == 100) {
        data.Appraisal = 0;
        dm.saveData(true);
        entry.ratingPrompt = true;
    }
    return entry;
}

}  // namespace hl
