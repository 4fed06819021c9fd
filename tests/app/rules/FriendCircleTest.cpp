/*
 * Tests the rules behind the friend circle: the age shown for a post, the parsing of its record
 * keys, the height of a row, the payment for a like and the reading of a publish time. The first
 * three are plain functions checked with values alone. Likes and publish times go through the
 * SaveStore of a started TestGame, since their outcome depends on what is stored.
 */
#include "app/rules/FriendCircle.h"

#include <gtest/gtest.h>

#include "app/utils/SaveStore.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using friend_circle::PostKey;

TEST(FriendCircle, AgesReadInSecondsMinutesHoursAndDays) {
    struct Case {
        double ago;
        const char* text;
    };
    const double published = 1797998400;
    // Ages round down to the largest whole unit, so 9 days and 5 seconds read as 9 days. Anything
    // under a second, even a time in the future, reads as one second.
    for (Case c : {Case{0.4, "1秒前"}, Case{0, "1秒前"}, Case{-30, "1秒前"}, Case{1, "1秒前"},
                   Case{59, "59秒前"}, Case{59.9, "59秒前"}, Case{60, "1分钟前"},
                   Case{3599, "59分钟前"}, Case{3600, "1小时前"}, Case{86399, "23小时前"},
                   Case{86400, "1天前"}, Case{86400 * 9 + 5, "9天前"}}) {
        EXPECT_EQ(friend_circle::ageText(published + c.ago, published), c.text) << c.ago;
    }
}

TEST(FriendCircle, RecordKeysKeepTheirOrderAndBadOnesAreLeftOut) {
    EXPECT_EQ(friend_circle::postKeys("21-1#17-2#3-3"),
              (std::vector<PostKey>{{21, 1}, {17, 2}, {3, 3}}));
    EXPECT_TRUE(friend_circle::postKeys("").empty());
    // Left out are empty items, items lacking a part, and items with a sign or letters around the
    // numbers. 4-0 and 4-4 go too, while second numbers 1 to 3 pass above.
    EXPECT_EQ(friend_circle::postKeys("5-1##x-1#4#4-0#4-4#-2-1#2-1x#9-2"),
              (std::vector<PostKey>{{5, 1}, {9, 2}}));
}

TEST(FriendCircle, RowsGrowByTheirTextLinesAndPicture) {
    const float line = 33;
    // Each full 63 bytes adds one line: 62 bytes add none, 63 add 33 and 126 add 66.
    EXPECT_EQ(friend_circle::rowExtraHeight(62, 1, line, std::nullopt), 0);
    EXPECT_EQ(friend_circle::rowExtraHeight(63, 1, line, std::nullopt), 33);
    EXPECT_EQ(friend_circle::rowExtraHeight(126, 1, line, std::nullopt), 66);
    // A text wrapping to more lines than its bytes say gets room for them.
    EXPECT_EQ(friend_circle::rowExtraHeight(60, 2, line, std::nullopt), 33);
    // 800 x 600 shows at half scale: 300 high plus the 40 around it.
    EXPECT_EQ(friend_circle::rowExtraHeight(30, 1, line, std::pair{800.f, 600.f}), 340);
    EXPECT_EQ(friend_circle::pictureHeight(350, 200), 200);
    EXPECT_EQ(friend_circle::pictureHeight(300, 120), 120);
    // A picture wider than 400 is scaled down to that width: 500 x 452 becomes about 361.6 high.
    EXPECT_FLOAT_EQ(friend_circle::pictureHeight(500, 452), 452 * 400 / 500.f);
}

TEST(FriendCircle, ALikePaysOnceAndIsOneTransaction) {
    test::TestGame t;
    t.start();
    SaveStore& save = t.save();
    save.setDiamondsNums(7);
    const PostKey post{3, 2};

    t.failing.failing = true;
    // The writes before this one are let through, so the checks below prove that they are taken
    // back and not merely that none was tried.
    t.failing.onlyKey = "diamondsnums";  // the last write of the like fails
    EXPECT_EQ(friend_circle::like(save, "girl", post), friend_circle::LikeResult::NotSaved);
    t.failing.failing = false;
    EXPECT_FALSE(save.getCircleDianZan("girl", 3, 2)) << "nothing of a failed like is kept";
    EXPECT_EQ(save.getAchNumByName("good"), 0);
    EXPECT_EQ(save.getDiamondsNums(), 7);

    EXPECT_EQ(friend_circle::like(save, "girl", post), friend_circle::LikeResult::Liked);
    EXPECT_EQ(friend_circle::like(save, "girl", post), friend_circle::LikeResult::AlreadyLiked);
    EXPECT_TRUE(save.getCircleDianZan("girl", 3, 2));
    EXPECT_FALSE(save.getCircleDianZan("boy", 3, 2));
    EXPECT_EQ(save.getAchNumByName("good"), 1);
    EXPECT_EQ(save.getDiamondsNums(), 8);
}

TEST(FriendCircle, APublishTimeThatIsNoNumberReadsAsNow) {
    test::TestGame t;
    t.start();
    t.save().setCirclePublishDate("girl", 4, 1, "soon");
    // The last argument stands in for the missing time and comes back with its fraction intact.
    EXPECT_EQ(friend_circle::publishTime(t.save(), "girl", {4, 1}, 1000.5), 1000.5);
    t.save().setCirclePublishDate("girl", 4, 1, "900");
    EXPECT_EQ(friend_circle::publishTime(t.save(), "girl", {4, 1}, 1000.5), 900);
}

}  // namespace
}  // namespace hl
