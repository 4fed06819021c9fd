/*
 * Tests gifts from shop to partner: the gain drawn for a gift, buying it with diamonds, and giving
 * it away. gainFor takes its random source as a parameter, so the tests pin a draw to either end
 * of its range. buy moves diamonds in the save store and stock in the data record, with a
 * PurchaseGuard kept by the caller between calls. give takes from that stock and changes the
 * LikingDegreeRecord passed in.
 */
#include "app/rules/Gifts.h"

#include <gtest/gtest.h>

#include "app/GameData.h"
#include "app/items/ContentTables.h"
#include "support/TestGame.h"

namespace hl {
namespace {

// A random source that always draws the low or the high end of the asked range.
RandomInt lowest() {
    return [](int low, int) { return low; };
}
RandomInt highest() {
    return [](int, int high) { return high; };
}

TEST(Gifts, GainFollowsTheKindNotTheShopText) {
    struct Case {
        int id, low, high;
    };
    // The pudding (2) says 3~10 in the shop and gives 1 to 5; the doll (4) says 1~5, gives 3 to 10.
    for (Case c : {Case{1, 1, 5}, Case{2, 1, 5}, Case{3, 1, 5}, Case{4, 3, 10}, Case{5, 3, 10},
                   Case{6, 3, 10}, Case{7, 30, 30}, Case{8, 30, 30}, Case{9, 50, 50},
                   Case{10, 100, 100}, Case{0, 0, 0}, Case{11, 0, 0}}) {
        // Drawing both ends pins the whole range: gift 4 must ask for 3 and 10. Gifts with a fixed
        // gain return the same number twice, and the unknown ids 0 and 11 give nothing.
        EXPECT_EQ(gifts::gainFor(c.id, lowest()), c.low) << "gift " << c.id;
        EXPECT_EQ(gifts::gainFor(c.id, highest()), c.high) << "gift " << c.id;
    }
}

TEST(Gifts, BuyingTakesThePriceOnceWithinHalfASecond) {
    test::TestGame t;
    t.start();
    GiftItem rose{1, "玫瑰", 10, "jp_rose.png", -5, 12, ""};
    // One guard serves the whole test, because it carries the time of the last purchase from call
    // to call.
    gifts::PurchaseGuard guard;
    t.save().setDiamondsNums(20);
    int before = gifts::owned(t.dm(), 1);

    auto first = gifts::buy(t.save(), t.dm(), rose, guard, 100.0);
    EXPECT_EQ(first.result, gifts::BuyResult::Bought);
    auto second = gifts::buy(t.save(), t.dm(), rose, guard, 100.4);
    EXPECT_EQ(second.result, gifts::BuyResult::TooSoon);
    EXPECT_EQ(second.balance, 10);
    // Half a second after the first purchase but only 0.1 after the refused one: a refusal does
    // not restart the wait.
    auto third = gifts::buy(t.save(), t.dm(), rose, guard, 100.5);
    EXPECT_EQ(third.result, gifts::BuyResult::Bought) << "exactly the price";
    EXPECT_EQ(third.balance, 0);
    EXPECT_EQ(third.owned, before + 2);

    // Far outside the wait, so the empty balance alone decides the refusal.
    auto short_ = gifts::buy(t.save(), t.dm(), rose, guard, 200.0);
    EXPECT_EQ(short_.result, gifts::BuyResult::NotEnoughDiamonds);
    EXPECT_EQ(t.save().getDiamondsNums(), 0);
    EXPECT_EQ(gifts::owned(t.dm(), 1), before + 2);
}

TEST(Gifts, GivingRaisesTheDegreeCapsItAndLiftsABadMoodAtSixty) {
    test::TestGame t;
    t.start();
    t.dm().addJingPinOwned(10, 1);
    t.dm().addJingPinOwned(1, 3);

    // 98 plus the ring's 100 stops at 100, while the reported gain stays uncapped.
    LikingDegreeRecord nearlyFull{"girl", 16, 98, 0};
    auto ring = gifts::give(t.dm(), nearlyFull, 10, lowest());
    EXPECT_EQ(ring.result, gifts::GiveResult::Given);
    EXPECT_EQ(ring.gain, 100) << "the animation shows the gain drawn";
    EXPECT_EQ(nearlyFull.degree, 100);

    LikingDegreeRecord full{"girl", 17, 100, 0};
    auto refused = gifts::give(t.dm(), full, 1, lowest());
    EXPECT_EQ(refused.result, gifts::GiveResult::AlreadyFull);
    EXPECT_EQ(gifts::owned(t.dm(), 1), 3) << "nothing consumed";

    // A non-zero date here marks the bad mood. 55 plus 4 gives 59 and leaves it in place; the next
    // gift adds 1, reaches 60 and sets the date to 0.
    LikingDegreeRecord sulking{"girl", 18, 55, 4};
    EXPECT_TRUE(gifts::inBadMood(sulking));
    (void)gifts::give(t.dm(), sulking, 1, [](int, int) { return 4; });
    EXPECT_EQ(sulking.degree, 59);
    EXPECT_EQ(sulking.date, 4) << "still below 60";
    auto lifted = gifts::give(t.dm(), sulking, 1, lowest());
    EXPECT_EQ(sulking.degree, 60);
    EXPECT_EQ(sulking.date, 0);
    EXPECT_TRUE(lifted.moodLifted);
}

TEST(Gifts, TheLastItemOfAKindLeavesTheInventoryAndLaterKindsMoveUp) {
    test::TestGame t;
    t.start();
    // A reference to the live inventory, so the checks below see what give removes from it.
    auto& owned = t.dm().data().JingPinOwned;
    owned = {{3, 1}, {7, 2}, {9, 1}};
    LikingDegreeRecord r{"boy", 16, 50, 0};

    EXPECT_EQ(gifts::give(t.dm(), r, 3, lowest()).result, gifts::GiveResult::Given);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].id, 7);
    EXPECT_EQ(owned[1].id, 9);
    EXPECT_EQ(gifts::give(t.dm(), r, 3, lowest()).result, gifts::GiveResult::NoneOwned);
}

}  // namespace
}  // namespace hl
