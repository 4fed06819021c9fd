#pragma once

#include <string>
#include <vector>

#include "app/items/ContentTables.h"

namespace hl {

class SaveStore;

// How one achievement stands: its progress, the tiers claimed so far and the tier a row shows.
// The row shows the next tier (the third once all three are claimed).
struct AchievementState {
    int id = 0;
    std::string name;
    long long progress = 0;  // the stored counter, or the diamond count for "diamond"
    int level = 0;           // tiers claimed, 0..3
    int shownTier = 1;       // 1..3
    bool claimable = false;  // the shown tier's threshold is reached and it is not claimed
    int diamonds = 0;        // reward of the shown tier
    std::string tierTitle;
    std::string taskText;    // "拥有密友数 1/1"
    std::string rewardText;  // "x5"
};

// The achievements over the store: evaluation of a row, the claim of one tier, and the order the
// free-rewards page lists them in. Counters are "<name>num" and levels "<name>level", shared by
// both casts. The table is the content table of seven, in table order.
class AchievementRules {
  public:
    AchievementRules(SaveStore& save, const std::vector<Achievement>& table)
        : save_(save), table_(table) {}

    [[nodiscard]] AchievementState evaluate(const Achievement& a) const;
    [[nodiscard]] std::vector<AchievementState> evaluateAll() const;
    [[nodiscard]] bool anyClaimable() const;
    // The achievement of `id`, or nullptr.
    [[nodiscard]] const Achievement* find(int id) const;

    struct Claim {
        bool claimed = false;   // false: nothing was claimable or kept, nothing changed
        bool notSaved = false;  // the store refused the claim's writes
        int diamonds = 0;       // diamonds added
        int level = 0;          // the new stored level
    };
    // Claims the shown tier of `id` when it is claimable: the level grows by one and the tier's
    // diamonds are added, together (one transaction of the store).
    Claim claim(int id);

    // Ids in list order: the claimable ones first, then the others, each group in table order.
    [[nodiscard]] static std::vector<int> claimableFirst(const std::vector<AchievementState>& rows);

  private:
    SaveStore& save_;
    const std::vector<Achievement>& table_;
};

}  // namespace hl
