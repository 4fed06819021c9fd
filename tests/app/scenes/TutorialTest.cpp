// The tutorial's overlays and its chain over the real screens, on a headless engine: the steps
// shown at each moment, the guide type saved on show or on tap, the failure branch, the seams the
// friend circle, friend profile and gift box report to, and the holes over their controls.
#include <gtest/gtest.h>

#include "app/items/TalkItem.h"
#include "app/layers/ClippingLayer.h"
#include "app/layers/GuideLayer.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "engine/node/Scene.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

class TutorialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& sheet : LoadingScene::spriteSheets())
            bed.engine().spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        for (const char* sex : {"girl", "boy"}) {
            const std::string ui = std::string("img/ui_") + sex;
            bed.engine().spriteFrames().addSpriteFrames(ui + ".plist", ui + ".png");
        }
        bed.tutorial = true;
    }
    // A player who has logged in once, at guide type `guide`.
    void player(long long guide, const std::string& sex = "girl") {
        bed.start();
        bed.save().setFirstLogin(false);
        bed.save().setRoleSex(sex);
        bed.save().setTalkList(sex, "1");
        bed.save().setGuideType(guide);
    }
    MainScene& openMain(int page = 1) {
        bed.app().enterScene("MainScene", {page});
        bed.run(1.0 / 60);
        return *dynamic_cast<MainScene*>(bed.director().runningScene());
    }
    GameScene& openConversation(int id) {
        bed.open(id, id == 1);
        return *dynamic_cast<GameScene*>(bed.director().runningScene());
    }
    GuideLayer* step(int n) {
        return dynamic_cast<GuideLayer*>(bed.find("guideStep" + std::to_string(n)));
    }
    // Waits for the step's hole and taps its middle.
    void tapStep(int n) {
        bed.run(guide::step(n).delay + 0.3);
        GuideLayer* layer = step(n);
        ASSERT_NE(layer, nullptr) << "step " << n;
        const guide::Hole h = layer->hole();
        bed.tapAt(h.x + h.width / 2, h.y + h.height / 2);
    }
    // The hole of the shown step lies over the control: its centre is inside the control.
    void expectHoleOver(int n, Node* control) {
        GuideLayer* layer = step(n);
        ASSERT_NE(layer, nullptr) << "step " << n;
        ASSERT_NE(control, nullptr) << "step " << n;
        ASSERT_TRUE(layer->holeShown()) << "step " << n;
        const guide::Hole h = layer->hole();
        EXPECT_TRUE(
            control->getWorldBoundingBox().contains({h.x + h.width / 2, h.y + h.height / 2}))
            << "step " << n << " misses " << control->getName();
    }
    long long stored() { return bed.save().getGuideType(); }

    GameSceneBed bed;
};

// ---- the overlays -----------------------------------------------------------------------

TEST_F(TutorialTest, AGuideStepTakesOnlyTapsInsideItsHoleOnceTheHoleIsCut) {
    struct Case {
        int step;
        float extraHeight;
        Vec2 inside, outside;
        bool removable;
    };
    const Case cases[] = {
        {1, 0, {320, 933}, {320, 600}, true},
        {1, 100, {320, 1033}, {320, 933}, true},  // the hole moves up with the extra height
        {10, 100, {315, 468}, {315, 300}, true},  // by half of it for the shake result
        {30, 0, {10, 10}, {}, true},              // the whole screen is the hole
        {9, 0, {320, 568}, {}, false},            // no hole, no tap
        {0, 0, {320, 568}, {}, false},            // the outcome's blocker
        {77, 0, {320, 568}, {}, true},            // an unknown step: any tap frees the player
    };
    bed.start();
    for (const Case& c : cases) {
        auto scene = Scene::create();
        bed.director().present(scene, {});
        bed.run(1.0 / 60);
        int taps = 0;
        auto layer = GuideLayer::show(*scene, c.step, c.extraHeight, [&taps] { ++taps; });
        bed.tapAt(c.inside.x, c.inside.y);  // before the delay: nothing
        EXPECT_EQ(taps, 0) << c.step;
        bed.run(guide::step(c.step).delay + 0.3);
        if (c.outside.x > 0) bed.tapAt(c.outside.x, c.outside.y);
        EXPECT_EQ(taps, 0) << c.step;
        EXPECT_NE(layer->getParent(), nullptr) << c.step;
        bed.tapAt(c.inside.x, c.inside.y);
        EXPECT_EQ(taps, c.removable ? 1 : 0) << c.step;
        EXPECT_EQ(layer->getParent() == nullptr, c.removable) << c.step;
    }
}

TEST_F(TutorialTest, AGuideStepDarkensAfterItsDelayAndItsHandPulses) {
    bed.start();
    auto scene = Scene::create();
    bed.director().present(scene, {});
    bed.run(1.0 / 60);
    auto layer = GuideLayer::show(*scene, 21, 0);  // delay 3 s, darkness 180
    Node* dark = layer->findByName("guideDark");
    Node* hand = layer->findByName("guideHand");
    bed.run(2.9);
    EXPECT_EQ(dark->getOpacity(), 0);
    EXPECT_FALSE(hand->isVisible());
    bed.run(0.4);
    EXPECT_EQ(dark->getOpacity(), 180);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(layer->findByName("guideText")->text(),
              "还在焦急等待Ta的消息，点击秒回选项让Ta秒回你~");
    float biggest = 0;
    for (int i = 0; i < 40; ++i) {
        bed.run(1.0 / 60);
        biggest = std::max(biggest, hand->getScale());
    }
    EXPECT_NEAR(biggest, 1.3f, 0.02f);
    // Steps without a hint hide the figure; step 20's hint keeps its space and its quotes.
    EXPECT_EQ(guide::step(20).hint,
              std::string(" 不确定哪句是Ta喜欢的话，点击”去错“去掉扣分选项吧"));
    auto handOnly = GuideLayer::show(*scene, 34, 0);
    bed.run(4.3);
    EXPECT_FALSE(handOnly->findByName("guideFigure")->isVisible());
    EXPECT_TRUE(handOnly->findByName("guideHand")->isVisible());
}

TEST_F(TutorialTest, SpotlightModesKeepTheirTimingAndTaps) {
    bed.start();
    const ClippingLayer::Places places{{60, 1000}, {320, 505}, 1136};
    struct Case {
        int mode;
        double countsAfter;  // seconds until taps count
        bool outsideRemoves;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 3.3, false}, Case{3, 2.1, true}}) {
        auto scene = Scene::create();
        bed.director().present(scene, {});
        bed.run(1.0 / 60);
        int taps = 0;
        auto layer = ClippingLayer::show(*scene, c.mode, places, [&taps] { ++taps; });
        EXPECT_EQ(layer->findByName("clipHoleA") != nullptr, c.mode != 2) << c.mode;
        EXPECT_EQ(layer->findByName("clipHoleB") != nullptr, c.mode != 3) << c.mode;
        if (c.countsAfter > 0) {
            bed.run(c.countsAfter - 0.1);
            bed.tapAt(320, 505);
            EXPECT_EQ(taps, 0) << c.mode;
            bed.run(0.2);
        } else {
            bed.run(1.0 / 60);
        }
        EXPECT_TRUE(layer->counting()) << c.mode;
        bed.tapAt(320, 700);
        EXPECT_EQ(taps, c.outsideRemoves ? 1 : 0) << c.mode;
        if (!c.outsideRemoves) {
            EXPECT_TRUE(layer->findByName("prompt2")->isVisible());
            bed.tapAt(320, 505);  // inside the toggle bar
            EXPECT_EQ(taps, 1);
        }
        EXPECT_EQ(layer->getParent(), nullptr) << c.mode;
    }
}

// ---- the chain on the screens -----------------------------------------------------------

TEST_F(TutorialTest, AFreshPlayerIsLedFromTheFirstRowIntoTheFirstConversation) {
    player(1);
    MainScene& main = openMain();
    EXPECT_EQ(stored(), 2);  // saved before the player taps anything
    bed.run(0.6);
    expectHoleOver(1, main.talklayer()->itemlists().front().get());
    tapStep(1);
    ASSERT_TRUE(bed.visible("roleIntro"));
    bed.run(0.6);
    expectHoleOver(11, bed.find("startBtn"));
    tapStep(11);
    bed.run(0.3);
    auto* game = dynamic_cast<GameScene*>(bed.director().runningScene());
    ASSERT_NE(game, nullptr);

    // The girl partner's voice message: 3 is saved when it is tapped.
    bed.run(0.6);
    expectHoleOver(2, bed.find("voiceBtn"));
    EXPECT_EQ(stored(), 2);
    tapStep(2);
    EXPECT_EQ(stored(), 3);
    bed.run(3.4);
    ASSERT_TRUE(bed.visible("clippingLayer"));
    EXPECT_TRUE(bed.find("clipHoleB")->getWorldBoundingBox().contains(game->toggleBarCentre()));
    ASSERT_TRUE(bed.tap("clipHoleB"));
    EXPECT_TRUE(game->panelOpen());
    bed.run(0.3);

    // The first mood effect: the heart's spotlight, 4 saved.
    ASSERT_TRUE(bed.tap("optionBtn1"));
    EXPECT_EQ(stored(), 3);
    bed.run(1.5);
    EXPECT_EQ(stored(), 4);
    ASSERT_TRUE(bed.visible("clippingLayer"));
    EXPECT_TRUE(bed.find("clipHoleA")->getWorldBoundingBox().contains(game->heartCentre()));
    bed.run(1.5);
    bed.tapAt(320, 600);  // taps count a second after its prompt shows
    EXPECT_TRUE(bed.visible("clippingLayer"));
    bed.run(0.5);
    bed.tapAt(320, 600);
    EXPECT_FALSE(bed.visible("clippingLayer"));
}

TEST_F(TutorialTest, ABoyPartnerGetsTheToggleBarSpotlightAtOnce) {
    player(2, "boy");
    openConversation(1);
    EXPECT_FALSE(bed.visible("guideStep2"));
    EXPECT_TRUE(bed.visible("clippingLayer"));
    EXPECT_EQ(stored(), 3);
}

TEST_F(TutorialTest, TheFailedFirstDateLeadsThroughTheRedateSteps) {
    player(100);
    MainScene& main = openMain();
    EXPECT_EQ(stored(), 101);
    bed.run(0.6);
    expectHoleOver(101, main.talklayer()->itemlists().front().get());
    // The discover page stays locked meanwhile (the main screen's position is above 100).
    EXPECT_GT(main.guideId(), 100);
    tapStep(101);
    EXPECT_EQ(stored(), 102);
    bed.run(0.6);
    expectHoleOver(11, bed.find("startBtn"));
    tapStep(11);
    bed.run(0.3);
    EXPECT_NE(dynamic_cast<GameScene*>(bed.director().runningScene()), nullptr);
    EXPECT_EQ(bed.save().getCurIndexByNPC("girl", "curIndex1"), 1);

    // A restart at 102 shows nothing on the main screen (the success screen will save 5), and
    // the discover page's entries stay locked until then.
    bed.restart();
    MainScene& again = openMain(3);
    bed.run(1);
    EXPECT_FALSE(bed.visible("guideStep101"));
    EXPECT_FALSE(bed.visible("guideStep11"));
    for (const char* entry : {"circleEntry", "shakeEntry", "sweepEntry"}) {
        ASSERT_TRUE(bed.tap(entry));
        EXPECT_EQ(again.curLayer(), nullptr) << entry;
        EXPECT_TRUE(bed.visible("toast")) << entry;
        bed.run(1.5);
    }
}

// A type saved when its step was shown skips the rest of that sequence after a restart; the
// next screen that checks the new value takes over.
TEST_F(TutorialTest, ARestartAfterAShownStepResumesAtTheNextScreen) {
    player(1);
    openMain();
    EXPECT_EQ(stored(), 2);
    bed.restart();
    openMain();
    bed.run(1);
    EXPECT_EQ(bed.findAny("guideStep1"), nullptr);
    openConversation(1);
    bed.run(0.6);
    EXPECT_NE(step(2), nullptr);

    // The shake step was shown (11): the reopened shake screen shows no step 9, and its next
    // find is pointed at.
    bed.restart();
    bed.save().setGuideType(10);
    openMain(3);
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(stored(), 11);
    bed.restart();
    MainScene& main = openMain(3);
    EXPECT_EQ(main.guideId(), 11);
    ASSERT_TRUE(bed.tap("shakeEntry"));
    bed.run(0.6);
    EXPECT_EQ(bed.findAny("guideStep9"), nullptr);
    ASSERT_TRUE(bed.tap("shakeBtn"));
    bed.run(2.1);
    EXPECT_EQ(stored(), 12);
    bed.run(0.6);
    expectHoleOver(10, bed.find("findPanel"));
}

TEST_F(TutorialTest, TheRewardsTourEndsOnTheFirstClaimAndTurnsToTheCircle) {
    player(5);
    bed.save().setAchNumByName("friend", 1);  // the first date made a friend
    MainScene& main = openMain(2);
    EXPECT_EQ(stored(), 6);
    bed.run(0.6);
    expectHoleOver(4, bed.find("tab4"));
    tapStep(4);
    EXPECT_EQ(main.pageIndex(), 4);
    EXPECT_EQ(stored(), 7);
    bed.run(0.6);
    expectHoleOver(5, bed.find("subTab4"));
    tapStep(5);
    EXPECT_EQ(stored(), 8);
    bed.run(0.8);
    expectHoleOver(6, bed.find("receiveBtn1"));
    const long long before = bed.save().getDiamondsNums();
    tapStep(6);
    EXPECT_GT(bed.save().getDiamondsNums(), before);
    EXPECT_EQ(stored(), 9);
    EXPECT_EQ(main.guideId(), 9);
    bed.run(0.6);
    expectHoleOver(7, bed.find("tab3"));
    tapStep(7);
    EXPECT_EQ(main.pageIndex(), 3);
    EXPECT_EQ(stored(), 10);
    bed.run(0.6);
    expectHoleOver(1001, bed.find("circleEntry"));
    tapStep(1001);
    EXPECT_EQ(main.titleText(), "朋友圈");

    // The friend profile's chat button at 6 offers the tour again.
    bed.save().setGuideType(6);
    main.reachTutorial(TutorialMoment::ProfileChatTapped);
    EXPECT_EQ(stored(), 5);
}

TEST_F(TutorialTest, TheShakeStepGoesWithTheShakeAndTheFindLeadsToTheNextDate) {
    player(10);
    MainScene& main = openMain(3);
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(stored(), 11);
    bed.run(0.6);
    ASSERT_TRUE(bed.visible("guideStep9"));
    bed.tapAt(320, 300);  // no tap removes it
    EXPECT_TRUE(bed.visible("guideStep9"));
    ASSERT_TRUE(bed.tap("shakeBtn"));  // the desktop's button stays usable under it
    EXPECT_FALSE(bed.visible("guideStep9"));
    bed.run(2.1);
    EXPECT_EQ(stored(), 12);
    bed.run(0.6);
    expectHoleOver(10, bed.find("findPanel"));
    tapStep(10);
    EXPECT_EQ(stored(), 13);
    bed.run(0.6);
    expectHoleOver(11, bed.find("startBtn"));
    tapStep(11);
    bed.run(0.3);
    EXPECT_EQ(bed.save().getShakeCounts("girl"), 1);
    EXPECT_NE(dynamic_cast<GameScene*>(bed.director().runningScene()), nullptr);
    (void)main;
}

TEST_F(TutorialTest, TheFreeAidsStepsAndAnAnswerThatComesFirst) {
    player(13);
    bed.save().setTalkList("girl", "1_2");
    GameScene& game = openConversation(2);
    ASSERT_TRUE(bed.tap("chooseBar"));
    EXPECT_EQ(stored(), 14);
    bed.run(3.3);
    expectHoleOver(20, bed.find("removeMarker"));
    const long long diamonds = bed.save().getDiamondsNums();
    tapStep(20);
    EXPECT_TRUE(game.conversation().removeFlag());
    EXPECT_EQ(bed.save().getDiamondsNums(), diamonds);  // free

    // A reply: step 21 after 3 s (15 saved); her answer (3 s in the fixture) comes first and
    // takes the step away, no diamonds involved.
    ASSERT_TRUE(bed.tap("optionBtn1"));
    EXPECT_EQ(stored(), 15);
    bed.run(2.5);
    EXPECT_NE(bed.findAny("guideStep21"), nullptr);
    bed.run(1.5);
    EXPECT_EQ(bed.findAny("guideStep21"), nullptr);
    EXPECT_EQ(stored(), 15);
    EXPECT_EQ(bed.save().getDiamondsNums(), diamonds);
}

TEST_F(TutorialTest, TheDetailCardAtFourteenPointsAtItsAvatar) {
    player(14);
    bed.save().setTalkList("girl", "1_2");
    openConversation(2);
    ASSERT_TRUE(bed.tap("charAvatar"));
    ASSERT_TRUE(bed.visible("detailLayer"));
    EXPECT_EQ(stored(), 15);  // saved when the step shows
    bed.run(0.6);
    expectHoleOver(13, bed.find("picBtn"));
    tapStep(13);
    EXPECT_TRUE(bed.visible("roleIntro"));
}

TEST_F(TutorialTest, TheScanStepsHoldSixteenInMemoryAndOpenTheSweep) {
    player(15);
    MainScene& main = openMain();
    EXPECT_EQ(main.guideId(), 16);
    EXPECT_EQ(stored(), 15);  // 16 is never saved
    bed.run(0.6);
    expectHoleOver(1004, bed.find("tab3"));
    tapStep(1004);
    EXPECT_EQ(stored(), 17);
    bed.run(0.6);
    expectHoleOver(14, bed.find("sweepEntry"));
    tapStep(14);
    EXPECT_NE(main.curLayer(), nullptr);  // the sweep gate reads the main screen's 17
    EXPECT_EQ(main.titleText(), "扫一扫");
}

// The real friend profile and gift box at 17: the whole page, its gift button, the first gift,
// the give button, then the liking degree change at 19.
TEST_F(TutorialTest, TheLikingDegreeTourRunsOverTheProfileAndTheGiftBox) {
    player(17);
    bed.save().setText("girlkeeplist", "17");
    bed.app().dm().data().LikingDegree.push_back({"girl", 17, 40, 0});
    bed.app().dm().data().JingPinOwned.push_back({1, 3});
    MainScene& main = openMain(2);
    Vec2 row = bed.find("keepItem17")->getWorldBoundingBox().center();
    bed.tapAt(40, row.y);
    bed.run(0.3);
    ASSERT_TRUE(bed.tap("spaceBtn"));
    bed.run(0.2);
    ASSERT_TRUE(bed.visible("friendInfo"));
    EXPECT_EQ(stored(), 18);
    bed.run(1.6);
    ASSERT_NE(step(30), nullptr);
    EXPECT_TRUE(bed.visible("likingFrame"));  // a second after the step
    tapStep(30);
    EXPECT_FALSE(bed.visible("likingFrame"));
    bed.run(1.8);
    expectHoleOver(31, bed.find("giftBtn"));
    tapStep(31);
    bed.run(1.3);
    ASSERT_TRUE(bed.visible("giftBox"));
    tapStep(32);
    EXPECT_EQ(stored(), 19);
    bed.run(1.8);
    ASSERT_NE(step(33), nullptr);
    tapStep(33);
    bed.run(4.5);
    ASSERT_NE(step(34), nullptr);
    tapStep(34);
    bed.run(1.8);
    EXPECT_NE(step(35), nullptr);
    EXPECT_EQ(main.curLayer(), nullptr);
}

// The screens of the friend circle, friend profile and gift box report through the main
// screen with what their steps need.
TEST_F(TutorialTest, SubScreensReportTheirMomentsWithTheirControls) {
    player(10);
    MainScene& main = openMain(3);
    auto button = Node::create();
    button->setContentSize({100, 55});
    button->setPosition(440, 790);
    main.addChild(button, 6);
    std::vector<std::string> calls;
    TutorialSpot spot;
    spot.likeButton = button.get();
    spot.likeFirstPost = [&calls] { calls.push_back("like"); };
    main.reachTutorial(TutorialMoment::CircleLaidOut, spot);
    bed.run(0.6);
    expectHoleOver(1002, button.get());
    tapStep(1002);
    main.reachTutorial(TutorialMoment::CirclePostLiked);
    tapStep(1003);
    tapStep(8);
    EXPECT_EQ(main.titleText(), "摇一摇");
    EXPECT_EQ(calls, std::vector<std::string>{"like"});

    bed.save().setGuideType(17);
    TutorialSpot profile;
    profile.showLikingFrame = [&calls] { calls.push_back("frame"); };
    profile.hideLikingFrame = [&calls] { calls.push_back("unframe"); };
    profile.openGiftBox = [&calls] { calls.push_back("box"); };
    main.reachTutorial(TutorialMoment::FriendProfileOpened, profile);
    EXPECT_EQ(stored(), 18);
    tapStep(30);
    tapStep(31);
    TutorialSpot box;
    box.selectFirstGift = [&calls] { calls.push_back("select"); };
    box.giveFirstGift = [&calls] { calls.push_back("give"); };
    main.reachTutorial(TutorialMoment::GiftBoxOpened, box);
    tapStep(32);
    EXPECT_EQ(stored(), 19);
    tapStep(33);
    TutorialSpot liking;
    liking.closeProfile = [&calls] { calls.push_back("close"); };
    main.reachTutorial(TutorialMoment::LikingChanged, liking);
    tapStep(34);
    bed.run(1.8);
    EXPECT_NE(step(35), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"like", "frame", "unframe", "box", "select", "give",
                                               "close"}));
}

TEST_F(TutorialTest, TheHelpButtonShowsBothSpotlightsAndAnyTapClosesThem) {
    player(19);
    openConversation(1);
    ASSERT_TRUE(bed.tap("chooseBar"));
    ASSERT_TRUE(bed.tap("helpBtn"));
    EXPECT_TRUE(bed.visible("clippingLayer"));
    EXPECT_TRUE(bed.visible("prompt1"));
    EXPECT_TRUE(bed.visible("prompt2"));
    bed.tapAt(320, 700);
    EXPECT_FALSE(bed.visible("clippingLayer"));
}

TEST_F(TutorialTest, ADamagedGuideTypeReadsAsASaneStep) {
    struct Case {
        const char* stored;
        long long reads;
    };
    for (const Case c : {Case{"abc", 1}, Case{"16", 15}, Case{"-4", 1}, Case{"57", 19},
                         Case{"100000", 19}, Case{"101", 101}}) {
        bed.start();
        bed.kv.set("guidetype", c.stored);
        EXPECT_EQ(bed.save().getGuideType(), c.reads) << c.stored;
    }
    // A player past the chain gets no step and open gates.
    player(19);
    bed.kv.set("guidetype", "57");
    MainScene& main = openMain(3);
    bed.run(1);
    EXPECT_EQ(bed.findAny("guideStep1"), nullptr);
    ASSERT_TRUE(bed.tap("shakeEntry"));
    EXPECT_EQ(main.titleText(), "摇一摇");
}

}  // namespace
}  // namespace hl::test
