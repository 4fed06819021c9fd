// The shop page of the main screen: its three sub-pages, the SMS exchange against the running
// refill, the achievement rows with their claims and badges, on a headless engine.
#include <gtest/gtest.h>

#include "app/ShellCallbacks.h"
#include "app/items/AchievementItem.h"
#include "app/layers/ShopAchievementLayer.h"
#include "app/layers/ShopLayer.h"
#include "app/layers/SmsCounter.h"
#include "app/scenes/MainScene.h"
#include "engine/node/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// GoogleTest builds a new fixture, and so a new bed with its own save and clock, for each test. A
// test calls player(), adjusts the save, then calls openShop(), because the screen sorts its rows
// and starts its refill from what the save holds at that moment. The text and row helpers look
// nodes up by name, so renaming a node breaks them at run time, not at compile time.
class ShopScreensTest : public ::testing::Test {
  protected:
    void SetUp() override { bed.loadSpriteSheets(); }
    // A returning player of the girl cast past the tutorial, with the free-diamonds cards on
    // or off.
    void player(bool videoCards = false) {
        const char* on = videoCards ? "1" : "0";
        // The parameters are in place before startReturning() starts the game. The freezs switch
        // goes with the card at the head of the achievement list, the buyzs switch with the card
        // on the diamond page.
        bed.onlineParams = {{"review_version", "desktop"},
                            {"sp_switch", "1"},
                            {"sp_place_freezs", on},
                            {"sp_place_buyzs", on}};
        bed.startReturning();
        bed.save().setTalkList("girl", "1");
        // At 17 the remaining tutorial step waits for a friend profile to open, which no test here
        // does, so no overlay covers the shop's buttons.
        bed.save().setGuideType(17);
    }
    // Enters the main screen on page 4, the shop, with code choosing the sub-page: 2 diamonds, 3
    // SMS, 4 achievements. Needs player() first. The checks use EXPECT because a fatal ASSERT
    // compiles only in a function returning void.
    MainScene& openShop(int code) {
        bed.app().enterScene("MainScene", {4, code});
        bed.run(0.5);  // the sub-page has turned
        auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
        EXPECT_NE(main, nullptr);
        return *main;
    }
    static ShopLayer& shop(MainScene& main) {
        auto* layer = dynamic_cast<ShopLayer*>(main.pageContent(4));
        EXPECT_NE(layer, nullptr);
        return *layer;
    }
    // A missing node, or one that is not a label, yields a placeholder with its name, so the
    // failed comparison tells which lookup went wrong.
    std::string text(const std::string& name) {
        auto* label = dynamic_cast<Label*>(bed.findAny(name));
        return label ? label->getString() : "<no " + name + ">";
    }
    // Searches inside the one row, because part names such as taskText repeat from row to row.
    std::string rowText(int id, const std::string& part) {
        Node* row = bed.findAny("achItem" + std::to_string(id));
        auto* label = row ? row->findByName<Label>(part) : nullptr;
        return label ? label->getString() : "<no " + part + ">";
    }
    // A missing button also reads as false, so only a true result proves that the button exists.
    bool claimEnabled(int id) {
        auto* b = dynamic_cast<Button*>(bed.findAny("receiveBtn" + std::to_string(id)));
        return b && b->isEnabled();
    }
    // Names from top to bottom. A missing list gives an empty vector, so callers that use front()
    // rely on the list being there.
    std::vector<std::string> listOrder() {
        auto* list = dynamic_cast<ListView*>(bed.findAny("achList"));
        std::vector<std::string> names;
        if (list)
            for (const auto& item : list->getItems())
                names.push_back(item->getName());
        return names;
    }
    // Counts over the whole test, not since the last check, so a second request shows as 2.
    int videoRequests() const {
        int n = 0;
        for (const auto& call : bed.shell->calls)
            n += call == "playSimulatedVideo";
        return n;
    }

    GameSceneBed bed;
};

TEST_F(ShopScreensTest, ExchangeDuringARunningRefillKeepsTheClockAndTheNextTickAddsOne) {
    player();
    bed.save().setDiamondsNums(40);
    bed.save().setSmsNums(30);
    // With 590 s already elapsed, the refill is still pending after the half second in openShop()
    // and falls due within the 10 s run further down.
    bed.save().setSmsSaveDate(bed.clock.nowSeconds() - 590);
    MainScene& main = openShop(3);
    // Read after the shop has opened, so the later comparison covers the exchange alone.
    const std::string clock = bed.save().getSmsSaveDate();
    // Card 1 trades 20 diamonds for 10 messages: 40 becomes 20 and 30 becomes 40. The count is
    // still under 50, so the refill has to go on with its old start time.
    ASSERT_TRUE(bed.tap("smsCard1"));
    EXPECT_EQ(text("smsText"), "40/50");
    EXPECT_EQ(main.diamondsText(), "20");
    EXPECT_EQ(main.diamondsNums(), 20);
    EXPECT_EQ(text("shopToastText"), "已兑换10条短信");
    EXPECT_EQ(bed.save().getSmsSaveDate(), clock);
    ASSERT_TRUE(bed.tap("smsCard1"));  // within the second: the shared guard drops it
    EXPECT_EQ(bed.save().getSmsNums(), 40);
    EXPECT_EQ(bed.save().getDiamondsNums(), 20);
    bed.run(10);
    EXPECT_EQ(main.smsCounter().shownCount(), 41) << "not 31: the refill read the exchange";
    EXPECT_TRUE(main.smsCounter().refillRunning());
}

TEST_F(ShopScreensTest, ExchangeFillingTheCountStopsTheRefillAndTooFewDiamondsChangeNothing) {
    player();
    bed.save().setDiamondsNums(155);
    bed.save().setSmsNums(45);
    bed.save().setSmsSaveDate(bed.clock.nowSeconds() - 100);
    MainScene& main = openShop(3);
    // Card 2 trades 100 diamonds for 55 messages: 155 becomes 55 and 45 becomes 100. An exchange
    // may pass the limit of 50, which bounds only the refill, and the empty date marks that no
    // refill is running.
    ASSERT_TRUE(bed.tap("smsCard2"));
    EXPECT_EQ(text("smsText"), "100/50");
    EXPECT_EQ(bed.save().getSmsSaveDate(), "");
    // Gives the counter time to notice the full count, and also outlasts the one-second tap guard,
    // so the next card is refused for its price and not dropped as a repeat.
    bed.run(1.5);
    EXPECT_FALSE(main.smsCounter().refillRunning());
    EXPECT_EQ(main.smsCounter().shownCount(), 100);

    ASSERT_TRUE(bed.tap("smsCard3"));  // 55 diamonds for a 200 card
    EXPECT_EQ(text("shopToastText"), "不够钻石兑换");
    EXPECT_EQ(bed.save().getDiamondsNums(), 55);
    EXPECT_EQ(bed.save().getSmsNums(), 100);
    EXPECT_EQ(main.diamondsText(), "55");
}

// A full disk: a claim or an exchange is one write of the store, so a refused write leaves the
// tier, the diamonds and the SMS as they were, and the player sees the save dialog.
TEST_F(ShopScreensTest, WithTheStoreFailingAClaimAndAnExchangeChangeNothing) {
    player();
    std::vector<std::string> dialogs;
    bed.save().setDiamondsNums(40);
    bed.save().setSmsNums(30);
    bed.save().setAchNumByName("friend", 1);
    MainScene& main = openShop(4);
    bed.game->globals().showDialogFn = [&](const std::string& t) { dialogs.push_back(t); };
    bed.failing.failing = true;
    bed.failing.onlyKey = "diamondsnums";  // the level's write goes through, the diamonds' not
    ASSERT_TRUE(bed.tap("receiveBtn1"));
    // Only the diamonds key is set to fail, yet the level reads 0 as well: a tier must never be
    // kept without its payment, or the player could not claim it again.
    EXPECT_EQ(bed.save().getAchLevelByName("friend"), 0);
    EXPECT_EQ(bed.save().getDiamondsNums(), 40);
    EXPECT_TRUE(claimEnabled(1)) << "still claimable";
    EXPECT_TRUE(bed.visible("achBadge"));
    // The bonus is reported only for a claim that was stored.
    EXPECT_TRUE(bed.analytics->bonuses.empty());
    EXPECT_EQ(dialogs.size(), 1u);

    // Now the message count is the key that fails, and the diamonds, whose own key would be
    // accepted, must still not be spent.
    bed.failing.onlyKey = "smsnums";
    shop(main).gotoPage(3);
    bed.run(1.1);  // the sub-page has turned, the shared tap guard is over
    ASSERT_TRUE(bed.tap("smsCard1"));
    EXPECT_EQ(bed.save().getDiamondsNums(), 40);
    EXPECT_EQ(bed.save().getSmsNums(), 30);
    EXPECT_EQ(main.diamondsText(), "40");
    EXPECT_EQ(dialogs.size(), 2u);

    bed.failing.failing = false;
    // Puts the next tap outside the guarded second, so the exchange depends on the store alone.
    bed.run(1.1);
    ASSERT_TRUE(bed.tap("smsCard1"));
    EXPECT_EQ(bed.save().getSmsNums(), 40);
    EXPECT_EQ(bed.save().getDiamondsNums(), 20);
}

TEST_F(ShopScreensTest, EveryEntryLandsOnItsSubPageAndTouchesAreCounted) {
    player();
    MainScene& main = openShop(4);
    EXPECT_EQ(shop(main).currentCode(), 4);
    EXPECT_TRUE(bed.visible("achList"));
    EXPECT_FALSE(bed.visible("smsList"));
    // The main screen's own shortcuts, this call and the diamond button, switch the sub-page
    // without logging a sub-tab event.
    main.pushSmsAdLayer();
    bed.run(0.4);
    EXPECT_TRUE(bed.visible("smsCard1"));
    ASSERT_TRUE(bed.tap("diamondBtn"));
    bed.run(0.4);
    EXPECT_EQ(shop(main).currentCode(), 2);
    EXPECT_FLOAT_EQ(bed.findAny("i_select")->getPositionX(),
                    bed.findAny("subTab2")->getPositionX());
    EXPECT_TRUE(bed.visible("diaEmpty")) << "sp_place_buyzs 0: nothing to offer";
    EXPECT_EQ(bed.findAny("diamondCard"), nullptr);
    EXPECT_TRUE(bed.analytics->events.empty()) << "entries are not sub-tab touches";

    ASSERT_TRUE(bed.tap("subTab3"));
    bed.run(0.4);
    EXPECT_EQ(shop(main).currentCode(), 3);
    EXPECT_FLOAT_EQ(bed.findAny("i_select")->getPositionX(),
                    bed.findAny("subTab3")->getPositionX());
    ASSERT_TRUE(bed.tap("subTab4"));
    ASSERT_EQ(bed.analytics->events.size(), 2u);
    EXPECT_EQ(bed.analytics->events[0], "in_dx in_dx");
    EXPECT_EQ(bed.analytics->events[1], "in_mf in_mf");

    // The sub-page left behind was 4, so landing on 2 shows that the shop tab does not restore the
    // last one.
    ASSERT_TRUE(bed.tap("tab1"));
    ASSERT_TRUE(bed.tap("tab4"));  // the shop tab: the first sub-page
    bed.run(0.4);
    EXPECT_EQ(shop(main).currentCode(), 2);
    // A code without a sub-page is ignored and the current one stays.
    shop(main).gotoPage(9);
    EXPECT_EQ(shop(main).currentCode(), 2);
}

TEST_F(ShopScreensTest, ClaimsPayOneTierAtATimeAndTheBadgesFollow) {
    player();
    bed.save().setDiamondsNums(20);
    bed.save().setAchNumByName("sendsms", 60);
    bed.save().setAchNumByName("good", 5);
    MainScene& main = openShop(4);
    // Rows with a claimable tier come first, here 2 (sendsms) and 4 (good), and the others follow,
    // each group in id order.
    EXPECT_EQ(listOrder(), (std::vector<std::string>{"achItem2", "achItem4", "achItem1", "achItem3",
                                                     "achItem5", "achItem6", "achItem7"}));
    EXPECT_TRUE(bed.visible("shopBadge"));
    EXPECT_TRUE(bed.visible("achBadge"));
    EXPECT_FALSE(claimEnabled(1));
    EXPECT_EQ(rowText(1, "taskText"), "拥有密友数 0/1");

    ASSERT_TRUE(bed.tap("receiveBtn2"));
    EXPECT_EQ(bed.kv.get("sendsmslevel").value_or(""), "1");
    EXPECT_EQ(bed.save().getDiamondsNums(), 25);
    EXPECT_TRUE(claimEnabled(2)) << "tier 2 needs 50: claimable at once";
    EXPECT_EQ(rowText(2, "tierTitle"), "停不下来");
    EXPECT_EQ(rowText(2, "rewardText"), "x5");
    EXPECT_TRUE(bed.visible("diamondGain"));
    // No time is run between the claims, so unlike the exchange cards they are not held back by
    // the one-second guard. 60 messages cover the tier at 50 but not the one at 200.
    ASSERT_TRUE(bed.tap("receiveBtn2"));
    EXPECT_FALSE(claimEnabled(2));
    EXPECT_EQ(rowText(2, "taskText"), "发送短信数 60/200");
    ASSERT_TRUE(bed.tap("receiveBtn4"));
    EXPECT_FALSE(bed.visible("shopBadge")) << "nothing claimable is left";
    EXPECT_FALSE(bed.visible("achBadge"));
    EXPECT_EQ(bed.analytics->bonuses, (std::vector<std::string>{"5 3", "5 3", "5 3"}));
    bed.run(3);
    // Three claims of 5 on top of 20 make 35.
    EXPECT_EQ(main.diamondsText(), "35");
    EXPECT_EQ(listOrder().front(), "achItem2") << "the order stays until the next main screen";
    AchievementItem* row2 = shop(main).achLayer().item(2);
    // level() is the zero-based index of the tier on show: after two claims it is 2, the third
    // tier, which pays 10.
    EXPECT_EQ(row2->level(), 2);
    EXPECT_EQ(row2->gNum(), 10);
}

TEST_F(ShopScreensTest, AnotherClaimMakesTheDiamondAchievementClaimable) {
    player();
    bed.save().setDiamondsNums(495);
    bed.save().setAchLevelByName("diamond", 1);
    bed.save().setAchNumByName("friend", 1);
    openShop(4);
    EXPECT_FALSE(claimEnabled(7));
    // Pays 5 and lifts 495 to 500, exactly the second diamond tier. Row 7 has to be refreshed by a
    // claim made in another row, and the badges must stay lit for it.
    ASSERT_TRUE(bed.tap("receiveBtn1"));
    EXPECT_TRUE(claimEnabled(7));
    EXPECT_EQ(rowText(7, "taskText"), "拥有钻石数 500/500");
    EXPECT_TRUE(bed.visible("shopBadge"));
    EXPECT_TRUE(bed.visible("achBadge"));
    // Row 7 was not claimable when the list was sorted, so it sits at the end and is scrolled into
    // reach before the tap.
    dynamic_cast<ListView*>(bed.findAny("achList"))->jumpToBottom();
    ASSERT_TRUE(bed.tap("receiveBtn7"));
    EXPECT_EQ(bed.save().getDiamondsNums(), 505);
    // 505 diamonds do not reach the third tier, so nothing is left to claim.
    EXPECT_FALSE(bed.visible("shopBadge"));
}

TEST_F(ShopScreensTest, ThreeTiersClaimedShowThreeRedHeartsAndTheLastTier) {
    player();
    bed.save().setAchNumByName("rejected", 60);
    bed.save().setAchLevelByName("rejected", 3);
    MainScene& main = openShop(4);
    AchievementItem* row = shop(main).achLayer().item(6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(rowText(6, "tierTitle"), "注孤生");
    EXPECT_EQ(rowText(6, "rewardText"), "x10");
    EXPECT_FALSE(claimEnabled(6));
    // The index stops at 2 although three tiers are stored as claimed, so the row keeps showing
    // the last tier with its button disabled.
    EXPECT_EQ(row->level(), 2);
    for (int i = 1; i <= 3; ++i) {
        auto* heart = row->findByName<Sprite>("heart" + std::to_string(i));
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->getSpriteFrame(), bed.engine().spriteFrames().find("redheart.png"));
    }
}

TEST_F(ShopScreensTest, FreeDiamondCardsAskForOneVideoPerGuardedSecond) {
    player(true);
    MainScene& main = openShop(4);
    EXPECT_EQ(listOrder().front(), "freeCard");
    // The free card plus the seven achievement rows.
    EXPECT_EQ(listOrder().size(), 8u);
    ASSERT_TRUE(bed.tap("freeCard"));
    // The tap reaches the card, so tap() returns true, but the guard drops the action and the
    // request count stays at 1.
    ASSERT_TRUE(bed.tap("freeCard"));
    EXPECT_EQ(videoRequests(), 1);
    // The result type records which card asked: 3 for the one in the achievement list, 4 for the
    // one on the diamond page.
    EXPECT_EQ(bed.game->globals().vedioResultType, 3);
    EXPECT_EQ(bed.analytics->events.back(), "video_freezs video_click_freezs");
    bed.game->shellCallbacks().AdvertResult(true);
    EXPECT_EQ(bed.save().getDiamondsNums(), 25);

    bed.run(1);  // the guard has cleared
    main.pushDiamondsAdLayer();
    bed.run(0.4);
    EXPECT_FALSE(bed.visible("diaEmpty"));
    ASSERT_TRUE(bed.tap("diamondCard"));
    EXPECT_EQ(videoRequests(), 2);
    EXPECT_EQ(bed.game->globals().vedioResultType, 4);
    EXPECT_EQ(bed.analytics->events.back(), "video_buyzs video_click_buyzs");
    EXPECT_FALSE(bed.tap("smsCard1")) << "the SMS page is hidden";
    // 0.2 s here and 0.4 s after the sub-tab put the SMS tap about 0.6 s after the video card. The
    // sub-tab itself still responds, while the exchange is dropped, so the video and SMS cards
    // share one guard.
    bed.run(0.2);
    ASSERT_TRUE(bed.tap("subTab3"));
    bed.run(0.4);
    ASSERT_TRUE(bed.tap("smsCard1"));  // within a second of the card: guarded
    EXPECT_EQ(bed.save().getSmsNums(), 50);
}

}  // namespace
}  // namespace hl::test
