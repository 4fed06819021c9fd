/*
 * Tests the message list and the delivery of replies into it. The plain tests cover preview texts,
 * the countdown after a failed date and the partners who reply at once. The delivery tests queue
 * notices in the app, let time run until they are due, and then take them. Taking a reply consumes
 * its notice and, if an answer was awaited, extends the conversation, moves the row to the top of
 * the talk list and counts a new message.
 */
#include "app/rules/AnswerDelivery.h"
#include "app/rules/MessageList.h"

#include <gtest/gtest.h>

#include "support/FixtureScript.h"

namespace hl {
namespace {

using namespace message_list;
using namespace answer_delivery;

TEST(MessageList, PreviewCutsAtCharacterBoundariesAndNamesVoiceMessages) {
    test::FixtureContent content;
    // 16 three-byte characters (48 bytes), then one more: the 17th would cross 50 bytes.
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "好";
    // Dropping one three-byte character leaves 45 bytes. With "xxx" that makes 48, so the three
    // bytes of "/lh" would end at 51, past the limit of 50, and the code is left out whole.
    const std::string fifteen = sixteen.substr(3);
    content.lines["girl2"] = {{1, {"sound"}},
                              {5, {sixteen + "的"}},
                              {9, {"第一行\n第二行/hx"}},
                              {13, {fifteen + "xxx/lh"}}};
    EXPECT_EQ(preview(content, "girl2", 1), "[语音]");
    EXPECT_EQ(preview(content, "girl2", 5), sixteen + "…") << "a cut text says so";
    EXPECT_EQ(preview(content, "girl2", 13), fifteen + "xxx…") << "no half emoji code";
    EXPECT_EQ(preview(content, "girl2", 9), "第一行第二行/hx");
    EXPECT_EQ(preview(content, "girl2", 99), "");
    // The text is 5 bytes long. A limit of 4 falls inside the last character, which is dropped
    // entirely.
    EXPECT_EQ(cutUtf8("ab好", 4), "ab");
    EXPECT_EQ(cutUtf8("ab好", 5), "ab好");
}

TEST(MessageList, FailureCountdownTexts) {
    EXPECT_EQ(failureCountdown(1000, 0, 1000).text, "点击重新再约");
    // 3600 - 2400 leaves 1200 seconds, shown as 20 minutes.
    auto c = failureCountdown(1000, 3600, 1000 + 2400);
    EXPECT_TRUE(c.running);
    EXPECT_EQ(c.text, "00:20:00后重新再约");
    EXPECT_EQ(failureCountdown(1000, 3600, 1000 + 2401).text, "00:19:59后重新再约");
    EXPECT_EQ(failureCountdown(1000, 3600, 4601).text, "点击重新再约");
    // Its last second: a row opened then already reads red, a ticking one shows 00:00:00 and
    // turns red on the next tick.
    EXPECT_EQ(failureCountdown(1000, 3600, 4600).text, "点击重新再约");
    EXPECT_EQ(failureCountdown(1000, 3600, 4600, true).text, "00:00:00后重新再约");
    EXPECT_FALSE(failureCountdown(1000, 3600, 4601, true).running);
}

TEST(MessageList, InstantRepliesForTheFirstCharacterAndKeptOnes) {
    test::TestGame t;
    t.start();
    t.save().addKeepList("girl", 3);
    // Keeping 13 sets up the check of 31 below, which a search by single digits would get wrong.
    t.save().addKeepList("girl", 13);
    t.save().addKeepList("boy", 5);
    EXPECT_TRUE(repliesInstantly(t.save(), "girl", 1));
    EXPECT_TRUE(repliesInstantly(t.save(), "boy", 1));
    EXPECT_TRUE(repliesInstantly(t.save(), "girl", 3));
    EXPECT_TRUE(repliesInstantly(t.save(), "girl", 13));
    EXPECT_FALSE(repliesInstantly(t.save(), "girl", 5)) << "kept for the other partner sex";
    EXPECT_FALSE(repliesInstantly(t.save(), "girl", 2));
    EXPECT_FALSE(repliesInstantly(t.save(), "girl", 31)) << "a whole item, not a part of \"13\"";
}

// Starts each test with three girls and one boy waiting for an answer. Their curIndex is the line
// to be appended: 5 turns "1#2" into "1#2#5", and 9 extends the list of boy6. The talk list starts
// as 4#3#2 with no new messages, so arrivals can be read from its order and the counter.
class MessageListDelivery : public ::testing::Test {
  protected:
    void SetUp() override {
        t.start();
        for (int id : {2, 3, 4}) {
            t.save().setCurIndexByNPC("girl", "curIndex" + std::to_string(id), 5);
            t.save().setText("girlprocess" + std::to_string(id), "1#2");
        }
        t.save().setCurIndexByNPC("boy", "curIndex6", 9);
        t.save().setText("boyprocess6", "1#2#5#7");
        t.save().setTalkList("girl", "4#3#2");
        t.save().setNewMessageNums("girl", 0);
    }
    test::TestGame t;
};

TEST_F(MessageListDelivery, RepliesDueInTheSameSecondArriveOnePerFrameLaterOnTop) {
    t.app().addTableBycharId("girl2", 5);
    t.app().addTableBycharId("girl3", 5);
    t.app().addTableBycharId("boy6", 5);
    // Five seconds have passed for the three notices, yet they stay queued until takeReadyReply is
    // called, which takes one per call.
    t.run(6);
    ASSERT_EQ(t.app().getTableSize(), 3);
    auto a = takeReadyReply(t.save(), t.app().notices(), "girl");
    ASSERT_TRUE(a);
    // The arriving id moves to the front and the rest keep their order: 4#3#2 becomes 2#4#3, then
    // 3#2#4.
    EXPECT_EQ(t.save().getTalkList("girl"), "2#4#3");
    takeReadyReply(t.save(), t.app().notices(), "girl");
    EXPECT_EQ(t.save().getTalkList("girl"), "3#2#4");
    // The boy's answer is stored even though the girls' list is open. currentSex is false for it,
    // and the girls' count of new messages stays at 2.
    auto other = takeReadyReply(t.save(), t.app().notices(), "girl");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->currentSex);
    EXPECT_EQ(t.save().getProcessByNPC("boy", "process6").first, "1#2#5#7#9");
    EXPECT_EQ(t.save().getNewMessageNums("girl"), 2);
    EXPECT_EQ(countUnread(t.save(), "girl"), 2);
    EXPECT_FALSE(takeReadyReply(t.save(), t.app().notices(), "girl"));
}

TEST_F(MessageListDelivery, CirclePostNoticesAreLeftForTheDiscoverPageAndBlockNothing) {
    // The third argument makes this a circle post and gives its number, which is why the record
    // later reads "2-1".
    t.app().addTableBycharId("girl2", 1, 1);
    t.run(2);
    EXPECT_FALSE(takeReadyReply(t.save(), t.app().notices(), "girl"));
    EXPECT_EQ(t.app().getTableSize(), 1);
    // An answer due behind the circle post is taken all the same.
    t.app().addTableBycharId("girl3", 1);
    t.run(2);
    auto a = takeReadyReply(t.save(), t.app().notices(), "girl");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, 3);
    EXPECT_EQ(t.save().getProcessByNPC("girl", 3).first, "1#2#5");
    ASSERT_EQ(t.app().getTableSize(), 1);
    EXPECT_EQ(t.app().getNumsByCharId(), 1);
    EXPECT_TRUE(publishReadyCirclePost(t.save(), t.app().notices(), *t.content, 99));
    EXPECT_EQ(t.save().getCircleRecord("girl"), "2-1");
    EXPECT_EQ(t.app().getTableSize(), 0);
}

TEST_F(MessageListDelivery, OnlyAnAwaitedAnswerIsAppendedWhateverTheScreen) {
    // girl2 finished its script (curIndex 45, even list): a stray notice appends nothing.
    t.save().setCurIndexByNPC("girl", 2, 45);
    t.save().setText("girlprocess2", "1#2");
    t.app().addTableBycharId("girl2", 1);
    t.run(2);
    auto a = takeReadyReply(t.save(), t.app().notices(), "girl");
    // A result comes back even when nothing was appended, so a caller has to look at appended and
    // not only at whether there is a result.
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->appended);
    EXPECT_EQ(t.save().getProcessByNPC("girl", 2).first, "1#2");
    EXPECT_EQ(t.save().getTalkList("girl"), "4#3#2") << "nothing arrived: the row stays";
    EXPECT_EQ(t.save().getNoticeInfos(), "") << "the notice is consumed all the same";
}

TEST_F(MessageListDelivery, RewardRefreshDeliversEveryPendingReplyAtOnce) {
    // No time is run in this test: the replies are still 500 and 700 seconds away and are
    // delivered regardless of that.
    t.app().addTableBycharId("girl2", 500);
    t.app().addTableBycharId("girl4", 9000, 2);  // a circle post stays
    t.app().addTableBycharId("girl3", 700);
    auto arrivals = deliverAllPendingReplies(t.save(), t.app().notices(), "girl");
    EXPECT_EQ(arrivals.size(), 2u);
    // Delivered in the order queued, girl2 and then girl3, so the later one ends on top.
    EXPECT_EQ(t.save().getTalkList("girl"), "3#2#4");
    EXPECT_EQ(t.save().getNewMessageNums("girl"), 2);
    EXPECT_EQ(t.app().notices().pending().size(), 1u);
    EXPECT_EQ(t.save().getProcessByNPC("girl", "process3").first, "1#2#5");
}

}  // namespace
}  // namespace hl
