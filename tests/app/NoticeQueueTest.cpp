/*
 * Follows notices from being queued to being consumed. A notice first waits in the pending list,
 * and once its delay has passed a tick makes it ready in the table, where it is polled and
 * removed. The saved text holds both stages, which is how notices outlive a restart. Tests move
 * the virtual clock and check the table, the pending list and the saved text against each other.
 */
#include "app/NoticeQueue.h"

#include <gtest/gtest.h>

#include "support/TestGame.h"

namespace hl {
namespace {

using test::TestGame;

std::string at(long long t) {
    return std::to_string(t);
}

TEST(NoticeQueue, NoDelayMeansThreeSecondsAndTheSavedTextFollows) {
    TestGame t;
    t.start();
    const long long now = t.clock.nowSeconds();
    t.app().addTableBycharId("girl8");
    EXPECT_EQ(t.save().getNoticeInfos(), "girl8-" + at(now) + "-3-0");
    t.run(2.0);
    EXPECT_EQ(t.app().getTableSize(), 0);
    // Together 3.05 s, just past the default delay of 3, so the next tick has found the notice
    // due.
    t.run(1.05);
    ASSERT_EQ(t.app().getTableSize(), 1);
    EXPECT_EQ(t.app().getTableCharId(), "girl8");
    EXPECT_EQ(t.app().getNumsByCharId(), 0);
}

TEST(NoticeQueue, SavedFormatMatchesTheQueueOrder) {
    TestGame t;
    t.start();
    const long long now = t.clock.nowSeconds();
    t.app().addTableBycharId("girl8", 30, 0);
    t.app().addTableBycharId("boy3", 600, 1);
    EXPECT_EQ(t.save().getNoticeInfos(), "girl8-" + at(now) + "-30-0#boy3-" + at(now) + "-600-1");
    // Positions count from 1 and 0 means not found. Both the id and the kind must match: boy3 is
    // second with kind 1 and absent with kind 0.
    EXPECT_EQ(t.app().getNoticeInfoPos("boy3", 1), 2);
    EXPECT_EQ(t.app().getNoticeInfoPos("boy3", 0), 0);
}

TEST(NoticeQueue, NoticesDueInTheSameSecondAreReleasedTogetherAndPolledInOrder) {
    TestGame t;
    t.start();
    t.app().addTableBycharId("girl2", 5);
    t.app().addTableBycharId("girl5", 5);
    t.app().addTableBycharId("girl7", 50);
    t.run(6);
    ASSERT_EQ(t.app().getTableSize(), 2);
    EXPECT_EQ(t.app().getTableCharId(), "girl2");
    // Polling shows the oldest ready notice without taking it; removing it brings the next one
    // forward.
    t.app().removeTableBycharId("girl2");
    EXPECT_EQ(t.app().getTableCharId(), "girl5");
    t.app().removeTableBycharId("girl5");
    EXPECT_EQ(t.app().getTableSize(), 0);
    EXPECT_EQ(t.app().notices().pending().size(), 1u);
}

TEST(NoticeQueue, RemovedBeforeDueNeverBecomesReady) {
    TestGame t;
    t.start();
    t.app().addTableBycharId("girl2", 5);
    t.app().addTableBycharId("girl3", 5);
    std::string before = t.save().getNoticeInfos();
    // This removes from the pending list, unlike removeTableBycharId(), which consumes a ready
    // notice. It returns how many went, and with 0 the saved text stays as it was.
    EXPECT_EQ(t.app().removeNoticeCharId("boy9"), 0);
    EXPECT_EQ(t.save().getNoticeInfos(), before);
    EXPECT_EQ(t.app().removeNoticeCharId("girl2"), 1);
    t.run(10);
    EXPECT_EQ(t.app().getTableSize(), 1);
    EXPECT_EQ(t.app().getTableCharId(), "girl3");
}

TEST(NoticeQueue, PendingNoticesSurviveARestartAndFallDueWhileClosed) {
    TestGame t;
    t.start();
    t.app().addTableBycharId("girl4", 600);
    t.app().addTableBycharId("girl6", 7200);
    t.restart(3600);
    // Loading puts both back as pending, even girl4, whose 600 s ran out during the 3600 s away;
    // the first tick then releases it.
    EXPECT_EQ(t.app().notices().pending().size(), 2u);
    t.run(1.0);
    ASSERT_EQ(t.app().getTableSize(), 1) << "ready in the first tick";
    EXPECT_EQ(t.app().getTableCharId(), "girl4");
}

TEST(NoticeQueue, ReadyButUnconsumedNoticeComesBackAfterARestart) {
    TestGame t;
    t.start();
    t.app().addTableBycharId("girl4", 5);
    t.app().addTableBycharId("girl6", 500);
    t.run(6);
    ASSERT_EQ(t.app().getTableSize(), 1);
    t.restart(10);
    // Being ready is not saved as a state of its own, so the notice returns as pending and is
    // released again by the next tick.
    EXPECT_EQ(t.app().getTableSize(), 0);
    t.run(1.0);
    ASSERT_EQ(t.app().getTableSize(), 1);
    EXPECT_EQ(t.app().getTableCharId(), "girl4");
    t.app().removeTableBycharId("girl4");
    t.restart(10);
    t.run(1.0);
    EXPECT_EQ(t.app().getTableSize(), 0) << "a consumed notice is gone for good";
    EXPECT_EQ(t.app().notices().pending().size(), 1u);
}

TEST(NoticeQueue, AClockSetBackBetweenTwoRunsNeverMakesAnAnswerWaitLongerThanItsDelay) {
    TestGame t;
    t.start();
    t.app().addTableBycharId("girl8");  // three seconds
    t.stop();
    // The saved start time now lies two hours ahead. Waiting for it plus three seconds would hold
    // the answer back for 7203 s.
    t.clock.advance(-2 * 3600);  // the device clock went back two hours while the game was shut
    t.start();
    t.run(4.05);
    ASSERT_EQ(t.app().getTableSize(), 1) << "three seconds from the first tick, not two hours";
    EXPECT_EQ(t.app().getTableCharId(), "girl8");
}

TEST(NoticeQueue, AHundredThousandSavedNoticesAreReadAndReleasedInOnePass) {
    TestGame t;
    t.start();
    const long long now = t.clock.nowSeconds();
    std::string text;
    // Each entry started 10 s ago with a delay of 3, so the whole list is due in the first tick.
    for (int i = 0; i < 100000; ++i)
        text += (i ? "#" : "") + std::string("girl8-") + at(now - 10) + "-3-" + at(i % 2);
    t.stop();
    t.kv.set("noticeinfo", text);
    t.start();
    t.run(1.05);  // one tick; a quadratic pass would take many seconds here
    EXPECT_EQ(t.app().getTableSize(), 100000);
}

TEST(NoticeQueue, MalformedSavedEntriesAreSkipped) {
    TestGame t;
    const std::string now = at(static_cast<long long>(t.clock.now()));
    // Only girl1 and girl3 have an id and three numeric fields. The others lack fields, have "x"
    // for a time, or start with the separator and so have no id. A bad entry does not stop those
    // after it.
    t.kv.set("noticeinfo", "girl1-" + now + "-3-0#garbage#girl2-x-3-0#-1-2-3#girl3-" + now +
                               "-5-1#boy1-" + now + "-4");
    t.start();
    ASSERT_EQ(t.app().notices().pending().size(), 2u);
    EXPECT_EQ(t.app().notices().pending()[1].char_id, "girl3");
    EXPECT_EQ(t.app().notices().pending()[1].nums, 1);
}

}  // namespace
}  // namespace hl
