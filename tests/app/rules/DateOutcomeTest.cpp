/*
 * Checks what the end of a date writes to the save, given only the character and the final
 * impression. One call to applyDateOutcome settles the lists, counters, diamonds, notices, events
 * and guide step together, so most tests call it once or more and then inspect those places.
 * Repeated calls within a test build on the same save, which is how first successes are told apart
 * from later ones.
 */
#include "app/rules/DateOutcome.h"

#include <gtest/gtest.h>

#include "support/FixtureScript.h"

namespace hl {
namespace {

class DateOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::addFixtureScript(*t.content, "girl5");
        test::addFixtureScript(*t.content, "girl16");
        t.start();
        t.save().setTalkList("girl", "1#5#16");
    }
    // Runs one ending for a girl at the game clock's current time; the clock does not move between
    // calls.
    OutcomeResult end(int id, int impression) {
        return applyDateOutcome({t.save(), t.app().notices(), *t.content, t.dm(), *t.analytics},
                                "girl", id, impression, t.clock.nowSeconds());
    }
    test::TestGame t;
};

TEST_F(DateOutcomeTest, DiamondRewards) {
    struct Case {
        int impression, best;
        long long diamonds;
    };
    // Diamonds depend on the best earlier impression too: 90 after 80 still pays 10, 75 after 90
    // pays nothing, and a repeated 100 pays only 10.
    const Case cases[] = {{70, 0, 10}, {100, 0, 50}, {90, 80, 10}, {100, 100, 10}, {75, 90, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(successDiamonds(c.impression, c.best), c.diamonds)
            << c.impression << "/" << c.best;
    }
}

TEST_F(DateOutcomeTest, FirstSuccessAtSeventy) {
    auto r = end(5, 70);
    EXPECT_TRUE(r.success);
    EXPECT_TRUE(r.firstSuccess);
    EXPECT_EQ(r.gain(), 10);
    EXPECT_EQ(t.save().getDiamondsNums(), 30);
    EXPECT_EQ(t.save().getKeepList("girl"), "5");
    // On success the character leaves the talk list for the keep list, so 1#5#16 becomes 1#16.
    EXPECT_EQ(t.save().getTalkList("girl"), "1#16");
    EXPECT_EQ(t.save().getAchNumByName("friend"), 1);
    EXPECT_EQ(t.save().getMaxImpression("girl", 5), 70);
    ASSERT_EQ(t.app().notices().pending().size(), 1u);
    // The queued notice is for the character's post number 1.
    EXPECT_EQ(t.app().notices().pending()[0].nums, 1);
    EXPECT_EQ(t.app().notices().pending()[0].times, 10);
    EXPECT_EQ(t.analytics->events, std::vector<std::string>{"girl5 role_success"});
    EXPECT_EQ(t.analytics->bonuses, std::vector<std::string>{"10 7"});
}

TEST_F(DateOutcomeTest, TheScreensThresholdIsTheOutcomes) {
    // 69 fails and 70 succeeds; the screen's check and the stored outcome must agree on both sides
    // of that edge.
    for (int impression : {69, 70}) {
        EXPECT_EQ(dateSucceeds(impression), end(16, impression).success) << impression;
    }
}

TEST_F(DateOutcomeTest, RepeatedSuccessesCountPerfectDatesButNotTheContactAgain) {
    end(5, 100);
    // The starting 20 plus 50 for a first perfect date.
    EXPECT_EQ(t.save().getDiamondsNums(), 70);
    auto r = end(5, 100);
    EXPECT_EQ(r.gain(), 10) << "only the perfect bonus";
    EXPECT_EQ(t.save().getAchNumByName("raiders100"), 2);
    EXPECT_EQ(t.save().getAchNumByName("friend"), 1);
    EXPECT_EQ(t.save().getKeepList("girl"), "5");
    r = end(5, 80);
    EXPECT_EQ(r.gain(), 0);
    EXPECT_TRUE(t.analytics->bonuses.size() == 2) << "no bonus for a gain of 0";
}

TEST_F(DateOutcomeTest, FailureStartsTheCountdownAndKeepsTheRow) {
    t.save().setGuideType(4);
    auto r = end(5, 65);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(t.save().getLostList("girl"), "5");
    end(16, 40);
    EXPECT_EQ(t.save().getLostList("girl"), "5#16");
    // What is stored is the moment of failure, not the moment the wait ends.
    EXPECT_EQ(t.save().getCountDownByFailId("girl", 5), t.clock.nowSeconds());
    EXPECT_EQ(t.save().getAchNumByName("rejected"), 2);
    EXPECT_EQ(t.save().getTalkList("girl"), "1#5#16");
    EXPECT_EQ(t.save().getDiamondsNums(), 20);
    // A failure also moves the guide on, here from 4 to 100.
    EXPECT_EQ(t.save().getGuideType(), 100);
}

TEST_F(DateOutcomeTest, RareCharactersGetOneLikingRecord) {
    end(16, 80);
    end(16, 90);
    // Character 16 gets a record and 5 does not. The second success must not add another, and
    // degree stays at 70.
    ASSERT_EQ(t.dm().data().LikingDegree.size(), 1u);
    EXPECT_EQ(t.dm().data().LikingDegree[0].degree, 70);
    EXPECT_TRUE(t.records.stored.has_value()) << "saved at once";
    end(5, 80);
    EXPECT_EQ(t.dm().data().LikingDegree.size(), 1u);
}

TEST_F(DateOutcomeTest, RatingPromptBecomesDueAtTheEndOfTheTutorial) {
    t.save().setGuideType(17);
    end(5, 50);
    EXPECT_EQ(t.dm().data().Appraisal, 100);
    // A value changed since then must survive later endings, so 2 is not set back to 100.
    t.dm().data().Appraisal = 2;
    end(5, 50);
    EXPECT_EQ(t.dm().data().Appraisal, 2);
    // Steps 4, 101 and 102 all lead to 5; 7 is left as it is.
    for (long long g : {4LL, 101LL, 102LL, 7LL}) {
        t.save().setGuideType(g);
        advanceGuideOnSuccessScreen(t.save());
        EXPECT_EQ(t.save().getGuideType(), g == 7 ? 7 : 5);
    }
}

}  // namespace
}  // namespace hl
