/*
 * Plays a text-message date through Conversation: picking a reply, waiting for the answer, using
 * the reply aids and sending the closing line. A reply is written to the save and queues a notice;
 * once that notice becomes ready the test takes it from the table and calls deliverAnswer(), which
 * lets the next reply be sent. Most checks read the store directly, and reopening the screen shows
 * that state survives a visit. The end of the code covers answers and posts handled outside the
 * open conversation, and the video and diamond paths of the aids.
 */
#include "app/rules/Conversation.h"

#include <gtest/gtest.h>

#include "app/rules/AnswerDelivery.h"
#include "app/rules/SmsEnergy.h"
#include "support/FixtureScript.h"

namespace hl {
namespace {

using test::fixtureButton;

class ConversationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::addFixtureScript(*t.content, "girl3");
        t.start();
    }
    // Opens the screen again: a new visit reads everything from the store.
    Conversation& open(bool instant = false) {
        // Each call replaces both objects, so a Conversation& from an earlier open() dangles
        // afterwards. Tests that reopen must go on through c or the newly returned reference.
        sms = std::make_unique<SmsEnergy>(t.save(), t.clock);
        c = std::make_unique<Conversation>(
            Conversation::Deps{t.save(), t.app().notices(), *t.content, *sms}, "girl", 3, instant,
            std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 600});
        return *c;
    }
    // Waits until the answer's notice is ready, and delivers it as the screen's per-frame check.
    void deliverWhenReady() {
        // The limit of 700 steps leaves room for the longest reply delay, 600, and still ends the
        // loop if no notice ever comes.
        for (int i = 0; i < 700 && t.app().getTableSize() == 0; ++i)
            t.run(1);
        // An ASSERT in a helper returns only from the helper, so the calling test carries on after
        // a failure here.
        ASSERT_EQ(t.app().getTableCharId(), "girl3");
        t.app().removeTableBycharId("girl3");
        ASSERT_TRUE(c->deliverAnswer());
    }
    // The second half of the pair, dropped here, is the list of times that runs parallel to the
    // lines.
    std::string process() { return t.save().getProcessByNPC("girl", "process3").first; }

    test::TestGame t;
    std::unique_ptr<SmsEnergy> sms;
    std::unique_ptr<Conversation> c;
};

TEST_F(ConversationTest, FirstVisitOffersStageOne) {
    Conversation& conv = open();
    EXPECT_EQ(conv.stageStart(), 1);
    EXPECT_EQ(conv.coverAtEntry(), CoverSkin::None);
    auto opts = conv.options();
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[0].line, 2);
    EXPECT_EQ(opts[2].line, 4);
    EXPECT_EQ(conv.removeId(), 3);
    EXPECT_EQ(conv.bestButton(), 1);
    EXPECT_TRUE(conv.tipIsGreat());
}

TEST_F(ConversationTest, AWholeDatePlayedToSuccessWithTheStoreCheckedEachStage) {
    for (int s = 0; s < 10; ++s) {
        Conversation& conv = open();  // leave and come back every stage
        int button = fixtureButton(s, s < 2 ? "5" : "10");
        auto choice = conv.choose(button);
        ASSERT_TRUE(choice) << "stage " << s + 1;
        // Written at once: the stage moves on (stage 10 at 90: the success answer), the
        // impression rises by the option's points, one SMS is spent.
        EXPECT_EQ(t.save().getCurIndexByNPC("girl", "curIndex3"), s < 9 ? 4 * s + 5 : 41);
        EXPECT_EQ(t.save().getImpression("girl", 3), s < 2 ? 5 * (s + 1) : 10 * s);
        // Only the player's line is added here; the answer joins on delivery. So stage 1 has 2
        // entries after choosing and stage 2 has 4.
        EXPECT_EQ(static_cast<int>(hash_list::split(process()).size()), 2 * s + 2);
        EXPECT_EQ(t.save().getSmsNums(), 49 - s);
        EXPECT_EQ(t.save().getAchNumByName("sendsms"), s + 1);
        const int delays[] = {5, 10, 20, 30, 40, 50, 60, 70, 80, 600};
        EXPECT_EQ(choice->replyDelay, delays[s]);
        EXPECT_TRUE(conv.awaitingAnswer());
        // This reopening destroys the object behind conv, which is why the check after delivery
        // goes through c.
        EXPECT_EQ(open().coverAtEntry(), CoverSkin::Waiting) << "reopened before the answer";
        deliverWhenReady();
        EXPECT_FALSE(c->awaitingAnswer());
    }
    EXPECT_EQ(t.save().getImpression("girl", 3), 90);
    EXPECT_EQ(t.save().getCurIndexByNPC("girl", "curIndex3"), 41);
    Conversation& conv = open();
    EXPECT_TRUE(conv.isClosingStage());
    ASSERT_EQ(conv.options().size(), 1u);
    EXPECT_EQ(conv.options()[0].line, 42);
    EXPECT_EQ(conv.removeId(), 0);
    long long smsBefore = t.save().getSmsNums();
    auto closing = conv.choose(2);
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->closingSent);
    EXPECT_EQ(t.save().getSmsNums(), smsBefore) << "the closing line is free";
    EXPECT_EQ(t.save().getCurIndexByNPC("girl", "curIndex3"), 45);
    EXPECT_EQ(open().coverAtEntry(), CoverSkin::Finished);
    // The closing line expects no answer, so nothing may be queued after it.
    EXPECT_EQ(t.app().notices().pending().size(), 0u);
    // Each stage adds the chosen line and then the answer, which is the start of the next stage.
    // Stage 2 starts at p = 5 and is answered by 9; stage 10 starts at 37 and is answered by 41.
    std::string expected = "1";
    for (int s = 0; s < 10; ++s) {
        int p = 4 * s + 1;
        expected += "#" + std::to_string(p + fixtureButton(s, s < 2 ? "5" : "10"));
        expected += "#" + std::to_string(s < 9 ? p + 4 : 41);
    }
    EXPECT_EQ(process(), expected + "#42");
    // Every line needs its own time, so the two lists must stay equally long.
    auto [p, times] = t.save().getProcessByNPC("girl", "process3");
    EXPECT_EQ(hash_list::split(times).size(), hash_list::split(p).size());
}

TEST_F(ConversationTest, StageTenPicksTheClosingLineByImpression) {
    for (auto [before, score, closingP, line] :
         {std::tuple{65, "10", 41, 42}, std::tuple{65, "-5", 43, 44},
          std::tuple{64, "5", 43, 44}}) {
        t.save().setCurIndexByNPC("girl", "curIndex3", 37);
        t.save().setImpression("girl", 3, before);
        t.save().setText("girlprocess3", "1");
        Conversation& conv = open();
        ASSERT_TRUE(conv.choose(fixtureButton(9, score)));
        EXPECT_EQ(conv.stageStart(), closingP);
        EXPECT_EQ(conv.options()[0].line, line);
        EXPECT_TRUE(conv.removeFlag());
    }
}

TEST_F(ConversationTest, ImpressionNeverGoesBelowZero) {
    Conversation& conv = open();
    // A new date starts at 0, so losing 5 points must stop at 0 instead of storing -5.
    conv.choose(fixtureButton(0, "-5"));
    EXPECT_EQ(t.save().getImpression("girl", 3), 0);
}

TEST_F(ConversationTest, NothingCanBeSentWhileWaitingOrOutOfSms) {
    Conversation& conv = open();
    ASSERT_TRUE(conv.choose(1));
    EXPECT_FALSE(conv.choose(2)) << "the answer is awaited";
    deliverWhenReady();
    t.save().setSmsNums(0);
    EXPECT_TRUE(open().outOfSms());
    EXPECT_FALSE(c->choose(1));
    // Comparing lengths is enough to show that neither refused reply added a line to the history.
    EXPECT_EQ(process().size(), std::string("1#2#5").size());
}

TEST_F(ConversationTest, InstantReplyDeliversNowAndTheQueuedAnswerNeverComes) {
    Conversation& conv = open();
    conv.choose(2);
    // The instant reply must also take the queued notice away. Otherwise the same answer would
    // become ready again after its delay of 5, well within the 20 steps run below.
    auto delivery = conv.instantReply(false);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->line, 5);
    EXPECT_EQ(t.app().notices().pending().size(), 0u);
    t.run(20);
    EXPECT_EQ(t.app().getTableSize(), 0);
    EXPECT_FALSE(conv.instantReply(true)) << "a late video changes nothing";
    EXPECT_EQ(process(), "1#3#5");
}

TEST_F(ConversationTest, InstantReplyVisitAnswersAfterThreeSeconds) {
    Conversation& conv = open(true);
    // An instant visit replaces the stage's own delay, which would be 5 here, with 3.
    EXPECT_EQ(conv.choose(1)->replyDelay, 3);
}

TEST_F(ConversationTest, RemovedWorstAnswerSurvivesAReopenUntilTheNextAnswer) {
    Conversation& conv = open();
    EXPECT_EQ(conv.removeWorstAnswer(), 3);
    EXPECT_TRUE(open().removeFlag()) << "reopened: still hidden";
    EXPECT_EQ(c->removeId(), 3);
    // The flag is stored per character, not per stage, so it has to be cleared along the way; if
    // it stayed set, stage 2 would open with an option already hidden.
    ASSERT_TRUE(c->choose(1));
    deliverWhenReady();
    EXPECT_FALSE(t.save().getIsRemoveAnswer("girl", 3));
    EXPECT_FALSE(open().removeFlag());
    EXPECT_EQ(c->removeId(), 2) << "stage 2's worst option";
}

// A full disk during a date: the reply is one action, so nothing of it is kept and the player is
// told; once there is room again the same reply goes through.
TEST_F(ConversationTest, AWriteFailureDuringAReplyKeepsTheSmsAndTheStage) {
    std::vector<std::string> dialogs;
    t.game->globals().showDialogFn = [&](const std::string& text) { dialogs.push_back(text); };
    Conversation& conv = open();
    t.failing.failing = true;
    // Failing on one late key is the hard case: the earlier writes of the same reply succeeded and
    // have to be undone.
    t.failing.onlyKey = "girlcurIndex3";  // the sets before it went through
    EXPECT_FALSE(conv.choose(1));
    EXPECT_EQ(t.save().getSmsNums(), 50) << "the SMS is not spent";
    EXPECT_EQ(t.save().getSmsSaveDate(), "");
    EXPECT_EQ(t.save().getImpression("girl", 3), 0);
    EXPECT_EQ(process(), "1");
    EXPECT_EQ(t.save().getNoticeInfos(), "");
    EXPECT_TRUE(t.app().notices().pending().empty());
    // The open conversation must go back as well as the store, or the retry below would start from
    // the wrong stage.
    EXPECT_EQ(conv.stageStart(), 1);
    EXPECT_EQ(conv.impression(), 0);
    ASSERT_EQ(dialogs.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the dialog's first
    // characters.
    EXPECT_EQ(dialogs[0].rfind("存档", 0), 0u) << dialogs[0];

    t.failing.failing = false;
    ASSERT_TRUE(conv.choose(1));
    EXPECT_EQ(t.save().getSmsNums(), 49);
    EXPECT_EQ(t.save().getCurIndexByNPC("girl", 3), 5);
    EXPECT_EQ(t.app().notices().pending().size(), 1u);
    deliverWhenReady();
    EXPECT_EQ(process(), "1#2#5");
    EXPECT_EQ(t.save().getNoticeInfos(), "") << "the notice left with its answer";
}

TEST_F(ConversationTest, OtherNoticesAreDeliveredInTheirOwnPlaces) {
    test::addFixtureScript(*t.content, "boy7");
    t.save().setCurIndexByNPC("boy", "curIndex7", 5);
    t.save().setText("boyprocess7", "1#3");
    t.save().setTalkList("boy", "2#7");
    answer_delivery::deliverReadyReply(t.save(), t.app().notices(), "boy7", "girl", false);
    EXPECT_EQ(t.save().getProcessByNPC("boy", "process7").first, "1#3#5");
    EXPECT_EQ(t.save().getTalkList("boy"), "7#2");
    answer_delivery::deliverReadyReply(t.save(), t.app().notices(), "boy7", "girl", false);
    EXPECT_EQ(t.save().getProcessByNPC("boy", "process7").first, "1#3#5") << "delivered once";

    t.save().setCircleRecord("boy", "2-1");
    // Publishing post 1 puts 7-1 at the front of the record and queues post 2 with its own delay.
    // Post 3 is the last, so it queues nothing and the pending count stays at 1.
    answer_delivery::publishCirclePost(t.save(), t.app().notices(), *t.content, 1234, "boy7", 1);
    EXPECT_EQ(t.save().getCircleRecord("boy"), "7-1#2-1");
    EXPECT_EQ(t.save().getCirclePublishDate("boy", 7, 1), "1234");
    EXPECT_EQ(t.save().getAchNumByName("friendsms"), 1);
    ASSERT_EQ(t.app().notices().pending().size(), 1u);
    EXPECT_EQ(t.app().notices().pending()[0].times, 1000);
    EXPECT_EQ(t.app().notices().pending()[0].nums, 2);
    answer_delivery::publishCirclePost(t.save(), t.app().notices(), *t.content, 1300, "boy7", 3);
    EXPECT_EQ(t.app().notices().pending().size(), 1u) << "no post after the third";
}

}  // namespace
}  // namespace hl

#include "app/GameData.h"
#include "app/rules/ReplyAids.h"

namespace hl {
namespace {

// Covers the two ways to pay for a reply aid. Setting the quick reply's own place entry to 0
// closes its video path, and sp_switch at 0 closes the one for removing an answer.
TEST(ReplyAids, PathsAndCosts) {
    GameData d = GameData::fresh();
    EXPECT_TRUE(instantReplyByVideo(d));
    (*d.advertApiData)["sp_place_quicklyreply"] = 0;
    EXPECT_FALSE(instantReplyByVideo(d));
    (*d.advertApiData)["sp_switch"] = 0;
    EXPECT_FALSE(removeWorstByVideo(d));

    VirtualClock clock(0);
    MemoryKeyValueStore kv;
    SaveStore save(kv, clock);
    save.setDiamondsNums(3);
    // A refused payment must leave the balance alone: 3 diamonds do not cover removing an answer,
    // but they are exactly enough for an instant reply.
    EXPECT_FALSE(spendDiamonds(save, kRemoveWorstCost));
    EXPECT_EQ(save.getDiamondsNums(), 3);
    EXPECT_TRUE(spendDiamonds(save, kInstantReplyCost));
    EXPECT_EQ(save.getDiamondsNums(), 0) << "exactly enough leaves 0";
}

}  // namespace
}  // namespace hl
