/*
 * Tests two rules of the main screen: DiamondRoll, which animates the shown balance, and
 * enterMainScreen, which decides on interstitials and the rating prompt. The roll is driven by
 * hand, one step per frame. The entry test shares one GlobalState across calls, so its order
 * matters.
 */
#include "app/rules/HubRules.h"

#include <gtest/gtest.h>

#include "support/TestGame.h"

namespace hl {
namespace {

TEST(DiamondRoll, RollsInAboutSixtyFramesAndRetargets) {
    DiamondRoll roll;
    // The step is the difference spread over 60 frames: 60 / 60 is 1 here, and 120 / 60 is 2 for
    // the roll from 80 to 200.
    roll.rollTo(20, 80);  // step 1
    int frames = 0;
    while (roll.running()) {
        roll.step();
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(roll.value(), 80);

    roll.rollTo(80, 200);  // step 2
    for (int i = 0; i < 10; ++i)
        roll.step();
    EXPECT_EQ(roll.value(), 100);
    roll.rollTo(100, 201);  // mid-roll: jumps to 200, then one more
    EXPECT_EQ(roll.value(), 200);
    EXPECT_EQ(roll.step(), 201);
    EXPECT_FALSE(roll.running());

    roll.rollTo(201, 150);  // spending: shown at once
    EXPECT_FALSE(roll.running());
    EXPECT_EQ(roll.value(), 150);
}

TEST(HubEntry, InterstitialsAfterTheTutorialAndTheRatingPrompt) {
    test::TestGame t;
    t.start();
    GameData& d = t.dm().data();
    (*d.advertApiData)["cp_place_start"] = 1;
    (*d.advertApiData)["cp_place_chattomenu"] = 1;
    (*d.advertApiData)["sp_switch"] = 1;
    (*d.advertApiData)["rate"] = 1;
    GlobalState& g = t.game->globals();

    EXPECT_EQ(enterMainScreen(g, t.dm(), 16).interstitials, 0) << "not during the tutorial";
    EXPECT_EQ(g.push_ad_counts, 1);
    // Set by hand to the count at which interstitials are due; the entry that shows them puts it
    // back to 1.
    g.push_ad_counts = 3;
    EXPECT_EQ(enterMainScreen(g, t.dm(), 17).interstitials, 2) << "both on the same entry";
    EXPECT_EQ(g.push_ad_counts, 1);
    EXPECT_EQ(enterMainScreen(g, t.dm(), 17).interstitials, 0);
    d.Appraisal = 100;
    EXPECT_TRUE(enterMainScreen(g, t.dm(), 17).ratingPrompt);
    EXPECT_EQ(d.Appraisal, 0);
    // The prompt cleared Appraisal, so the next entry does not ask again.
    EXPECT_FALSE(enterMainScreen(g, t.dm(), 17).ratingPrompt);
    EXPECT_TRUE(t.shell->calls.empty()) << "the desktop has no interstitials: only logged";
    EXPECT_EQ(t.dm().bannerType(), 1);
}

}  // namespace
}  // namespace hl
