/*
 * Works out what buying or giving one gift does and returns the outcome for display. buy moves
 * diamonds in the save store and items in the data manager under one transaction; give changes the
 * character's record and takes an item from the same inventory. Both start from a result that
 * means refusal and replace it as the checks pass.
 */
#include "app/rules/Gifts.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/GameData.h"
#include "app/items/ContentTables.h"
#include "app/utils/SaveStore.h"

namespace hl::gifts {
namespace {

constexpr int kFullDegree = 100;
constexpr int kGoodMood = 60;
constexpr int kBadMoodDays = 3;

}  // namespace

int gainFor(int id, const RandomInt& random) {
    if (id >= 1 && id <= 3) return random(1, 5);
    if (id >= 4 && id <= 6) return random(3, 10);
    if (id == 7 || id == 8) return 30;
    if (id == 9) return 50;
    if (id == 10) return 100;
    return 0;
}

int owned(DataManager& dm, int id) {
    const GiftEntry* entry = dm.getJpOwnedTbl(id);
    // A negative stored count reads as 0, so it can't be given away.
    return entry ? std::max(0, entry->num) : 0;
}

Purchase buy(SaveStore& save, DataManager& dm, const GiftItem& gift, PurchaseGuard& guard,
             double now) {
    Purchase p;
    p.balance = save.getDiamondsNums();
    p.owned = owned(dm, gift.id);
    if (!guard.ready(now)) return p;
    if (p.balance < gift.price) {
        p.result = BuyResult::NotEnoughDiamonds;
        return p;
    }
    // The inventory is committed with the diamonds (the record rides with the action): a crash
    // keeps both or neither.
    SaveStore::Transaction action(save);
    save.setDiamondsNums(p.balance - gift.price);
    dm.addJingPinOwned(gift.id, 1);
    if (!action.commit()) {
        // The in-memory inventory is outside what the failed commit drops, so the added item is
        // taken back by hand.
        dm.subJingPinOwned(gift.id, 1);  // written to data.dat at once
        p.result = BuyResult::NotSaved;
        p.balance = save.getDiamondsNums();
        return p;
    }
    // Marked only after a completed purchase, so a refused tap does not restart the half second.
    guard.mark(now);
    p.result = BuyResult::Bought;
    p.balance = save.getDiamondsNums();
    p.owned = owned(dm, gift.id);
    return p;
}

bool inBadMood(const LikingDegreeRecord& record) {
    return record.date >= kBadMoodDays && record.degree < kGoodMood;
}

Giving give(DataManager& dm, LikingDegreeRecord& record, int id, const RandomInt& random) {
    Giving g;
    g.degree = std::clamp(record.degree, 0, kFullDegree);
    if (owned(dm, id) <= 0) return g;
    if (g.degree >= kFullDegree) {
        g.result = GiveResult::AlreadyFull;
        return g;
    }
    g.gain = gainFor(id, random);
    bool wasBad = inBadMood(record);
    record.degree = std::clamp(g.degree + g.gain, 0, kFullDegree);
    // Must follow the new degree: 4 days at 55 plus a gain of 10 gives 65, and the days restart at
    // 0. Below 3 days the count is left alone.
    if (record.date >= kBadMoodDays && record.degree >= kGoodMood) record.date = 0;
    g.moodLifted = wasBad && !inBadMood(record);
    dm.subJingPinOwned(id, 1);
    g.degree = record.degree;
    g.result = GiveResult::Given;
    return g;
}

}  // namespace hl::gifts
