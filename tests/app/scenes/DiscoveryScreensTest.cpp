// The discover page, shake, sweep and the introduction card on a headless engine.
#include <gtest/gtest.h>

#include "app/items/TalkItem.h"
#include "app/layers/FindLayer.h"
#include "app/layers/RoleIntro.h"
#include "app/layers/ShakeLayer.h"
#include "app/layers/SweepLayer.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/MainScene.h"
#include "engine/runtime/Director.h"
#include "platform/input/InputEvent.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// Drives the discover page and the screens behind it on a headless engine. A test calls player()
// to start the game and stub out the conversation scene, writes the save values it needs, then
// calls openMain(), so the screens open on the prepared state. After that it taps nodes by name,
// moves time on with bed.run() and compares visibility, texts and saved values. Starting a date
// ends in the GameScene stub, which notes the character in `entered` instead of building a
// conversation.
class DiscoveryTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so the bed, its save and `entered` never carry
    // over from one test to the next.
    void SetUp() override { bed.loadSpriteSheets(); }
    // A player of the girl cast past the first date, at tutorial position `guide`.
    void player(long long guide, const std::string& talkList = "1") {
        // Starting comes first because the lines below write to the started game's save and app.
        // Tests that change bed.platform or bed.onlineParams do so before calling player().
        bed.startReturning();
        bed.save().setTalkList("girl", talkList);
        bed.save().setGuideType(guide);
        // The stub stands in for the real conversation: it keeps the first scene argument, the
        // character id, and shows an empty scene. A test can then check who is dated, and how
        // often, without conversation content.
        bed.app().registerScene("GameScene", [this](const SceneArgs& a) {
            entered.push_back(sceneArgInt(a, 0));
            return BuiltScene{Scene::create(), nullptr};
        });
    }
    // Page 3 is the discover page; other tests pass 1 for the talk list. The single frame lets the
    // scene change happen before the running scene is read. Tests take a new reference after
    // entering the main screen again.
    MainScene& openMain(int page = 3) {
        bed.app().enterScene("MainScene", {page});
        bed.run(1.0 / 60);
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    // Gives null both when no sub-screen is open and when the open one is of another type, so
    // callers assert on it before use.
    template <class T>
    T* screen(MainScene& main) {
        return dynamic_cast<T*>(main.curLayer());
    }
    // A missing node reads as an empty text, so a comparison fails normally instead of crashing.
    // Where absence matters, check visibility or find() as well.
    std::string text(const std::string& name) {
        Node* n = bed.find(name);
        return n ? n->text() : "";
    }
    // Shakes on the desktop (the button) and waits for the find panel to have grown.
    void shakeAndReveal() {
        // Works only where the button exists, so the phone test sends accelerometer samples
        // instead. A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(bed.tap("shakeBtn"));
        bed.run(2.1);
    }
    // Starts the date of the card on the screen.
    void startCard() {
        // The 0.3 s covers both outcomes the tests look at: a change to the conversation scene, or
        // a view-only card closing itself.
        ASSERT_TRUE(bed.tap("startBtn"));
        bed.run(0.3);
    }
    // Two taps on `name` in the same frame, before the screen can change.
    void tapTwiceQuickly(const std::string& name) {
        Node* n = bed.find(name);
        ASSERT_NE(n, nullptr) << name;
        // The point is taken once, before the first tap, so the second tap lands on the same spot
        // even if the first one has already changed or removed the node.
        Vec2 c = n->getWorldBoundingBox().center();
        // Two ids make two separate touches. They go straight to the director with no frame
        // between them, which is what lets the second tap reach a button that has already acted.
        for (int id : {901, 902}) {
            bed.director().touchBegan(id, c);
            bed.director().touchEnded(id, c);
        }
        bed.run(0.3);
    }
    // Hands over one sample without running a frame, so the time between samples is exactly what
    // the test passes to bed.run().
    void accelerometer(double x, double y, double z) {
        InputEvent e;
        e.type = InputEvent::Type::Accelerometer;
        e.ax = x, e.ay = y, e.az = z;
        bed.director().handleInput(e);
    }

    GameSceneBed bed;
    std::vector<int> entered;  // characters whose conversation was entered
};

// The positions sit on both sides of the gates: sweep is still locked at 16 and opens at 17, while
// 4 has everything locked. Position 101 is locked again although it is the highest, so the gates
// are not a plain "at least" comparison.
TEST_F(DiscoveryTest, EntriesOpenByTutorialPositionAndLockedOnesWaitForTheirToast) {
    struct Case {
        long long guide;
        bool circle, shake, sweep;
    };
    for (const Case& c :
         {Case{4, false, false, false}, Case{8, true, true, false}, Case{16, true, true, false},
          Case{17, true, true, true}, Case{101, false, false, false}}) {
        // Each case starts its own game here and ends it with bed.stop() at the bottom of the
        // loop.
        player(c.guide);
        MainScene& main = openMain();
        ASSERT_NE(dynamic_cast<FindLayer*>(main.pageContent(3)), nullptr);
        // Whether tapping `entry` passes its gate (a locked one shows the toast).
        auto opens = [&](const char* entry, bool open) {
            bed.run(1.1);  // any earlier toast has gone
            ASSERT_TRUE(bed.tap(entry)) << entry;
            EXPECT_EQ(main.curLayer() != nullptr, open) << entry << " at " << c.guide;
            EXPECT_EQ(bed.visible("toast"), !open) << entry << " at guide " << c.guide;
            // Closes whatever the tap opened, so the next entry is tapped on the bare discover
            // page.
            main.backEvent();
            bed.run(1.0 / 60);
        };
        opens("circleEntry", c.circle);
        opens("shakeEntry", c.shake);
        opens("sweepEntry", c.sweep);
        // Only a locked entry raises the toast, so this part needs sweep to be locked. At 0.5 s
        // the toast is still up and even an open shake entry is ignored; at 0.5 + 0.6 = 1.1 s it
        // has gone and shake follows its own gate again, opening at 8 and 16 but not at 4 or 101.
        if (!c.sweep) {
            ASSERT_TRUE(bed.tap("sweepEntry"));
            bed.run(0.5);
            ASSERT_TRUE(bed.tap("shakeEntry"));  // locked while the toast shows
            EXPECT_EQ(main.curLayer(), nullptr);
            bed.run(0.6);
            ASSERT_TRUE(bed.tap("shakeEntry"));
            EXPECT_EQ(main.curLayer() != nullptr, c.shake);
            main.backEvent();
        }
        bed.stop();
        bed.log.clear();
    }
}

TEST_F(DiscoveryTest, AFreshPlayerShakesUpTwoThenThreeAndTheCooldownEndsIntoAShake) {
    player(17);
    MainScene& main = openMain();
    // Nothing has been shaken yet, so there is no cooldown and the badges start lit.
    EXPECT_TRUE(bed.visible("shakeBadge"));
    EXPECT_TRUE(bed.visible("findBadge"));
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(main.titleText(), "摇一摇");
    EXPECT_FALSE(bed.visible("findPanel"));
    EXPECT_FALSE(bed.visible("reshakeBtn"));
    shakeAndReveal();
    EXPECT_TRUE(bed.visible("findPanel"));
    EXPECT_NE(text("findText").find("角色girl2\n相距"), std::string::npos);
    // The find is saved once it is revealed, before any date is started. That is what lets the
    // screen show it again after leaving.
    EXPECT_EQ(bed.save().getShakeId("girl"), 2);
    EXPECT_EQ(text("costText"), "10 重摇");
    EXPECT_FALSE(bed.visible("shakeBtn"));  // detection stays off: shaking again changes nothing

    // Leaving and coming back shows the same find at the same distance.
    const std::string shown = text("findText");
    main.backEvent();
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(text("findText"), shown);
    ASSERT_TRUE(bed.tap("findPanel"));
    EXPECT_TRUE(bed.visible("roleIntro"));
    startCard();
    // Starting the date settles the find: character 2 joins the talk list, the shake count becomes
    // 1 and the stored find goes back to 0. The count and the date of this shake then set the
    // cooldown seen below.
    EXPECT_EQ(entered, std::vector<int>{2});
    EXPECT_EQ(bed.save().getTalkList("girl"), "1#2");
    EXPECT_EQ(bed.save().getShakeCounts("girl"), 1);
    EXPECT_EQ(bed.save().getShakeId("girl"), 0);

    // Ten minutes of cooldown now, and 9 diamonds to skip them.
    MainScene& again = openMain();
    EXPECT_FALSE(bed.visible("shakeBadge"));
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(text("countdownText"), "00:10:00后摇一摇发现新朋友");
    EXPECT_EQ(text("costText"), "9 立即摇");
    EXPECT_FALSE(bed.visible("shakeBtn"));
    // Half a second more than the ten minutes takes the countdown past its end. The open screen
    // must swap the label for the shake button by itself, without being reopened.
    bed.run(600.5);
    EXPECT_FALSE(bed.visible("countdownText"));
    EXPECT_TRUE(bed.visible("shakeBtn"));
    shakeAndReveal();
    // Character 2 is already dated, so the next find is 3.
    EXPECT_NE(text("findText").find("角色girl3"), std::string::npos);
    // The discover page under the sub-screen saw the cooldown end.
    again.backEvent();
    EXPECT_TRUE(bed.visible("shakeBadge"));
}

// The rows are shake count, seconds since the last shake and expected cost. Count 1 has a 600 s
// cooldown, so 60 s ago leaves 540 s and costs 9, the same as at its start. Count 8 with 3600 s
// gone still has 11 hours left, so its cooldown is twelve hours.
TEST_F(DiscoveryTest, SkipCostIsFixedAtOpeningAndAVideoTakesAnHourOffOnTheNextTick) {
    // Set before player() starts the game. Both tests that tap the shake screen's video button use
    // this pair.
    bed.onlineParams = {{"sp_switch", "1"}, {"sp_place_shake", "1"}};
    for (auto [count, ago, cost] : {std::tuple{1LL, 60LL, 9LL}, {4, 3000, 19}, {8, 3600, 119}}) {
        player(17, "1#2#3#4#5#6#7#8#9");
        // Read once, so that the stored dates and the later checks share one base.
        const long long now = bed.clock.nowSeconds();
        bed.save().setShakeCounts("girl", count);
        bed.save().setShakeDate("girl", now - ago);
        bed.save().setDiamondsNums(500);
        MainScene& main = openMain();
        ASSERT_TRUE(bed.tap("shakeEntry"));
        auto* shake = screen<ShakeLayer>(main);
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(shake->skipCost(), cost) << count;
        EXPECT_EQ(text("costText"), std::to_string(cost) + " 立即摇");
        if (count == 8) {
            // 11 hours left: a video takes exactly one off on the next tick; the cost stays.
            const std::string before = text("countdownText");
            EXPECT_EQ(before, "11:00:00后摇一摇发现新朋友");
            ASSERT_TRUE(bed.tap("videoBtn"));
            // The result call carries just a bool, so the kind of video asked for is kept in this
            // global from the tap on.
            EXPECT_EQ(bed.game->globals().vedioResultType, 6);
            bed.shell->listener()->AdvertResult(true);
            // The video changes neither the count nor the cooldown length: it moves the stored
            // shake date 3600 s back. The save changes at once, the label on its next tick:
            // 11:00:00 less one hour and one second is 09:59:59.
            EXPECT_EQ(bed.save().getShakeDate("girl"), now - ago - 3600);
            bed.run(1.0);
            EXPECT_EQ(text("countdownText"), "09:59:59后摇一摇发现新朋友");
            // The cost was worked out when the screen opened, so the hour taken off does not make
            // it cheaper.
            EXPECT_EQ(shake->skipCost(), 119);
            // The paid skip: the cost goes, the shake date is cleared and the screen waits.
            ASSERT_TRUE(bed.tap("reshakeBtn"));
            EXPECT_EQ(bed.save().getDiamondsNums(), 500 - 119);
            EXPECT_EQ(main.diamondsText(), "381");
            // A shake date of 0 means no cooldown, so the shake button comes straight back.
            EXPECT_EQ(bed.save().getShakeDate("girl"), 0);
            EXPECT_TRUE(bed.visible("shakeBtn"));
            main.backEvent();  // the page re-read the shake date: its badge is on
            EXPECT_TRUE(bed.visible("shakeBadge"));
        }
        bed.stop();
    }
}

// Ten seconds into a 600 s cooldown the skip costs 9, and the player has 5. The toast comes first
// and the shop follows within the second; nothing may be spent on the way.
TEST_F(DiscoveryTest, TooFewDiamondsToSkipOrReshakeLeadToTheShop) {
    player(17);
    bed.save().setShakeCounts("girl", 1);
    bed.save().setShakeDate("girl", bed.clock.nowSeconds() - 10);
    bed.save().setDiamondsNums(5);
    openMain();
    ASSERT_TRUE(bed.tap("shakeEntry"));
    ASSERT_TRUE(bed.tap("reshakeBtn"));
    EXPECT_TRUE(bed.visible("cardToast"));
    EXPECT_EQ(bed.save().getDiamondsNums(), 5);
    bed.run(1.0);
    // The running scene is read again rather than kept from openMain(), since going to the shop
    // may replace the main screen. Page 4 is the shop.
    auto* shop = dynamic_cast<MainScene*>(bed.director().runningScene());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->pageIndex(), 4);
    EXPECT_EQ(shop->shopSubPage(), 2);
}

// Both ways drop the pending find and return to waiting for a shake. The video is free and the
// paid one costs 10, so 15 diamonds end at 5 only if the video took nothing.
TEST_F(DiscoveryTest, ReshakeVideoAndPaidReshakeEachLeadToANewShake) {
    bed.onlineParams = {{"sp_switch", "1"}, {"sp_place_shake", "1"}};
    player(17);
    bed.save().setDiamondsNums(15);
    openMain();
    ASSERT_TRUE(bed.tap("shakeEntry"));
    shakeAndReveal();
    ASSERT_TRUE(bed.tap("videoBtn"));
    bed.shell->listener()->AdvertResult(true);
    // One frame lets the screen take in the video's result before it is checked.
    bed.run(1.0 / 60);
    EXPECT_FALSE(bed.visible("findPanel"));
    EXPECT_EQ(bed.save().getShakeId("girl"), 0);
    shakeAndReveal();
    ASSERT_TRUE(bed.tap("reshakeBtn"));
    EXPECT_EQ(bed.save().getDiamondsNums(), 5);
    EXPECT_EQ(bed.save().getShakeCounts("girl"), 0);  // no cooldown for a re-shake
    EXPECT_TRUE(bed.visible("shakeBtn"));
}

// The talk list holds character 1 and the nine finds 2 to 10, so nobody is left to find. No shake
// date is set, so the dark badge comes from the used-up finds and not from a cooldown.
TEST_F(DiscoveryTest, NineFindsSayNoOneNewAndDamagedFindsAreCleared) {
    player(17, "1#2#3#4#5#6#7#8#9#10");
    bed.save().setShakeCounts("girl", 9);
    bed.save().setShakeId("girl", 42);  // hand-edited: no such character
    openMain();
    EXPECT_FALSE(bed.visible("shakeBadge"));
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_TRUE(bed.visible("emptyText"));
    EXPECT_EQ(text("emptyText"), "暂时没有新的朋友出现~~");
    EXPECT_FALSE(bed.visible("shakeBtn"));
    EXPECT_FALSE(bed.visible("findPanel"));
    // The unknown id is logged while the screen is set up and reset to 0, so the screen falls back
    // to its empty text instead of showing a find panel.
    EXPECT_TRUE(bed.logged("[ShakeLayer:init]"));
    EXPECT_EQ(bed.save().getShakeId("girl"), 0);
}

// Each sample is reduced to the sum of its axes and compared with the last accepted one: change
// divided by elapsed seconds, times 100. A sample inside the 0.1 s gap is skipped and does not
// become the new base.
TEST_F(DiscoveryTest, PhonesShakeFromAccelerometerSamplesPastTheGate) {
    bed.platform = Platform::Android;
    player(17);
    MainScene& main = openMain();
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_FALSE(bed.visible("shakeBtn"));  // no button on a phone
    auto* shake = screen<ShakeLayer>(main);
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(bed.director().hasAccelerometerListener());
    // The first sample has nothing before it to be compared with; it only sets the base sum of 1.
    accelerometer(0, 0, 1);
    bed.run(0.05);
    accelerometer(5, 5, 5);  // hard, but within 0.1 s of the last accepted sample
    EXPECT_TRUE(shake->detecting());
    bed.run(0.1);
    // The base is still 1, not the 15 of the skipped sample. This one is too soft to count as a
    // shake, but it is accepted, so 1.5 becomes the base for the next.
    accelerometer(0, 0, 1.5);  // 0.15 s later, |1.5 - 1| / 0.15 × 100 ≈ 333: too soft
    EXPECT_TRUE(shake->detecting());
    bed.run(0.15);
    accelerometer(4, 0, 1);  // |5 - 1.5| / 0.15 × 100 ≈ 2333
    // An accepted shake ends detection and drops the listener at once, well before the panel
    // appears, so more shaking during the reveal has no effect.
    EXPECT_FALSE(shake->detecting());
    EXPECT_FALSE(bed.director().hasAccelerometerListener());
    bed.run(2.1);
    EXPECT_TRUE(bed.visible("findPanel"));
    main.backEvent();  // leaving turns detection off for good
    EXPECT_FALSE(bed.director().hasAccelerometerListener());
}

// The checks stand at 3.4, 3.6, 6.6, 9.1 and 12.2 s after opening, on either side of the reveals
// and of the scan's end at 12 s.
TEST_F(DiscoveryTest, AScanRevealsThreeInTurnAndStoresThemFromTheFirstReveal) {
    player(17);
    MainScene& main = openMain();
    EXPECT_TRUE(bed.visible("sweepBadge"));
    ASSERT_TRUE(bed.tap("sweepEntry"));
    EXPECT_EQ(main.titleText(), "扫一扫");
    EXPECT_TRUE(bed.visible("radar"));
    EXPECT_FALSE(bed.visible("rescanBtn"));
    bed.run(3.4);
    EXPECT_FALSE(bed.visible("find1"));
    EXPECT_EQ(bed.save().getSweepDate("girl"), 0);
    bed.run(0.2);  // 3.5 s: the first find, and the cooldown is stored
    EXPECT_TRUE(bed.visible("find1"));
    // Unlike the shake date, which is when the cooldown began, the sweep date is when it ends: the
    // first reveal plus 7200 s. Taking 7200 off gives back the moment of the reveal.
    const long long firstReveal = bed.save().getSweepDate("girl") - 7200;
    // The clock stands at 3.6 s and the reveal came at 3.5 s, hence the 0.1. The tolerance of 1
    // allows for the date being stored in whole seconds.
    EXPECT_NEAR(static_cast<double>(firstReveal), bed.clock.now() - 0.1, 1.0);
    auto* sweep = screen<SweepLayer>(main);
    ASSERT_NE(sweep, nullptr);
    const auto finds = sweep->finds();
    ASSERT_EQ(finds.size(), 3u);
    std::string stored;
    for (int id : finds) {
        // With no pool stored in the save, the draw comes from characters 11 to 18.
        EXPECT_GE(id, 11);
        EXPECT_LE(id, 18);
        stored += (stored.empty() ? "" : "#") + std::to_string(id);
    }
    // All three ids are stored in draw order, joined by "#", although only the first is on the
    // screen yet. Leaving now would not lose the other two.
    EXPECT_EQ(bed.save().getSweepChatIds("girl"), stored);
    bed.run(3.0);
    EXPECT_TRUE(bed.visible("find2"));
    EXPECT_FALSE(bed.visible("find3"));
    bed.run(2.5);
    EXPECT_TRUE(bed.visible("find3"));
    bed.run(3.1);  // the six turns end at 12 s
    EXPECT_FALSE(bed.visible("radar"));
    EXPECT_TRUE(bed.visible("rescanBtn"));
    // The cooldown has run since 3.5 s and it is now 12.2 s, so 8.7 s are gone: 7200 - 8.7 is 7191
    // whole seconds, or 01:59:51.
    EXPECT_EQ(text("countdownText"), "01:59:51\n重新扫");

    // Reopening during the cooldown shows the same finds in their slots.
    main.backEvent();
    ASSERT_TRUE(bed.tap("sweepEntry"));
    EXPECT_FALSE(bed.visible("radar"));
    EXPECT_TRUE(bed.visible("find1") && bed.visible("find2") && bed.visible("find3"));
    EXPECT_EQ(screen<SweepLayer>(main)->finds(), finds);

    // The paid scan replaces them by a new draw.
    bed.save().setDiamondsNums(25);
    ASSERT_TRUE(bed.tap("rescanBtn"));
    // The new scan costs 20. The sweep date returns to 0, the state of a scan that has not
    // revealed anyone yet.
    EXPECT_EQ(bed.save().getDiamondsNums(), 5);
    EXPECT_FALSE(bed.visible("find1"));
    EXPECT_TRUE(bed.visible("radar"));
    EXPECT_EQ(bed.save().getSweepDate("girl"), 0);
}

TEST_F(DiscoveryTest, LeavingBeforeTheFirstRevealStoresNothingAndTwoLeftAreShownInPoolOrder) {
    player(17);
    // A stored pool replaces the default one. It is deliberately not in ascending order, so the
    // check on finds() can tell pool order from sorted order.
    bed.save().setRemainSweepIds("girl", "16#12");
    MainScene& main = openMain();
    ASSERT_TRUE(bed.tap("sweepEntry"));
    // Half a second short of the first reveal at 3.5 s, so leaving must keep the scan free and
    // unrecorded.
    bed.run(3.0);
    main.backEvent();
    EXPECT_EQ(bed.save().getSweepDate("girl"), 0);
    EXPECT_EQ(bed.save().getSweepChatIds("girl"), "");
    ASSERT_TRUE(bed.tap("sweepEntry"));
    // The reopened screen starts a full scan from the beginning, and 12.1 s takes it past the end.
    // With two finds the third slot stays empty.
    bed.run(12.1);
    EXPECT_EQ(screen<SweepLayer>(main)->finds(), (std::vector<int>{16, 12}));
    EXPECT_EQ(bed.save().getSweepChatIds("girl"), "16#12");
    EXPECT_FALSE(bed.visible("find3"));
}

TEST_F(DiscoveryTest, UnlockingTheLastSweepFindEmptiesThePoolAndTheScreenSaysNoOneIsNear) {
    player(17);
    bed.save().setRemainSweepIds("girl", "14");
    bed.save().setDiamondsNums(150);
    openMain();
    ASSERT_TRUE(bed.tap("sweepEntry"));
    bed.run(3.6);
    ASSERT_TRUE(bed.tap("find1"));
    ASSERT_TRUE(bed.visible("roleIntro"));
    tapTwiceQuickly("startBtn");  // the second tap spends nothing more
    // One entry and one charge: unlocking costs 100, so 150 becomes 50 despite the double tap.
    EXPECT_EQ(entered, std::vector<int>{14});
    EXPECT_EQ(bed.save().getDiamondsNums(), 50);
    // A used-up pool is stored as the word "null". This keeps it apart from a player with no
    // stored pool, who draws from 11 to 18.
    EXPECT_EQ(bed.save().getRemainSweepIds("girl"), "null");
    EXPECT_EQ(bed.save().getTalkList("girl"), "1#14");

    // After the cooldown: no badge, and only the label.
    bed.clock.advance(7300);
    openMain();
    EXPECT_FALSE(bed.visible("sweepBadge"));
    ASSERT_TRUE(bed.tap("sweepEntry"));
    EXPECT_TRUE(bed.visible("emptyText"));
    EXPECT_EQ(text("emptyText"), "附近没人咯！");
    EXPECT_FALSE(bed.visible("rescanBtn"));
    EXPECT_FALSE(bed.visible("radar"));
}

TEST_F(DiscoveryTest, AFailedRowOpensTheCardWhoseCountdownEndsIntoAFreeRedate) {
    player(17, "1#2");
    bed.save().setLostList("girl", "2");
    // A failed date waits 120 minutes. Setting the failure that long ago, less two seconds, leaves
    // exactly 2 s on the card.
    bed.save().setCountDownByFailId("girl", 2, bed.clock.nowSeconds() - 120 * 60 + 2);
    bed.save().setDiamondsNums(100);
    openMain(1);
    ASSERT_TRUE(bed.tap("talkItem2"));
    auto* card = dynamic_cast<RoleIntro*>(bed.find("roleIntro"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mode(), discovery::CardMode::RedateNow);
    EXPECT_EQ(text("countdownText"), "00:00:02 后重约");
    EXPECT_TRUE(bed.visible("costText"));
    // Zero still counts as waiting: the label reads 00:00:00 and the card stays in the paid mode.
    // The change comes one second later, when the remainder drops below zero.
    bed.run(2.0);
    EXPECT_EQ(text("countdownText"), "00:00:00 后重约");
    EXPECT_EQ(card->mode(), discovery::CardMode::RedateNow);
    bed.run(1.0);  // the first negative remainder
    EXPECT_EQ(card->mode(), discovery::CardMode::Redate);
    EXPECT_FALSE(bed.visible("countdownText"));
    EXPECT_FALSE(bed.visible("costText"));
    startCard();
    EXPECT_EQ(entered, std::vector<int>{2});
    EXPECT_EQ(bed.save().getDiamondsNums(), 100);
    // The paid redate logs an event containing "ljcy", so none of the events may hold it when the
    // wait has run out.
    for (const auto& e : bed.analytics->events)
        EXPECT_EQ(e.find("ljcy"), std::string::npos) << e;
    EXPECT_EQ(bed.save().getLostList("girl"), "");
    EXPECT_EQ(bed.save().getProcessByNPC("girl", "process2").first, "1");
}

TEST_F(DiscoveryTest, ARedateNowSpendsTwentyOnceAndAVideoShortensTheCountdown) {
    bed.onlineParams = {{"sp_switch", "1"}, {"sp_place_fail", "1"}};
    player(17, "1#3");
    bed.save().setLostList("girl", "3");
    // A failure 60 s ago leaves 7200 - 60 = 7140 s, shown as 01:59:00. The video moves this stored
    // date back by 3600 s, and after one more second 3539 s remain: 00:58:59.
    const long long failed = bed.clock.nowSeconds() - 60;
    bed.save().setCountDownByFailId("girl", 3, failed);
    bed.save().setDiamondsNums(30);
    openMain(1);
    ASSERT_TRUE(bed.tap("talkItem3"));
    EXPECT_EQ(text("countdownText"), "01:59:00 后重约");
    EXPECT_TRUE(bed.visible("videoBtn"));
    bed.screenshot("card_redate_video.png");
    ASSERT_TRUE(bed.tap("videoBtn"));
    bed.shell->listener()->AdvertResult(true);
    bed.run(1.0);
    EXPECT_EQ(text("countdownText"), "00:58:59 后重约");
    EXPECT_EQ(bed.save().getCountDownByFailId("girl", 3), failed - 3600);
    tapTwiceQuickly("startBtn");
    EXPECT_EQ(entered, std::vector<int>{3});
    EXPECT_EQ(bed.save().getDiamondsNums(), 10);
    const auto& ev = bed.analytics->events;
    // The balance alone would not expose a second charge attempt, because the 10 left cannot pay
    // another 20. The single event shows that the second tap did nothing.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "diamond_consumebyljcy ljcy"), 1);
}

// The look-only card (the detail card's portrait): its button closes it and nothing is stored.
TEST_F(DiscoveryTest, AViewOnlyCardClosesOnItsButtonAndStoresNothing) {
    player(17, "1#2");
    bed.save().setDiamondsNums(100);
    MainScene& main = openMain(1);
    RoleIntro::open(*bed.game, main, 2, nullptr, discovery::CardMode::View);
    bed.run(0.1);
    EXPECT_FALSE(bed.visible("countdownText"));
    EXPECT_FALSE(bed.visible("costText"));
    EXPECT_FALSE(bed.visible("offerPanel"));
    bed.screenshot("card_view.png");
    // Counted after the card is open, so the comparison below covers just the tap on its button.
    const std::size_t events = bed.analytics->events.size();
    // The same button that starts a date on the other cards only closes the card in View mode.
    startCard();
    EXPECT_EQ(bed.find("roleIntro"), nullptr);
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(bed.save().getDiamondsNums(), 100);
    EXPECT_EQ(bed.analytics->events.size(), events);
}

TEST_F(DiscoveryTest, BadgesLightWithinAFrameAndAnswersAndPostsBothArriveOnTheMainScreen) {
    player(17, "1#2");
    const long long now = bed.clock.nowSeconds();
    // Both cooldowns are running: the shake date holds its start, so 600 s remain, and the sweep
    // date holds its end, two hours away.
    bed.save().setShakeCounts("girl", 1);
    bed.save().setShakeDate("girl", now);
    bed.save().setSweepDate("girl", now + 7200);
    MainScene& main = openMain();
    EXPECT_FALSE(bed.visible("shakeBadge"));
    EXPECT_FALSE(bed.visible("findBadge"));
    // A cooldown shortened elsewhere: the page sees the flag on its next frame.
    bed.save().setShakeDate("girl", now - 600);
    bed.game->globals().notifyChangeData = true;
    bed.run(1.0 / 60);
    EXPECT_TRUE(bed.visible("shakeBadge"));
    // The find badge sums up the others: it is dark while both are dark and lit as soon as shake
    // is ready, even with sweep still waiting.
    EXPECT_TRUE(bed.visible("findBadge"));
    EXPECT_FALSE(bed.visible("sweepBadge"));
    bed.save().setSweepDate("girl", now - 1);
    bed.game->globals().notifyChangeData = true;
    bed.run(1.0 / 60);
    EXPECT_TRUE(bed.visible("sweepBadge"));

    // A circle post of girl 1 and girl 2's answer fall due in the same second.
    bed.save().setProcessByNPC("girl", "process2", 2);
    bed.save().setCurIndexByNPC("girl", "curIndex2", 3);
    // The two calls differ in their last argument: the 1 for girl1 ends as a circle post, the 0
    // for girl2 as an answer. Both arrive while the main screen is showing, with no conversation
    // open.
    bed.app().addTableBycharId("girl1", 1, 1);
    bed.app().addTableBycharId("girl2", 1, 0);
    bed.run(2.0);
    EXPECT_EQ(bed.save().getCircleRecord("girl"), "1-1");
    EXPECT_EQ(bed.save().getProcessByNPC("girl", "process2").first, "1#2#3");
    EXPECT_TRUE(bed.visible("newPostIcon"));
    EXPECT_EQ(bed.save().getNewFriendSmsId("girl"), 1);
    // Opening the circle clears the mark.
    ASSERT_TRUE(bed.tap("circleEntry"));
    EXPECT_FALSE(bed.visible("newPostIcon"));
    EXPECT_EQ(bed.save().getNewFriendSmsId("girl"), 0);
    (void)main;
}

}  // namespace
}  // namespace hl::test
