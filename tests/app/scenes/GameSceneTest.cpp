// The conversation screen driven through its controls on a headless engine, with the store
// checked after each step.
#include <gtest/gtest.h>

#include "app/ShellCallbacks.h"
#include "app/layers/GameLayer.h"
#include "app/scenes/GameScene.h"
#include "engine/node/Label.h"
#include "engine/widgets/ListView.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// The fixture script: stage s (0-based) has its 10 on button s % 3 + 1 and its -5 one before.
int best(int stage) {
    return stage % 3 + 1;
}
int worst(int stage) {
    return (stage + 2) % 3 + 1;
}

class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Long, distinct delays so that a test can leave before an answer is due.
        bed.fixture.npc["girl2"]["result_times"] = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        // As the desktop's settings have it: both aids are paid with diamonds.
        bed.onlineParams = {{"review_version", "desktop"},
                            {"sp_place_quicklyreply", "0"},
                            {"sp_place_deleteoption", "0"}};
        bed.start();
    }
    GameScene& scene() { return *dynamic_cast<GameScene*>(bed.director().runningScene()); }
    std::string process(int id = 2) {
        return bed.save().getProcessByNPC("girl", "process" + std::to_string(id)).first;
    }
    std::string optionText(int button) {
        Node* b = bed.findAny("optionBtn" + std::to_string(button));
        Node* t = b ? b->getChildByName("optionText") : nullptr;
        return t ? t->text() : "<none>";
    }
    // Opens the panel and sends option `button`.
    void send(int button) {
        ASSERT_TRUE(bed.tap("chooseBar"));
        bed.run(0.2);
        ASSERT_TRUE(bed.tap("optionBtn" + std::to_string(button))) << button;
    }
    int delay(int stage) { return 30 + 10 * stage; }

    GameSceneBed bed;
};

TEST_F(GameSceneTest, AWholeDateToSuccessWritesEveryStageAndTheOutcome) {
    bed.open(2);
    EXPECT_EQ(scene().coverSkin(), "");
    EXPECT_EQ(scene().transcript().bubbleCount(), 1);  // the voice opener
    EXPECT_TRUE(bed.visible("voiceDot"));
    EXPECT_EQ(optionText(1), bed.fixture.chat["girl2"]["2"][0].get<std::string>());
    for (int s = 0; s < 10; ++s) {
        const int p = 4 * s + 1;
        const long long sms = bed.save().getSmsNums();
        send(best(s));
        // The reply shows at once and the counter has spent its SMS; the options wait.
        EXPECT_EQ(scene().transcript().bubbleCount(), 2 * s + 2);
        EXPECT_EQ(bed.find("smsText")->text(), std::to_string(sms - 1) + "/50");
        EXPECT_EQ(scene().coverSkin(), "3");
        bed.run(delay(s) - 1);
        EXPECT_EQ(scene().coverSkin(), "3") << "stage " << s + 1;
        bed.run(2);
        EXPECT_EQ(scene().coverSkin(), "") << "stage " << s + 1;
        EXPECT_EQ(scene().transcript().bubbleCount(), 2 * s + 3);
        if (s < 9) {
            EXPECT_EQ(optionText(1),
                      bed.fixture.chat["girl2"][std::to_string(p + 5)][0].get<std::string>())
                << "the next stage's options, stage " << s + 2;
        }
    }
    // Stage 10 at 100: the success answer came; only the matching closing line is offered.
    EXPECT_FALSE(bed.visible("optionBtn1"));
    EXPECT_EQ(optionText(2), bed.fixture.chat["girl2"]["42"][0].get<std::string>());
    EXPECT_FALSE(bed.visible("secondBackBtn"));
    const std::string sms = bed.find("smsText")->text();
    send(2);
    EXPECT_EQ(bed.find("smsText")->text(), sms);  // the closing line is free
    EXPECT_EQ(scene().coverSkin(), "3");          // as after any reply; "2" greets a reopened date
    // Everything of the outcome is stored before it is shown.
    EXPECT_EQ(bed.save().getKeepList("girl"), "2");
    EXPECT_EQ(bed.save().getDiamondsNums(), 20 + 40 + 10);
    EXPECT_EQ(bed.save().getMaxImpression("girl", 2), 100);
    EXPECT_EQ(bed.save().getAchNumByName("friend"), 1);
    EXPECT_EQ(bed.save().getAchNumByName("raiders100"), 1);
    EXPECT_EQ(bed.app().getNoticeInfoPos("girl2", 1), 1);  // the first circle post is queued
    EXPECT_TRUE(bed.visible("guide"));                     // the blocker
    bed.run(3.0);
    Node* gain = bed.find("goldGainText");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->text(), "x50");
    // Its text and gem lie on a white card, never straight on the transcript's text.
    Node* card = bed.find("goldGainTextCard");
    ASSERT_NE(card, nullptr);
    const Rect onCard = card->getWorldBoundingBox();
    for (const Node* part : {gain, bed.find("goldGain")}) {
        const Rect r = part->getWorldBoundingBox();
        EXPECT_TRUE(onCard.contains(r.origin) && onCard.contains({r.maxX(), r.maxY()}));
    }
    bed.run(4.0);
    EXPECT_EQ(scene().diamondsShown(), 70);
    ASSERT_TRUE(bed.visible("successPic"));
    EXPECT_FALSE(bed.visible("guide"));
    bed.tap("successPic");
    bed.run(0.5);
    EXPECT_EQ(bed.app().runningSceneName(), "MainScene");
}

TEST_F(GameSceneTest, AFailedDateStartsTheCountdownAndReturnsToTheList) {
    bed.save().setCurIndexByNPC("girl", "curIndex2", 37);
    bed.save().setImpression("girl", 2, 40);
    bed.open(2);
    send(worst(9));
    bed.run(121);
    EXPECT_EQ(optionText(2), bed.fixture.chat["girl2"]["44"][0].get<std::string>());
    send(2);
    EXPECT_EQ(bed.save().getLostList("girl"), "2");
    EXPECT_EQ(bed.save().getCountDownByFailId("girl", 2), static_cast<long long>(bed.clock.now()));
    EXPECT_EQ(bed.save().getAchNumByName("rejected"), 1);
    EXPECT_EQ(bed.save().getDiamondsNums(), 20);
    EXPECT_EQ(bed.save().getKeepList("girl"), "");
    bed.run(2.6);
    EXPECT_TRUE(bed.visible("failedCover"));
    bed.run(3.5);
    EXPECT_EQ(bed.app().runningSceneName(), "MainScene");
}

// A minute of talk shows its time once, under its first bubble, as the transcript is rebuilt
// and as it grows.
TEST_F(GameSceneTest, TimeStampsShowOncePerMinuteOfTalk) {
    bed.save().setText("girlprocess2", "1#2#5#6#9");
    bed.save().setText("girltimeprocess2", "12:00#12:00#12:01#12:01#12:01");
    bed.save().setCurIndexByNPC("girl", "curIndex2", 9);
    bed.open(2);
    ListView& list = scene().transcript().list();
    auto shown = [&] {
        std::string out;
        for (std::size_t i = 0; i + 1 < list.getItemCount(); ++i) {
            Node* stamp = list.getItem(i)->getChildByName("timeText");
            out += stamp && stamp->isVisible() ? stamp->text() + " " : std::string("- ");
        }
        return out;
    };
    EXPECT_EQ(shown(), "12:00 - 12:01 - - ");
    send(1);  // sent at the virtual clock's minute, not 12:01: a new minute shows its time
    const std::string after = shown();
    EXPECT_EQ(after.substr(0, 18), "12:00 - 12:01 - - ");
    EXPECT_NE(after.substr(18), "- ");
}

TEST_F(GameSceneTest, StageTenPicksTheClosingLineByTheNewImpression) {
    struct Case {
        int button;
        int closingLine;
    };
    for (const Case& c : {Case{best(9), 42}, Case{worst(9), 44}}) {
        bed.save().setText("girlprocess2", "1");
        bed.save().setCurIndexByNPC("girl", "curIndex2", 37);
        bed.save().setImpression("girl", 2, 65);
        bed.save().setIsRemoveAnswer("girl", 2, false);
        bed.open(2);
        send(c.button);
        EXPECT_EQ(optionText(2),
                  bed.fixture.chat["girl2"][std::to_string(c.closingLine)][0].get<std::string>());
    }
}

TEST_F(GameSceneTest, LeavingAfterAChoiceAndComingBackBeforeAndAfterTheAnswer) {
    bed.open(2);
    send(best(0));
    bed.open(3);  // another conversation: it delivers girl2's answer elsewhere when due
    bed.run(5);
    bed.open(2);  // before the answer: waiting cover, instant reply offered, next options ready
    EXPECT_EQ(scene().coverSkin(), "3");
    EXPECT_TRUE(bed.visible("secondBackBtn"));
    EXPECT_EQ(optionText(1), bed.fixture.chat["girl2"]["6"][0].get<std::string>());
    bed.open(3);
    bed.run(30);
    EXPECT_EQ(process(), "1#2#5");
    bed.open(2);
    EXPECT_EQ(scene().coverSkin(), "");
    EXPECT_EQ(scene().transcript().bubbleCount(), 3);

    // A restart while the next answer is pending keeps its due time.
    send(best(1));
    bed.restart(10);
    bed.open(2);
    EXPECT_EQ(scene().coverSkin(), "3");
    bed.run(31);
    EXPECT_EQ(process(), "1#2#5#7#9");
    EXPECT_EQ(scene().transcript().bubbleCount(), 5);

    // Due while a screen that shows no answers was up, then a restart: shown on the first frame.
    send(best(2));
    bed.app().registerScene("Blank", [](const SceneArgs&) {
        return BuiltScene{Scene::create(), nullptr};
    });
    ASSERT_TRUE(bed.app().enterScene("Blank"));
    bed.run(60);
    EXPECT_EQ(static_cast<int>(hash_list::split(process()).size()), 6);
    bed.restart();
    bed.open(2);
    bed.run(1);  // the first tick of the notice timer finds it due
    EXPECT_EQ(process(), "1#2#5#7#9#12#13");
    EXPECT_EQ(scene().coverSkin(), "");
}

TEST_F(GameSceneTest, InstantReplySpendsOnceAndWritesBeforeTheToast) {
    bed.save().setDiamondsNums(3);
    bed.open(2);
    send(best(0));
    ASSERT_TRUE(bed.tap("secondBackBtn"));
    bed.tap("secondBackBtn");  // a second tap finds the button gone
    EXPECT_EQ(bed.save().getDiamondsNums(), 0);
    EXPECT_EQ(process(), "1#2#5");
    EXPECT_EQ(bed.app().getNoticeInfoPos("girl2", 0), 0);
    EXPECT_TRUE(bed.analytics->events.back() == "diamond_consumebyMiaoHui MiaoHui");
    bed.run(1);
    EXPECT_EQ(scene().coverSkin(), "");
    EXPECT_EQ(scene().transcript().bubbleCount(), 3);

    // Not enough diamonds: nothing spent, the shop's diamond page after the toast.
    send(best(1));
    ASSERT_TRUE(bed.tap("secondBackBtn"));
    EXPECT_EQ(process(), "1#2#5#7");
    bed.run(1.2);
    EXPECT_EQ(bed.app().runningSceneName(), "MainScene");
    EXPECT_EQ(bed.save().getDiamondsNums(), 0);
}

TEST_F(GameSceneTest, InstantReplyByVideoAndAVideoThatEndsTooLate) {
    bed.onlineParams = {
        {"review_version", "desktop"}, {"sp_switch", "1"}, {"sp_place_quicklyreply", "1"}};
    bed.restart();
    bed.open(2);
    send(best(0));
    ASSERT_TRUE(bed.tap("secondBackBtn"));
    EXPECT_EQ(bed.game->globals().vedioResultType, 1);
    EXPECT_EQ(bed.save().getDiamondsNums(), 20);
    bed.game->shellCallbacks().AdvertResult(true);
    bed.run(0.1);
    EXPECT_EQ(process(), "1#2#5");
    // The next answer comes by itself before the video ends: the video changes nothing.
    send(best(1));
    bed.run(41);
    EXPECT_EQ(process(), "1#2#5#7#9");
    bed.game->globals().vedioResultType = 1;
    bed.game->shellCallbacks().AdvertResult(true);
    bed.run(0.1);
    EXPECT_EQ(process(), "1#2#5#7#9");
    EXPECT_EQ(scene().transcript().bubbleCount(), 5);
}

TEST_F(GameSceneTest, RemovedWorstAnswerSurvivesAReopenAndComesBackWithTheAnswer) {
    bed.open(2);
    ASSERT_TRUE(bed.tap("chooseBar"));
    bed.run(0.2);
    EXPECT_TRUE(bed.visible("removeMarker"));
    ASSERT_TRUE(bed.tap("chooseBar"));  // the aid, on the open panel
    EXPECT_EQ(bed.save().getDiamondsNums(), 15);
    EXPECT_FALSE(bed.visible("optionBtn" + std::to_string(worst(0))));
    EXPECT_TRUE(bed.save().getIsRemoveAnswer("girl", 2));
    bed.restart();
    bed.open(2);
    EXPECT_FALSE(bed.visible("optionBtn" + std::to_string(worst(0))));
    ASSERT_TRUE(bed.tap("chooseBar"));
    bed.run(0.2);
    EXPECT_FALSE(bed.visible("removeMarker"));
    bed.tap("chooseBar");  // the aid is used up: the toggle area closes the panel
    bed.run(0.2);
    EXPECT_FALSE(scene().panelOpen());
    EXPECT_EQ(bed.save().getDiamondsNums(), 15);
    send(best(0));
    bed.run(31);
    EXPECT_FALSE(bed.save().getIsRemoveAnswer("girl", 2));
    EXPECT_TRUE(bed.findAny("optionBtn" + std::to_string(worst(1)))->isVisible());
}

TEST_F(GameSceneTest, OutOfSmsCoversTheOptionsUntilOneRefills) {
    bed.save().setSmsNums(1);
    bed.open(2);
    send(best(0));
    EXPECT_EQ(bed.save().getSmsNums(), 0);
    bed.run(31);  // the answer arrives with 0 SMS
    EXPECT_EQ(scene().coverSkin(), "1");
    ASSERT_TRUE(bed.tap("chooseBar"));
    bed.run(0.2);
    EXPECT_FALSE(bed.visible("removeMarker"));
    bed.run(600);
    EXPECT_EQ(bed.save().getSmsNums(), 1);
    EXPECT_EQ(scene().coverSkin(), "");
}

TEST_F(GameSceneTest, OtherNoticesAreConsumedOnePerFrame) {
    bed.save().setText("girlprocess5", "1#2");
    bed.save().setCurIndexByNPC("girl", "curIndex5", 5);
    bed.open(2);
    bed.app().addTableBycharId("boy3", 0, 1);
    bed.app().addTableBycharId("girl5", 0, 0);
    bed.run(1.1);
    EXPECT_EQ(bed.save().getCircleRecord("boy"), "3-1");
    EXPECT_EQ(bed.app().getNoticeInfoPos("boy3", 2), 1);
    EXPECT_EQ(process(5), "1#2#5");
    EXPECT_EQ(scene().transcript().bubbleCount(), 1);  // nothing shown here
}

// A long transcript scrolls like a phone list: it opens at its end, a flick glides on after the
// finger lifts, an avatar takes a tap but not a drag that starts on it, and a new bubble brings
// the end back.
TEST_F(GameSceneTest, TheTranscriptOpensAtItsEndGlidesAfterAFlickAndReturnsForANewBubble) {
    std::string process = "1", times = "12:00";
    for (int s = 0; s < 7; ++s) {
        process += "#" + std::to_string(4 * s + 1 + best(s)) + "#" + std::to_string(4 * s + 5);
        times += "#12:00#12:00";
    }
    bed.save().setText("girlprocess2", process);
    bed.save().setText("girltimeprocess2", times);
    bed.save().setCurIndexByNPC("girl", "curIndex2", 29);
    bed.save().setImpression("girl", 2, 70);
    bed.open(2);
    GameLayer& transcript = scene().transcript();
    ASSERT_EQ(transcript.bubbleCount(), 15);
    EXPECT_TRUE(transcript.atEnd());
    int avatarTaps = 0;
    transcript.setOnAvatarTap([&] { ++avatarTaps; });
    const Rect view = transcript.list().getWorldBoundingBox();

    bed.drag({320, view.maxY() - 50}, {320, view.maxY() - 350}, 0.1);
    const float released = transcript.scrollOffset();
    bed.run(0.2);
    EXPECT_LT(transcript.scrollOffset(), released - 50) << "glides on after the finger lifts";
    bed.run(2);
    EXPECT_FALSE(transcript.list().isMoving());
    const float stopped = transcript.scrollOffset();
    EXPECT_GT(stopped, 0);
    EXPECT_FALSE(transcript.atEnd());

    // The avatar of a bubble wholly in view.
    Node* avatar = nullptr;
    for (const auto& item : transcript.list().getItems()) {
        Node* a = item->getChildByName("charAvatar");
        if (!a) continue;
        const Rect r = a->getWorldBoundingBox();
        if (r.minY() > view.minY() && r.maxY() < view.maxY()) avatar = a;
    }
    ASSERT_NE(avatar, nullptr);
    const Vec2 at = avatar->getWorldBoundingBox().center();
    bed.tapAt(at.x, at.y);
    EXPECT_EQ(avatarTaps, 1);
    EXPECT_FLOAT_EQ(transcript.scrollOffset(), stopped) << "a tap does not scroll";
    bed.drag(at, {at.x, at.y - 100}, 0.5);
    bed.run(1);
    EXPECT_EQ(avatarTaps, 1) << "a drag that starts on an avatar is a scroll";
    EXPECT_LT(transcript.scrollOffset(), stopped - 50);

    send(best(7));
    bed.run(2);
    EXPECT_EQ(transcript.bubbleCount(), 16);
    EXPECT_TRUE(transcript.atEnd());
}

TEST_F(GameSceneTest, RewardsFromElsewhereRollTheDiamondCounter) {
    bed.open(2);
    bed.save().setDiamondsNums(80);
    scene().relaodSmsAndDiaUI();
    bed.run(0.5);
    ASSERT_NE(bed.find("goldGainText"), nullptr);
    EXPECT_EQ(bed.find("goldGainText")->text(), "x60");
    bed.run(2.0);
    EXPECT_EQ(scene().diamondsShown(), 80);
    EXPECT_FALSE(scene().rolling());
}

TEST_F(GameSceneTest, ASecondRewardDuringTheRollNeverTurnsTheCounterBack) {
    bed.open(2);
    bed.save().setDiamondsNums(80);
    scene().relaodSmsAndDiaUI();
    for (int i = 0; i < 300 && !scene().rolling(); ++i)
        bed.run(1.0 / 60);
    ASSERT_TRUE(scene().rolling());
    bed.run(0.2);
    bed.save().setDiamondsNums(140);
    scene().relaodSmsAndDiaUI();
    EXPECT_EQ(bed.find("goldGainText")->text(), "x60");
    long long last = 0;
    for (int i = 0; i < 300; ++i) {
        bed.run(1.0 / 60);
        const long long shown = std::atoll(bed.find("diamondText")->text().c_str());
        EXPECT_GE(shown, last) << "frame " << i;
        last = shown;
    }
    EXPECT_EQ(last, 140);
    EXPECT_FALSE(scene().rolling());
}

}  // namespace
TEST_F(GameSceneTest, TheBackButtonClosesTheOpenCardBeforeLeaving) {
    bed.open(2);
    auto card = Node::create();
    card->setName("testCard");
    card->setContentSize({640, 600});
    scene().openCard(card);
    EXPECT_EQ(scene().cardLayer(), card.get());
    ASSERT_TRUE(bed.tap("backBtn"));
    EXPECT_EQ(scene().cardLayer(), nullptr);
    EXPECT_FALSE(bed.visible("testCard"));
    bed.run(0.5);
    EXPECT_NE(dynamic_cast<GameScene*>(bed.director().runningScene()), nullptr);
    ASSERT_TRUE(bed.tap("backBtn"));
    bed.run(0.5);
    EXPECT_EQ(dynamic_cast<GameScene*>(bed.director().runningScene()), nullptr);
}

// Replies of one, two and three lines all stay inside their buttons: wrapped text is centred on
// its height, and a text too tall for the button shrinks to fit.
TEST(GameSceneOptions, EveryReplyStaysInsideItsButton) {
    GameSceneBed bed;
    const std::string longer = "我也是这么想的，不过今天太晚了，我们明天一起去看看好不好？";
    bed.fixture.chat["girl2"]["2"][0] = "好呀";
    bed.fixture.chat["girl2"]["3"][0] = longer;
    bed.fixture.chat["girl2"]["4"][0] = longer + longer + longer;
    bed.start();
    bed.open(2);
    ASSERT_TRUE(bed.tap("chooseBar"));
    bed.run(0.2);
    for (int n = 1; n <= 3; ++n) {
        Node* button = bed.findAny("optionBtn" + std::to_string(n));
        ASSERT_NE(button, nullptr);
        Node* text = button->getChildByName("optionText");
        ASSERT_NE(text, nullptr);
        const float top = text->getPositionY();  // anchored at its top
        const float bottom = top - text->getContentSize().height * text->getScaleY();
        EXPECT_LE(top, button->getContentSize().height) << "option " << n;
        EXPECT_GE(bottom, 0.f) << "option " << n;
    }
}

}  // namespace hl::test
