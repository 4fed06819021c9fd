/*
 * Checks the typed save store over an in-memory key-value store and a clock fixed at local noon.
 * Setters turn values into text under composed keys, and getters parse that text back or fall back
 * to a default. Tests either write through the store and inspect the raw text, or plant raw text
 * and read it through the store. Key names and text forms are checked literally, because existing
 * saves depend on them.
 */
#include "app/utils/SaveStore.h"

#include <gtest/gtest.h>

#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "support/TestGame.h"

namespace hl {
namespace {

class SaveStoreTest : public ::testing::Test {
  protected:
    VirtualClock clock{test::kNoonDec23};  // 12:00 local
    MemoryKeyValueStore kv;
    SaveStore save{kv, clock};
};

TEST_F(SaveStoreTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(save.getSmsNums(), 50);
    EXPECT_EQ(save.getDiamondsNums(), 20);
    EXPECT_EQ(save.getRoleSex(), "girl");
    EXPECT_TRUE(save.getFirstLogin());
    EXPECT_EQ(save.getGuideType(), 1);
    EXPECT_FALSE(save.getSoundEnable());
    EXPECT_EQ(save.getNewMessageNums("girl"), 1);
    EXPECT_EQ(save.getRemainSweepIds("boy"), "11#12#13#14#15#16#17#18");
    EXPECT_EQ(save.getCurIndexByNPC("girl", "curIndex8"), 1);
    EXPECT_EQ(save.getSmsSaveDate(), "");
    // The default is the clock's current second, noon on the 23rd, not a fixed date.
    EXPECT_EQ(save.getCirclePublishDate("girl", 8, 1), "1797998400");
    EXPECT_TRUE(kv.values().empty()) << "reading must not write";
}

TEST_F(SaveStoreTest, KeysAreJoinedWithoutSeparators) {
    save.setImpression("girl", 8, 35);
    save.setCircleDianZan("girl", 8, 2, true);
    save.setAchNumByName("friend", 3);
    // The process list starts from a default of "1", so adding 2 stores "1#2", and the time list
    // gets an entry for the default item too.
    save.setProcessByNPC("boy", "process3", 2);
    save.setCountDownByFailId("boy", 12, 1000);
    EXPECT_EQ(kv.get("girlimpression8"), "35");
    EXPECT_EQ(kv.get("girl8circledianzan2"), "true");
    EXPECT_EQ(kv.get("friendnum"), "3");
    EXPECT_EQ(kv.get("boyprocess3"), "1#2");
    EXPECT_EQ(kv.get("boytimeprocess3"), "12:00#12:00");
    EXPECT_EQ(kv.get("boycountdown12"), "1000");
}

TEST_F(SaveStoreTest, ListOperations) {
    struct Case {
        const char* before;
        const char* op;
        long long id;
        const char* after;
    };
    // Moving puts the id at the front and inserts it when absent. Removing drops repeated entries
    // and compares whole items, so removing 2 leaves 12 alone. Adding appends even a duplicate.
    const Case cases[] = {
        {"3#5#7", "move", 5, "5#3#7"}, {"3#7", "move", 5, "5#3#7"}, {"", "move", 5, "5"},
        {"3#5#3", "remove", 3, "5"},   {"3", "remove", 3, ""},      {"", "add", 4, "4"},
        {"1#2", "add", 2, "1#2#2"},    {"12#2", "remove", 2, "12"},
    };
    for (const auto& c : cases) {
        save.setTalkList("girl", c.before);
        std::string op = c.op;
        if (op == "move") save.moveTalkList("girl", c.id);
        if (op == "remove") save.removeTalkList("girl", c.id);
        if (op == "add") save.addTalkList("girl", c.id);
        EXPECT_EQ(save.getTalkList("girl"), c.after) << c.op << " " << c.id << " on " << c.before;
    }
    save.setTalkList("girl", "3#5#7");
    // Positions count from 1.
    EXPECT_EQ(save.findPosByList("girl", 7), 3);
    EXPECT_EQ(save.findPosByList("girl", 9), std::nullopt);
}

// The pool of remaining ids has a default list, so an emptied pool is stored as "null" to tell
// used up from not yet set. The list of swept ids needs no such mark.
TEST_F(SaveStoreTest, EmptiedSweepPoolIsNullNotTheDefault) {
    save.setRemainSweepIds("girl", "14");
    save.removeRemainChatIds("girl", 14);
    EXPECT_EQ(kv.get("girlremainsweepids"), "null");
    EXPECT_EQ(save.getRemainSweepIds("girl"), "null");
    save.setSweepChatIds("girl", "11");
    save.removeSweepChatIds("girl", 11);
    EXPECT_EQ(save.getSweepChatIds("girl"), "");
}

TEST_F(SaveStoreTest, ProcessAndTimeListsGrowTogether) {
    save.resetProcessByNpc("girl", "process8");
    save.setProcessByNPC("girl", "process8", 3);
    clock.advance(125);
    save.setProcessByNPC("girl", "process8", 5);
    auto [process, times] = save.getProcessByNPC("girl", "process8");
    EXPECT_EQ(process, "1#3#5");
    // 125 s after noon is 12:02:05, and the seconds are dropped. The two lists keep equal lengths,
    // so an item and its time share a position.
    EXPECT_EQ(times, "12:00#12:00#12:02");
}

TEST_F(SaveStoreTest, FlagsAndNumbersReadBackAsStored) {
    kv.set("soundenable", "yes");
    // Flag texts other than the exact lower-case word read as false, not as the default: "TRUE"
    // turns first_login off although its default is true.
    EXPECT_FALSE(save.getSoundEnable());
    kv.set("first_login", "TRUE");
    EXPECT_FALSE(save.getFirstLogin());
    kv.set("smsnums", "abc");
    // getNumber() reports unreadable text as nullopt, while the getter built for a balance turns
    // it into its default of 50.
    EXPECT_EQ(save.getNumber("smsnums", 50), std::nullopt);
    EXPECT_EQ(save.getSmsNums(), 50) << "a non-numeric value reads as no value, not a crash";
    kv.set("diamondsnums", " 42 ");
    EXPECT_EQ(save.getDiamondsNums(), 42);
    save.setNumber("icon_id", 2.5);
    EXPECT_EQ(kv.get("icon_id"), "2.5");
    save.setSmsSaveDate(1797998400LL);
    EXPECT_EQ(kv.get("smssavedate"), "1797998400");
    save.addDiamondsNums(-5);
    EXPECT_EQ(save.getDiamondsNums(), 37);
}

TEST_F(SaveStoreTest, NumberTextsReadAsTheValueOrTheDefault) {
    struct Case {
        const char* text;
        long long diamonds;  // getDiamondsNums(): default 20, never below 0
    };
    // Text is accepted only as a plain whole number, with outer spaces, a plus sign or ".0"
    // allowed. 3.5e1 equals 35 but is refused for its notation. The range ends at 10^15 inclusive.
    // Refused text gives the default 20, whereas -7 is a valid number and is raised to 0.
    const Case cases[] = {
        {"35", 35},
        {" 35 ", 35},
        {"+35", 35},
        {"0", 0},
        {"-7", 0},  // a negative balance reads as none left
        {"35.0", 35},
        {"35.5", 20},  // a fraction
        {"0x23", 20},
        {"3.5e1", 20},
        {"1e300", 20},
        {"inf", 20},
        {"nan", 20},
        {"9223372036854775808", 20},  // past 64 bits
        {"1000000000000000", 1000000000000000},
        {"1000000000000001", 20},  // past the game's range
        {"", 20},
        {"35 diamonds", 20},
        {"٣٥", 20},  // digits of another script
    };
    for (const auto& c : cases) {
        kv.set("diamondsnums", c.text);
        EXPECT_EQ(save.getDiamondsNums(), c.diamonds) << '"' << c.text << '"';
    }
    // One more than a 32-bit int can hold, so a narrower type on the way would change the value.
    kv.set("girlcurIndex1", "2147483648");
    EXPECT_EQ(save.getCurIndexByNPC("girl", 1), 2147483648LL) << "read whole; the rules bound it";
}

}  // namespace
}  // namespace hl
