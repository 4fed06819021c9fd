#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "content/ContentLint.h"

namespace hl::content {

// Habits of the writing that a reader notices across the cast, on the dialogue scripts:
// - a line of one character said word for word by another (short acknowledgements may repeat);
// - a character's bubble that fills five lines on a phone;
// - one score's option as the longest of its stage too often, in one script or across a cast,
//   which teaches the player to choose by length (skip the longest -5, pick the longest 10);
// - a stock beat (the secret told to nobody before, the grandparent, the stock refusals) in more
//   scripts of a cast than a reader would take for chance.
// Issues are returned as warnings; the caller decides which casts treat them as faults.
[[nodiscard]] std::vector<LintIssue> styleIssues(const nlohmann::json& chat);

// Where the habits start to show.
struct StyleLimits {
    static constexpr int kSharedLineMin = 8;        // lines this long or longer must be one's own
    static constexpr int kBubbleMax = 49;           // a character bubble of 50 fills five lines
    static constexpr int kLongestPerScript = 4;     // stages of 10 one score may win on length
    static constexpr int kLongestPerCast = 60;      // stages of 180: no more than chance
    static constexpr int kStockScriptsPerCast = 2;  // scripts of 18 that may hold one beat
};

// The stock beats, each a name and the ways it is written.
struct StockBeat {
    const char* name;
    std::vector<const char*> phrases;
};
[[nodiscard]] const std::vector<StockBeat>& stockBeats();

}  // namespace hl::content
