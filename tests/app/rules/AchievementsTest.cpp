/*
 * Checks how achievement rows are evaluated, claimed and ordered, using the game's packaged table
 * instead of a made-up one. Counters and levels are written through a SaveStore over an in-memory
 * store and the rules read them back from there, so a test changes the save and then asks for the
 * row again. A claim raises the stored level and also pays diamonds. Because one achievement
 * counts diamonds, claiming one row can make another claimable.
 */
#include "app/rules/Achievements.h"

#include <gtest/gtest.h>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/kv/KeyValueStore.h"

namespace hl {
namespace {

// The game's own table of seven, as packaged.
std::shared_ptr<const ContentTables> realTable() {
    ContentTexts texts;
    texts.achievements = FileUtils::readFile(std::string(HEARTLINE_SOURCE_DIR) + "/res/" +
                                             ContentTables::kAchievementFile);
    return ContentTables::fromTexts(texts);
}

class AchievementsTest : public ::testing::Test {
  protected:
    // find() is dereferenced unchecked, so id must exist in the table; the unknown id 99 is only
    // given to claim().
    AchievementState row(int id) const { return rules.evaluate(*rules.find(id)); }

    // Members are built in this order and refer to earlier ones: save uses kv and clock, rules
    // uses save and tables. Reordering them would use an object before it is built.
    VirtualClock clock{1797998400};
    MemoryKeyValueStore kv;
    SaveStore save{kv, clock};
    std::shared_ptr<const ContentTables> tables = realTable();
    AchievementRules rules{save, tables->achievements()};
};

TEST_F(AchievementsTest, RowsShowTheNextTierAndItsTask) {
    ASSERT_EQ(tables->achievements().size(), 7u);
    struct Case {
        const char* name;
        long long counter, level;
        int id;
        bool claimable;
        int shownTier;
        const char* title;
        const char* task;
        const char* reward;
    };
    // The level counts tiers already claimed, so the row shows tier level + 1, held at 3. Friend
    // at level 1 shows tier 2, where 1/10 is not enough; level 7 reads as all three claimed.
    const Case cases[] = {
        {"friend", 0, 0, 1, false, 1, "屌丝", "拥有密友数 0/1", "x5"},
        {"friend", 1, 0, 1, true, 1, "屌丝", "拥有密友数 1/1", "x5"},
        {"friend", 1, 1, 1, false, 2, "快到碗里来", "拥有密友数 1/10", "x5"},
        {"sendsms", 250, 3, 2, false, 3, "短信轰炸机", "发送短信数 250/200", "x10"},
        {"raiders100", 30, 2, 5, true, 3, "一统天下", "完美攻略人数 30/30", "x20"},
        {"rejected", 9, 7, 6, false, 3, "注孤生", "被拒绝次数 9/50", "x10"},  // damaged level
    };
    for (const auto& c : cases) {
        save.setAchNumByName(c.name, c.counter);
        save.setAchLevelByName(c.name, c.level);
        AchievementState s = row(c.id);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.counter) + "/" +
                     std::to_string(c.level));
        EXPECT_EQ(s.claimable, c.claimable);
        EXPECT_EQ(s.shownTier, c.shownTier);
        EXPECT_EQ(s.tierTitle, c.title);
        EXPECT_EQ(s.taskText, c.task);
        EXPECT_EQ(s.rewardText, c.reward);
    }
}

TEST_F(AchievementsTest, OneTierPerClaimAndTheNextMayBeClaimableAtOnce) {
    save.setDiamondsNums(20);
    // 60 also passes tier 2's 50, but each claim takes one tier: 20 + 5 + 5 = 30 diamonds.
    save.setAchNumByName("sendsms", 60);
    auto first = rules.claim(2);
    EXPECT_TRUE(first.claimed);
    EXPECT_EQ(first.diamonds, 5);
    EXPECT_EQ(kv.get("sendsmslevel").value_or(""), "1");
    EXPECT_TRUE(row(2).claimable) << "tier 2 needs 50";
    EXPECT_TRUE(rules.claim(2).claimed);
    EXPECT_EQ(kv.get("sendsmslevel").value_or(""), "2");
    EXPECT_EQ(save.getDiamondsNums(), 30);
    EXPECT_FALSE(rules.claim(2).claimed) << "tier 3 needs 200";
    EXPECT_EQ(save.getDiamondsNums(), 30);
    EXPECT_EQ(row(2).taskText, "发送短信数 60/200");

    // Exactly 200 is enough for tier 3, which pays 10: 30 becomes 40.
    save.setAchNumByName("sendsms", 200);
    EXPECT_TRUE(rules.claim(2).claimed);
    AchievementState done = row(2);
    EXPECT_EQ(done.level, 3);
    EXPECT_FALSE(done.claimable);
    EXPECT_EQ(done.tierTitle, "短信轰炸机");
    EXPECT_FALSE(rules.claim(2).claimed) << "all three tiers claimed";
    EXPECT_EQ(save.getDiamondsNums(), 40);
    EXPECT_FALSE(rules.claim(99).claimed);
}

TEST_F(AchievementsTest, DiamondProgressFollowsTheCountSoAnotherClaimCanLightIt) {
    save.setDiamondsNums(495);
    // Level 1 puts row 7 on tier 2, which needs 500, so 495 falls just short.
    save.setAchLevelByName("diamond", 1);
    save.setAchNumByName("friend", 1);
    EXPECT_FALSE(row(7).claimable);
    EXPECT_TRUE(rules.anyClaimable());
    ASSERT_TRUE(rules.claim(1).claimed);  // +5: 500 diamonds
    EXPECT_FALSE(row(1).claimable);
    EXPECT_TRUE(row(7).claimable);
    EXPECT_EQ(row(7).taskText, "拥有钻石数 500/500");
    EXPECT_TRUE(rules.anyClaimable());
    ASSERT_TRUE(rules.claim(7).claimed);
    EXPECT_FALSE(rules.anyClaimable());
}

TEST_F(AchievementsTest, ClaimableRowsComeFirstInTableOrder) {
    save.setAchNumByName("good", 5);
    save.setAchNumByName("friend", 1);
    save.setAchNumByName("rejected", 5);
    // Set in the order 4, 1, 6, yet listed by table position; the unclaimable rows follow in the
    // same way.
    EXPECT_EQ(AchievementRules::claimableFirst(rules.evaluateAll()),
              (std::vector<int>{1, 4, 6, 2, 3, 5, 7}));
    EXPECT_EQ(AchievementRules::claimableFirst({}), std::vector<int>{});
}

}  // namespace
}  // namespace hl
