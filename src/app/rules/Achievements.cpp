/*
 * Derives how each achievement stands from values in the save store and pays out its tiers one at
 * a time. Nothing is cached: every evaluation reads the store again. A claim goes through the same
 * evaluation the rows use, so what a row offers and what can be claimed follow one rule.
 */
#include "app/rules/Achievements.h"

#include <algorithm>

#include "app/utils/SaveStore.h"

namespace hl {
namespace {

// The one achievement whose progress is the diamond count rather than a counter.
constexpr const char* kDiamondAchievement = "diamond";
constexpr int kTiers = 3;

}  // namespace

const Achievement* AchievementRules::find(int id) const {
    for (const auto& a : table_) {
        if (a.id == id) return &a;
    }
    return nullptr;
}

AchievementState AchievementRules::evaluate(const Achievement& a) const {
    AchievementState s;
    s.id = a.id;
    s.name = a.name;
    s.progress =
        a.name == kDiamondAchievement ? save_.getDiamondsNums() : save_.getAchNumByName(a.name);
    // A damaged level reads as the nearest valid one.
    s.level = static_cast<int>(std::clamp<long long>(save_.getAchLevelByName(a.name), 0, kTiers));
    // Level 1 shows tier 2, held at index 1. Level 3 would give 4 and is capped to tier 3, index
    // 2, where claimable stays false.
    s.shownTier = std::min(s.level + 1, kTiers);
    const AchievementTier& tier = a.tiers[static_cast<std::size_t>(s.shownTier - 1)];
    s.claimable = s.level < kTiers && tier.need <= s.progress;
    s.diamonds = tier.diamonds;
    s.tierTitle = tier.title;
    s.taskText = a.title + " " + std::to_string(s.progress) + "/" + std::to_string(tier.need);
    s.rewardText = "x" + std::to_string(tier.diamonds);
    return s;
}

std::vector<AchievementState> AchievementRules::evaluateAll() const {
    std::vector<AchievementState> rows;
    rows.reserve(table_.size());
    for (const auto& a : table_)
        rows.push_back(evaluate(a));
    return rows;
}

bool AchievementRules::anyClaimable() const {
    return std::any_of(table_.begin(), table_.end(),
                       [this](const Achievement& a) { return evaluate(a).claimable; });
}

AchievementRules::Claim AchievementRules::claim(int id) {
    Claim result;
    const Achievement* a = find(id);
    if (!a) return result;
    AchievementState s = evaluate(*a);
    // One call claims one tier; if progress covers the next tier too, that takes another call.
    if (!s.claimable) return result;
    SaveStore::Transaction action(save_);  // the tier and its diamonds, or neither
    save_.setAchLevelByName(a->name, s.level + 1);
    save_.addDiamondsNums(s.diamonds);
    // Committed explicitly so the result reports a claim only once the store has accepted both
    // writes.
    if (!action.commit()) {
        result.notSaved = true;  // rolled back; the store has told the player
        return result;
    }
    result.claimed = true;
    result.diamonds = s.diamonds;
    result.level = s.level + 1;
    return result;
}

std::vector<int> AchievementRules::claimableFirst(const std::vector<AchievementState>& rows) {
    std::vector<int> ids;
    // Two passes keep the input order inside each group: rows 1 (no), 2 (yes), 3 (yes) give 2, 3,
    // 1.
    for (bool claimable : {true, false}) {
        for (const auto& r : rows) {
            if (r.claimable == claimable) ids.push_back(r.id);
        }
    }
    return ids;
}

}  // namespace hl
