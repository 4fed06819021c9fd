/*
 * Tests what happens when a player first enters: checkEnter judges a partner role and a name
 * against a SensitiveWords list, and saveFirstLogin writes the first state of the game. The first
 * test walks a table of inputs and verdicts. The second starts a TestGame, saves once and reads
 * the outcome back from the key-value store, the data record and the analytics events.
 */
#include "app/rules/FirstLogin.h"

#include <gtest/gtest.h>

#include "support/TestGame.h"

namespace hl {
namespace {

TEST(FirstLogin, EnterChecks) {
    // Five entries go in and four stay, because the empty one is dropped. The full-width entry has
    // to catch the plain "FUCK" row, so the list is folded as well as the name.
    SensitiveWords words({"混蛋", "", "傻", "SB", "ｆｕｃｋ"});
    struct Case {
        const char* role;
        const char* name;
        EnterCheck expected;
    };
    const Case cases[] = {
        {"", "小满", EnterCheck::NoPartnerChosen},
        {"girl", "   ", EnterCheck::EmptyName},
        {"girl", "\xE3\x80\x80 \xE3\x80\x80", EnterCheck::EmptyName},
        {"boy", "大混蛋王", EnterCheck::SensitiveName},
        {"boy", "傻", EnterCheck::SensitiveName},
        {"girl", "  小满", EnterCheck::Ok},
        // The list is matched in the folded form: no way round it by width, case, spaces or
        // invisible characters.
        {"boy", "混\xE2\x80\x8B蛋", EnterCheck::SensitiveName},  // zero-width space
        {"boy", "混 蛋", EnterCheck::SensitiveName},
        {"boy", "\xEF\xBC\xB3\xEF\xBC\xA2", EnterCheck::SensitiveName},  // full-width ＳＢ
        {"boy", "sb", EnterCheck::SensitiveName},
        {"boy", "FUCK", EnterCheck::SensitiveName},
        {"boy", "Sbin", EnterCheck::SensitiveName},
        {"girl", "小\x07满", EnterCheck::BadCharacters},
        {"girl", "小满\n", EnterCheck::BadCharacters},
        {"girl", "小\xFF满", EnterCheck::BadCharacters},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkEnter(c.role, c.name, words), c.expected) << c.role << "/" << c.name;
    }
    EXPECT_EQ(words.size(), 4u) << "an empty word would match every name";
    // find returns the list word it met, not the name it was given.
    EXPECT_EQ(words.find("我不傻"), "傻");
}

TEST(FirstLogin, FirstStartWrites) {
    test::TestGame t;
    t.start();
    saveFirstLogin(t.save(), t.dm(), *t.analytics, "boy", "  阿远");
    EXPECT_EQ(t.kv.get("role_name"), "  阿远") << "saved untrimmed";
    EXPECT_EQ(t.kv.get("role_sex"), "boy");
    EXPECT_EQ(t.kv.get("first_login"), "false");
    EXPECT_EQ(t.kv.get("soundenable"), "true");
    EXPECT_EQ(t.kv.get("icon_id"), "1");
    EXPECT_EQ(t.kv.get("girltalklist"), "1");
    EXPECT_EQ(t.kv.get("boytalklist"), "1");
    // An assertion, because the two lookups below are dereferenced at once.
    ASSERT_EQ(t.dm().data().JingPinOwned.size(), 2u);
    EXPECT_EQ(t.dm().getJpOwnedTbl(1)->num, 5);
    EXPECT_EQ(t.dm().getJpOwnedTbl(2)->num, 5);
    EXPECT_EQ(t.analytics->events,
              (std::vector<std::string>{"boy1 role_unlock", "girl1 role_unlock"}));
    // The record is saved with a delay, so time has to pass before the stored copy is read.
    t.run(1.1);
    EXPECT_EQ((*t.records.stored)["JingPinOwned"].size(), 2u) << "the gifts reach data.dat";
}

}  // namespace
}  // namespace hl
