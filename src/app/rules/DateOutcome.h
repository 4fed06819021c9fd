#pragma once

#include <string>

namespace hl {

class Analytics;
class ContentSource;
class DataManager;
class NoticeQueue;
class SaveStore;

// What the end of a date did to the stored state, for the screen to show.
struct OutcomeResult {
    bool success = false;
    bool firstSuccess = false;
    bool perfect = false;
    long long diamondsBefore = 0;
    long long diamondsAfter = 0;
    [[nodiscard]] long long gain() const { return diamondsAfter - diamondsBefore; }
};

struct DateOutcomeDeps {
    SaveStore& save;
    NoticeQueue& notices;
    const ContentSource& content;
    DataManager& dm;
    Analytics& analytics;
};

// A date succeeds from this impression on; the conversation's heart turns red there and the
// closing stage offers the answer that leads to success.
constexpr int kSuccessImpression = 70;
[[nodiscard]] constexpr bool dateSucceeds(int impression) {
    return impression >= kSuccessImpression;
}

// Writes the end of a date with character `charId` of partner sex `sex` at impression
// `impression` (70 or more succeeds): contacts, diamonds, best impression, achievements, the
// first circle post, the failure countdown, the rating prompt and the liking record. Everything is
// written before anything is shown, so leaving the screen during the outcome loses nothing.
OutcomeResult applyDateOutcome(const DateOutcomeDeps& deps, const std::string& sex, int charId,
                               int impression, long long now);

// The diamonds a success pays: a first success i − 60; a better one i − best; a perfect one 10
// more.
[[nodiscard]] long long successDiamonds(int impression, int bestImpression);

// The success screen's own step: guide type 4, 101 or 102 becomes 5.
void advanceGuideOnSuccessScreen(SaveStore& save);

}  // namespace hl
