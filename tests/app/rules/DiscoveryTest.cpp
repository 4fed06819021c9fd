/*
 * Tests the ways new characters and posts are found: shaking, sweeping and the circle, along with
 * their cooldowns, payments and badges. The first tests use plain functions and the shake detector
 * with no save. The rest share a started game, where a find is drawn or revealed, paid for if
 * needed, and then turned into a chat by startDate. Payments report the resulting balance through
 * their last argument, and a payment together with what it buys must be stored whole or not at
 * all.
 */
#include "app/rules/Discovery.h"

#include <gtest/gtest.h>

#include "app/rules/Conversation.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using namespace discovery;

// Each entry opens at its own guide step and stays open up to 100, but 101 and 102 close all three
// again although they are larger numbers. A plain "at least" comparison would get those two wrong.
TEST(Discovery, GatesByGuideType) {
    struct Case {
        long long guide;
        bool circle, shake, sweep;
    };
    for (const Case& c :
         {Case{4, false, false, false}, Case{5, true, false, false}, Case{8, true, true, false},
          Case{16, true, true, false}, Case{17, true, true, true}, Case{100, true, true, true},
          Case{101, false, false, false}, Case{102, false, false, false}}) {
        EXPECT_EQ(entryOpen(c.guide, kCircleFromGuide), c.circle) << c.guide;
        EXPECT_EQ(entryOpen(c.guide, kShakeFromGuide), c.shake) << c.guide;
        EXPECT_EQ(entryOpen(c.guide, kSweepFromGuide), c.sweep) << c.guide;
    }
}

TEST(Discovery, CountdownsAndSkipCosts) {
    EXPECT_EQ(countdownClock(0), "00:00:00");
    EXPECT_EQ(countdownClock(3723), "01:02:03");
    EXPECT_EQ(countdownClock(25 * 3600 + 5), "01:00:05");  // hours modulo 24
    EXPECT_EQ(redateCountdownText(59), "00:00:59 后重约");
    // The cost is 10 for each started hour, less 1. 3599 seconds hold no whole hour and cost 9,
    // while 3600 hold one and cost 19. The first pair fixes the element type, so the others can be
    // bare braces.
    for (auto [remaining, cost] : {std::pair{1LL, 9LL},
                                   {3599, 9},
                                   {3600, 19},
                                   {7199, 19},
                                   {11 * 3600, 119},
                                   {12 * 3600 - 1, 119}}) {
        EXPECT_EQ(skipCost(remaining), cost) << remaining;
    }
    GlobalState g;
    // The wait depends on how many finds were made: one find gives 10 minutes, so 1000 + 600 =
    // 1600. With none, or with nine, there is no wait at all.
    for (auto [count, minutes] : {std::pair{0LL, 0LL}, {1, 10}, {2, 30}, {8, 720}, {9, 0}})
        EXPECT_EQ(shakeReadyTime(g, 1000, count), 1000 + minutes * 60) << count;
}

TEST(Discovery, ShakeDetectorGateAndThreshold) {
    ShakeDetector d;
    EXPECT_FALSE(d.sample(1000.0, 0, 0, 1));  // the first sample only sets the reference
    // Within the 0.1 s gate a hard sample is ignored, and it does not become the reference.
    EXPECT_FALSE(d.sample(1000.05, 9, 9, 9));
    EXPECT_FALSE(d.sample(1000.09, 9, 9, 9));
    // 0.2 s later: |27 - 1| / 0.2 × 100 = 13000 > 1200.
    EXPECT_TRUE(d.sample(1000.2, 9, 9, 9));
    // Just under and just over the threshold: Δ = 1.19 and 1.21 over 0.1 s (+ a hair).
    ShakeDetector e;
    // The first sample only sets the reference. The next gives 1.19 / 0.1001 × 100, about 1189,
    // just under 1200.
    e.sample(10.0, 0, 0, 0);
    EXPECT_FALSE(e.sample(10.1001, 1.19, 0, 0));
    // Measured from the sample before it: (2.41 - 1.19) / 0.1001 × 100 is about 1219, just over
    // the threshold.
    EXPECT_TRUE(e.sample(10.2002, 2.41, 0, 0));
}

class DiscoverySave : public ::testing::Test {
  protected:
    void SetUp() override { t.start(); }
    test::TestGame t;
    SaveStore& save() { return t.save(); }
    const RandomInt& random() { return t.game->random(); }
};

TEST_F(DiscoverySave, FirstTwoShakesFindTwoAndThreeThenDrawsAreBoundedAndNew) {
    save().setTalkList("girl", "1");
    // Drawing only chooses; acceptShakeFind is what adds the character to the talk list, raises
    // the count and stores the date. The count passed in selects the fixed finds: 0 gives 2 and 1
    // gives 3.
    EXPECT_EQ(drawShakeFind(save(), "girl", 0, random()), 2);
    acceptShakeFind(save(), "girl", 2, 5000);
    EXPECT_EQ(drawShakeFind(save(), "girl", 1, random()), 3);
    acceptShakeFind(save(), "girl", 3, 6000);
    EXPECT_EQ(save().getTalkList("girl"), "1#2#3");
    EXPECT_EQ(save().getShakeCounts("girl"), 2);
    EXPECT_EQ(save().getShakeDate("girl"), 6000);
    // Later draws pick among those not met; the random source picks an index into them.
    save().addKeepList("girl", 4);
    // 1 to 3 are in the talk list and 4 is in the keep list, which leaves 5 to 10. Index 0 is 5
    // and index 5 is 10; the first draw was not accepted, so 5 still counts as unmet in the
    // second.
    t.rolls = {0, 5};
    EXPECT_EQ(drawShakeFind(save(), "girl", 2, random()), 5);
    EXPECT_EQ(drawShakeFind(save(), "girl", 2, random()), 10);
    // A damaged list that already holds 2 on a fresh count: 2 is not found twice.
    save().setTalkList("girl", "1#2");
    EXPECT_NE(drawShakeFind(save(), "girl", 0, random()), 2);
    // Everyone met: 0, at once.
    save().setTalkList("girl", "1#2#3#4#5#6#7#8#9#10");
    // 0 stands for no find, so callers must check for it before accepting.
    EXPECT_EQ(drawShakeFind(save(), "girl", 5, random()), 0);
}

TEST_F(DiscoverySave, PaymentsSpendOnlyWithEnoughDiamonds) {
    long long balance = 0;
    save().setDiamondsNums(9);
    save().setShakeId("girl", 4);
    // A new shake costs 10, so 9 is refused and the find on offer must stay. When it is paid for,
    // the find is cleared to 0.
    EXPECT_EQ(payReshake(save(), "girl", balance), Payment::TooFewDiamonds);
    EXPECT_EQ(save().getShakeId("girl"), 4);
    save().setDiamondsNums(10);
    EXPECT_EQ(payReshake(save(), "girl", balance), Payment::Paid);
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(save().getShakeId("girl"), 0);
    save().setDiamondsNums(30);
    save().setShakeDate("girl", 777);
    // The skip's price is given by the caller: 119 is more than 30 and leaves the date alone, then
    // 19 leaves 30 - 19 = 11 and resets it.
    EXPECT_EQ(paySkip(save(), "girl", 119, balance), Payment::TooFewDiamonds);
    EXPECT_EQ(save().getShakeDate("girl"), 777);
    EXPECT_EQ(paySkip(save(), "girl", 19, balance), Payment::Paid);
    EXPECT_EQ(save().getDiamondsNums(), 11);
    EXPECT_EQ(save().getShakeDate("girl"), 0);
    // 11 diamonds are too few for a scan and 20 are enough. Paying drops both the old finds and
    // the waiting time, so a new reveal can follow.
    EXPECT_EQ(payScan(save(), "girl", balance), Payment::TooFewDiamonds);
    save().setDiamondsNums(20);
    save().setSweepChatIds("girl", "12#13");
    save().setSweepDate("girl", 99999);
    EXPECT_EQ(payScan(save(), "girl", balance), Payment::Paid);
    EXPECT_EQ(save().getSweepChatIds("girl"), "");
    EXPECT_EQ(save().getSweepDate("girl"), 0);
}

TEST_F(DiscoverySave, SweepPoolFindsAndDamagedLists) {
    // With no remaining list stored yet, the pool is all eight sweep characters, 11 to 18.
    EXPECT_EQ(sweepPool(save(), "girl"), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
    t.rolls = {7, 0, 5};  // index 7 of 8 → 18; index 0 of 7 → 11; index 5 of 6 → 17
    EXPECT_EQ(takeFinds(sweepPool(save(), "girl"), random()), (std::vector<int>{18, 11, 17}));
    // At most three are taken, and a pool with fewer gives everything it has.
    EXPECT_EQ(takeFinds({14, 12}, random()), (std::vector<int>{14, 12}));  // pool order
    EXPECT_EQ(takeFinds({16}, random()), (std::vector<int>{16}));

    // Hand-edited lists: strangers, repeats, words and unlocked characters are dropped.
    save().setTalkList("girl", "1#13");
    // Only 12 and 14 remain: x is no number, 13 is already in the talk list, 12 is repeated and 99
    // is no sweep character. The trailing separator adds nothing.
    save().setRemainSweepIds("girl", "12#x#13#12#99#14#");
    EXPECT_EQ(sweepPool(save(), "girl"), (std::vector<int>{12, 14}));
    save().setSweepChatIds("girl", "14#5#12#12#13");
    // Finds keep the order they were stored in, 14 before 12, and must still be in the pool.
    EXPECT_EQ(storedFinds(save(), "girl"), (std::vector<int>{14, 12}));
    // "null" marks a pool that is used up, as opposed to one never stored. The finds saved above
    // are still there, but none can be shown once the pool is empty.
    save().setRemainSweepIds("girl", "null");
    EXPECT_TRUE(sweepPoolEmpty(save(), "girl"));
    EXPECT_TRUE(storedFinds(save(), "girl").empty());

    recordFirstReveal(save(), "girl", {15, 11}, 1000);
    // The sweep date is the time the next sweep is ready, two hours ahead, unlike the shake date,
    // which is the time of the find.
    EXPECT_EQ(save().getSweepDate("girl"), 1000 + 7200);
    EXPECT_EQ(save().getSweepChatIds("girl"), "15#11");
}

TEST_F(DiscoverySave, CardStartsByMode) {
    FakeAnalytics& events = *t.analytics;
    long long balance = 0;
    // Leaves the traces of a failed date: a lost entry, an old impression, a line near the end and
    // the heard flag. Each of these has to be cleared before the chat can start over.
    auto failedChat = [&](int id) {
        save().setLostList("girl", std::to_string(id));
        save().setImpression("girl", id, 40);
        save().setCurIndexByNPC("girl", "curIndex" + std::to_string(id), 45);
        save().setIsHeard("girl", id, true);
    };
    auto expectFresh = [&](int id) {
        const std::string n = std::to_string(id);
        EXPECT_EQ(save().getProcessByNPC("girl", "process" + n).first, "1");
        EXPECT_EQ(save().getImpression("girl", id), 0);
        EXPECT_EQ(save().getCurIndexByNPC("girl", "curIndex" + n), 1);
        EXPECT_EQ(save().getLostList("girl"), "");
        EXPECT_FALSE(save().getIsHeard("girl", id));
    };

    failedChat(5);
    save().setDiamondsNums(19);
    // Starting over at once costs 20, so 19 is refused. Nothing may change then, and no event may
    // be sent, since events would report a start that never happened.
    EXPECT_EQ(startDate(save(), events, "girl", 5, CardMode::RedateNow, 0, balance),
              Payment::TooFewDiamonds);
    EXPECT_EQ(save().getLostList("girl"), "5");
    EXPECT_TRUE(events.events.empty());
    save().setDiamondsNums(25);
    EXPECT_EQ(startDate(save(), events, "girl", 5, CardMode::RedateNow, 0, balance), Payment::Paid);
    EXPECT_EQ(balance, 5);
    expectFresh(5);
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"diamond_consumebyljcy ljcy", "girl5 role_failtimes"}));

    events.events.clear();
    failedChat(6);
    // Once the wait is over the restart is free: the balance stays at 5 and only the failure event
    // is sent.
    EXPECT_EQ(startDate(save(), events, "girl", 6, CardMode::Redate, 0, balance), Payment::Paid);
    EXPECT_EQ(save().getDiamondsNums(), 5);
    expectFresh(6);
    EXPECT_EQ(events.events, (std::vector<std::string>{"girl6 role_failtimes"}));

    // Unlocking the pool's last member stores "null".
    events.events.clear();
    save().setTalkList("girl", "1");
    save().setRemainSweepIds("girl", "18");
    save().setSweepChatIds("girl", "18");
    save().setNewMessageNums("girl", 0);
    save().setDiamondsNums(100);
    // An unlock costs 100 and takes the character out of both the pool and the current finds
    // before adding it to the talk list. The payment event comes before the unlock event.
    EXPECT_EQ(startDate(save(), events, "girl", 18, CardMode::Unlock, 0, balance), Payment::Paid);
    EXPECT_EQ(save().getRemainSweepIds("girl"), "null");
    EXPECT_EQ(save().getSweepChatIds("girl"), "");
    EXPECT_EQ(save().getTalkList("girl"), "1#18");
    EXPECT_EQ(save().getNewMessageNums("girl"), 1);
    EXPECT_EQ(save().getDiamondsNums(), 0);
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"diamond_consumebyUnlock Unlock", "girl18 role_unlock"}));

    events.events.clear();
    save().setShakeId("girl", 7);
    // Meeting a shaken character is free. It uses up the find on offer, raises the count and
    // starts the cooldown at the time passed in, 4242.
    EXPECT_EQ(startDate(save(), events, "girl", 7, CardMode::Meet, 4242, balance), Payment::Paid);
    EXPECT_EQ(save().getShakeId("girl"), 0);
    EXPECT_EQ(save().getShakeDate("girl"), 4242);
    EXPECT_EQ(save().getShakeCounts("girl"), 1);
    EXPECT_EQ(save().getTalkList("girl"), "1#18#7");
    EXPECT_EQ(events.events, (std::vector<std::string>{"girl7 role_unlock"}));
    EXPECT_EQ(startImage(CardMode::Unlock), std::string("#i_100_yue.png"));
    // An unknown mode number falls back to viewing.
    EXPECT_EQ(cardModeFrom(9), CardMode::View);
}

// A full disk while a find is unlocked or a cooldown skipped: the payment and what it buys are
// one action, so nothing of it is kept, no event is sent and the player is told.
TEST_F(DiscoverySave, AStoreFailureKeepsNoHalfOfAPaidStart) {
    std::vector<std::string> dialogs;
    t.game->globals().showDialogFn = [&](const std::string& text) { dialogs.push_back(text); };
    FakeAnalytics& events = *t.analytics;
    save().setTalkList("girl", "1");
    save().setRemainSweepIds("girl", "12#18");
    save().setSweepChatIds("girl", "12#18");
    save().setDiamondsNums(150);
    t.failing.failing = true;
    t.failing.onlyKey = "girlcurIndex18";  // the last write of the start: the others went through
    long long balance = 0;
    EXPECT_EQ(startDate(save(), events, "girl", 18, CardMode::Unlock, 0, balance),
              Payment::NotSaved);
    // The balance is filled in even when nothing was saved, and it must be the untouched 150, not
    // the 50 left after paying.
    EXPECT_EQ(balance, 150);
    EXPECT_EQ(save().getDiamondsNums(), 150);
    EXPECT_EQ(save().getRemainSweepIds("girl"), "12#18");
    EXPECT_EQ(save().getSweepChatIds("girl"), "12#18");
    EXPECT_EQ(save().getTalkList("girl"), "1");
    EXPECT_TRUE(events.events.empty());
    ASSERT_EQ(dialogs.size(), 1u);

    save().setShakeDate("girl", 777);
    // The same rule for a skip: the 19 diamonds must come back when the date cannot be written.
    t.failing.onlyKey = "girlshakedate";
    EXPECT_EQ(paySkip(save(), "girl", 19, balance), Payment::NotSaved);
    EXPECT_EQ(save().getDiamondsNums(), 150);
    EXPECT_EQ(balance, 150);

    t.failing.failing = false;
    // The same start works once writing does, which shows that the failed tries left nothing
    // behind: 150 - 100 = 50.
    EXPECT_EQ(startDate(save(), events, "girl", 18, CardMode::Unlock, 0, balance), Payment::Paid);
    EXPECT_EQ(save().getDiamondsNums(), 50);
    EXPECT_EQ(save().getTalkList("girl"), "1#18");
}

TEST_F(DiscoverySave, BadgesAtCreation) {
    const long long now = 100000;
    // A fresh player at guide 17: shake and sweep ready, both badges.
    auto b = pageBadges(save(), t.game->globals(), "girl", 17, now);
    EXPECT_TRUE(b.shakeBadge && b.sweepBadge && b.tabBadge());
    // Nine finds: ready but no shake badge; empty pool: no sweep badge.
    save().setShakeCounts("girl", 9);
    save().setRemainSweepIds("girl", "null");
    b = pageBadges(save(), t.game->globals(), "girl", 17, now);
    EXPECT_TRUE(b.isCanShake && b.isCanSweep);
    EXPECT_FALSE(b.shakeBadge || b.sweepBadge || b.tabBadge());
    // Only the sweep badge still lights the tab badge; guide 8 shows the shake badge only.
    save().setRemainSweepIds("girl", "12");
    save().setShakeCounts("girl", 3);
    // Ten seconds after a find the cooldown is still running, so the shake badge is off; setting
    // the date to 0 below makes it ready again.
    save().setShakeDate("girl", now - 10);
    b = pageBadges(save(), t.game->globals(), "girl", 17, now);
    EXPECT_FALSE(b.shakeBadge);
    EXPECT_TRUE(b.sweepBadge && b.tabBadge());
    save().setShakeDate("girl", 0);
    // The pool still holds 12, so it is guide step 8 that keeps the sweep badge off.
    b = pageBadges(save(), t.game->globals(), "girl", 8, now);
    EXPECT_TRUE(b.shakeBadge);
    EXPECT_FALSE(b.sweepBadge);
}

TEST_F(DiscoverySave, DuePostIsPublishedAndRepliesAreLeftForTheList) {
    t.content->postDelays["girl2"] = {10, 100, 1000};
    // The last argument tells the notices apart: 1 is post number 1 and 0 is a reply. Both have no
    // delay and become ready together, with the post in front.
    t.app().notices().addTableBycharId("girl2", 0, 1);
    t.app().notices().addTableBycharId("girl3", 0, 0);
    t.clock.advance(1);
    t.app().updateTimes();
    auto who = publishDuePost(save(), t.app().notices(), *t.content, 5000);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->id, 2);
    EXPECT_EQ(save().getCircleRecord("girl"), "2-1");
    // The reply is now at the front, so nothing is published and it must stay in the table for the
    // chat list to deliver.
    EXPECT_FALSE(publishDuePost(save(), t.app().notices(), *t.content, 5000));  // a reply is next
    EXPECT_EQ(t.app().getTableSize(), 1);
    EXPECT_EQ(t.app().getNoticeInfoPos("girl2", 2), 1);  // post 2 queued
}

}  // namespace
}  // namespace hl
