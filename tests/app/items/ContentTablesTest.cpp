/*
 * Checks how the game's content tables are built and looked up: characters, script lines, gifts,
 * achievements and sensitive words. Some tests load the packaged resources through FileUtils and
 * pin known values. Others start from ContentFixture, a good set of content that a test edits in
 * memory and then either hands to fromTexts or writes to a temporary directory for load. Faulty or
 * absent input must still give usable tables, with the faults kept in problems() and printed to
 * the log. Tests that swap the log sink put the previous one back afterwards.
 */
#include "app/items/ContentTables.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/items/ContentFixture.h"
#include "platform/TempDir.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

using test::ContentFixture;

// The packaged resources as the game sees them before run(): the parent of res/ is the root.
std::shared_ptr<const ContentTables> packagedTables() {
    // The FileUtils object dies when this returns, while callers go on using the tables, so
    // lookups must not reach back into it.
    FileUtils files;
    files.setDefaultRoot(HEARTLINE_SOURCE_DIR);
    files.addSearchPath(HEARTLINE_SOURCE_DIR);
    return ContentTables::load(files);
}

TEST(ContentTablesTest, PackagedContentLoadsCleanlyWithEveryLookup) {
    auto t = packagedTables();
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(t->problems().empty()) << t->problems().front();

    // A fatal check, because the lines below index the list directly. Keys are ordered girls
    // first: girl1 to girl18 fill indexes 0 to 17, which puts boy1 at 18.
    ASSERT_EQ(t->characterKeys().size(), 36u);
    EXPECT_EQ(t->characterKeys().front(), "girl1");
    EXPECT_EQ(t->characterKeys()[9], "girl10");  // numeric order, not text order
    EXPECT_EQ(t->characterKeys()[18], "boy1");
    for (const auto& key : t->characterKeys()) {
        EXPECT_EQ(t->lineCount(key), 44) << key;
        EXPECT_EQ(*t->line(key, "1"), ScriptLine{"sound"}) << key;
        // Fatal so that the dereferences below cannot hit a null row.
        ASSERT_NE(t->character(key), nullptr);
        EXPECT_EQ(t->character(key)->result_times.size(), 10u) << key;
        EXPECT_EQ(t->character(key)->circle_data.size(), 3u) << key;
    }
    const CharacterRow& first = *t->character("girl1");
    EXPECT_EQ(first.failed_cd, 0);
    // The row has no scale of its own, so hasScale is false and scale reads as the default 0.63.
    EXPECT_FALSE(first.hasScale);
    EXPECT_DOUBLE_EQ(first.scale, 0.63);
    EXPECT_FALSE(first.sound_text.empty());

    // The game's rules read through ContentSource.
    const ContentSource& source = *t;
    EXPECT_EQ(source.tables(), t.get());
    EXPECT_EQ(source.scriptLine("boy3", 2)->size(), 2u);
    // Circles are numbered from 1 but stored from 0, so number 1 reads circle_data[0]. There are
    // three entries, so number 4 gives nullopt rather than an out-of-range read.
    EXPECT_EQ(source.circlePostDelay("girl1", 1), first.circle_data[0].delay);
    EXPECT_EQ(source.circlePostDelay("girl1", 4), std::nullopt);
    EXPECT_EQ(source.scriptLine("girl19", 1), std::nullopt);
}

TEST(ContentTablesTest, GiftAndAchievementTablesHoldTheGameValues) {
    auto t = packagedTables();
    ASSERT_EQ(t->gifts().size(), 10u);
    const GiftItem& pudding = *t->gift(2);
    EXPECT_EQ(pudding.name, "布丁");
    EXPECT_EQ(pudding.price, 20);
    EXPECT_EQ(pudding.src, "jp_budin.png");
    EXPECT_EQ(pudding.offsetX, -3);
    EXPECT_EQ(pudding.offsetY, 2);
    EXPECT_EQ(pudding.detail, "随机提升角色3~10点的愉悦度。");
    EXPECT_EQ(t->gift(10)->price, 100);
    // Gifts are looked up by ids that start at 1, so 10 is the last of the ten and 11 gives null.
    EXPECT_EQ(t->gift(11), nullptr);

    ASSERT_EQ(t->achievements().size(), 7u);
    const Achievement& raiders = *t->achievement(5);
    EXPECT_EQ(raiders.name, "raiders100");
    EXPECT_EQ(raiders.title, "完美攻略人数");
    EXPECT_EQ(raiders.tiers[1].title, "重度强迫症患者");
    // Tiers are indexed from 0, unlike the achievement ids, so tiers[2] is the third tier.
    EXPECT_EQ(raiders.tiers[2].need, 30);
    EXPECT_EQ(raiders.tiers[2].diamonds, 20);
    EXPECT_EQ(t->achievement(7)->tiers[2].need, 1000);
}

TEST(ContentTablesTest, SensitiveWordsAreFoundAnywhereInAName) {
    auto t = packagedTables();
    EXPECT_GT(t->sensitiveWords().size(), 200u);
    // The word sits in the middle of the text, and the result is the matched word, not the whole
    // name.
    EXPECT_EQ(t->findSensitiveWord("我是傻逼哈哈"), "傻逼");
    EXPECT_EQ(t->findSensitiveWord("sb"), "sb");
    EXPECT_EQ(t->findSensitiveWord("小明"), std::nullopt);
    // The packaged character names must pass the same filter, so a new word that occurs inside one
    // of them fails here.
    for (const auto& key : t->characterKeys())
        EXPECT_EQ(t->findSensitiveWord(t->character(key)->name), std::nullopt) << key;
}

TEST(ContentTablesTest, LookupsByLineNumberTakeOnlyPlainDecimalText) {
    auto t = ContentTables::fromTexts(ContentFixture().texts());
    EXPECT_NE(t->line("girl2", "44"), nullptr);
    // With 44 lines, "0" and "45" fall just outside the range. "05" and "5 " would pass a lenient
    // number parser as 5, but the key has to match the plain decimal form exactly.
    for (const char* bad : {"0", "45", "05", "5 ", "", "x"})
        EXPECT_EQ(t->line("girl2", bad), nullptr) << '"' << bad << '"';
    EXPECT_EQ(t->line("girl19", "1"), nullptr);
    EXPECT_EQ(t->lineCount("girl19"), 0);
}

TEST(ContentTablesTest, HotUpdatedFilesWinOverThePackagedOnes) {
    test::TempDir dir;
    ContentFixture packaged;
    // Names are appended without a separator, so dir.str() has to end in one for the files to land
    // inside the directory.
    packaged.write(dir.str() + "res");
    ContentFixture updated;
    updated.chat["girl1"]["5"] = {"这是热更新后的台词"};
    updated.write(dir.str() + "download/res");

    FileUtils files(dir.str());
    files.setDefaultRoot(dir.str());
    files.addSearchPath(dir.str());
    // The packaged path is already registered here, yet the downloaded copy must win. The two
    // download paths therefore rely on the extra true argument rather than on being added first.
    files.addSearchPath(dir.str() + "download/res", true);
    files.addSearchPath(dir.str() + "download/", true);
    auto t = ContentTables::load(files);
    EXPECT_EQ(t->line("girl1", "5")->front(), "这是热更新后的台词");
    // Both copies hold this same text, so it shows that unchanged lines survive an update, not
    // which copy was read.
    EXPECT_EQ(t->line("girl2", "5")->front(), "好呀，girl2，我们接着聊/ka");
}

TEST(ContentTablesTest, AScaleInTheRowReplacesTheDefault) {
    ContentFixture f;
    // Edits go into the fixture before texts() is called, since the tables are built from that
    // output. boy15 is left alone to show that the override stays with its own row.
    f.npc["boy16"]["scale"] = 0.8;
    f.npc["boy16"]["animation2"] = "PlayAnimation/boy/16b/";
    auto t = ContentTables::fromTexts(f.texts());
    EXPECT_TRUE(t->character("boy16")->hasScale);
    EXPECT_DOUBLE_EQ(t->character("boy16")->scale, 0.8);
    EXPECT_EQ(t->character("boy16")->animation2, "PlayAnimation/boy/16b/");
    EXPECT_DOUBLE_EQ(t->character("boy15")->scale, 0.63);
}

// Bad data: a console line naming the file and the fault, the rest still loads.
TEST(ContentTablesTest, BadDataIsReportedAndTheRestStillLoads) {
    struct Case {
        const char* name;
        // Damages one part of an otherwise good set of texts; expected is then the complete
        // console line, compared exactly.
        std::function<void(ContentTexts&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"missing file", [](ContentTexts& t) { t.chat.reset(); },
         "[ContentTables:load]: json/chat_data.json: 文件不存在"},
        {"not json", [](ContentTexts& t) { t.npc = "{\"girl1\": "; },
         "[ContentTables:load]: json/npc_data.json: 不是有效的 JSON"},
        {"wrong kind", [](ContentTexts& t) { t.chat = "[1, 2]"; },
         "[ContentTables:load]: json/chat_data.json: 应为对象"},
        {"field of the wrong type",
         [](ContentTexts& t) {
             auto npc = nlohmann::json::parse(*t.npc);
             // Two faults in one row: a number given as text and a missing name. The table names
             // only the first; the checks after the loop cover how both fields read.
             npc["girl3"]["failed_cd"] = "120";
             npc["girl3"].erase("name");
             t.npc = npc.dump();
         },
         "[ContentTables:load]: npc_data girl3.failed_cd: 应为整数"},
        {"line of the wrong kind",
         [](ContentTexts& t) {
             auto chat = nlohmann::json::parse(*t.chat);
             chat["boy2"]["7"] = {1, 2};
             t.chat = chat.dump();
         },
         "[ContentTables:load]: chat_data boy2 第 7 行: 应为文本列表"},
    };
    for (const auto& c : cases) {
        // A fresh set for each case, so that faults do not pile up from one case to the next.
        ContentTexts texts = ContentFixture().texts();
        c.spoil(texts);
        std::vector<std::string> printed;
        // The sink holds a reference to printed, which is local to this pass of the loop, so the
        // previous sink must be restored before the pass ends.
        auto previous = setLogSink([&](const std::string& l) { printed.push_back(l); });
        auto t = ContentTables::fromTexts(texts);
        setLogSink(previous);
        EXPECT_NE(std::find(printed.begin(), printed.end(), c.expected), printed.end()) << c.name;
        // Each recorded problem has to match one printed line, so nothing is reported in just one
        // of the two places.
        EXPECT_EQ(printed.size(), t->problems().size()) << c.name;
        EXPECT_EQ(t->gifts().size(), 10u) << c.name;  // the other files are untouched
    }
    // A row with bad fields keeps its good ones; a missing name reads as "".
    ContentTexts texts = ContentFixture().texts();
    // Index 3 is the "field of the wrong type" case; adding or moving cases above it changes which
    // fault is tested here.
    cases[3].spoil(texts);
    auto previous = setLogSink([](const std::string&) {});
    auto t = ContentTables::fromTexts(texts);
    setLogSink(previous);
    EXPECT_EQ(t->character("girl3")->name, "");
    // The text "120" is not converted: a field of the wrong type reads as 0.
    EXPECT_EQ(t->character("girl3")->failed_cd, 0);
    EXPECT_EQ(t->character("girl3")->job, "花艺师");
}

TEST(ContentTablesTest, NoFilesAtAllGiveEmptyTablesNotACrash) {
    test::TempDir dir;
    FileUtils files(dir.str());
    files.addSearchPath(dir.str());
    auto previous = setLogSink([](const std::string&) {});
    auto t = ContentTables::load(files);
    setLogSink(previous);
    // Every content file is absent, and the lookups below must still answer with empty results
    // instead of failing.
    EXPECT_EQ(t->problems().size(), 5u);
    EXPECT_TRUE(t->characterKeys().empty());
    EXPECT_EQ(t->scriptLine("girl1", 1), std::nullopt);
    EXPECT_EQ(t->findSensitiveWord("傻逼"), std::nullopt);
}

TEST(ContentTablesTest, CharacterNumberIsReadAfterTheSexPrefix) {
    EXPECT_EQ(characterNumber("girl8"), 8);
    EXPECT_EQ(characterNumber("girl18"), 18);
    EXPECT_EQ(characterNumber("boy12"), 12);
    // Covers a prefix without digits, an unknown prefix, trailing text after the digits and empty
    // input. None of them may yield a partial number, such as 3 for "girl3x".
    for (const char* bad : {"girl", "boy", "man3", "girl3x", ""})
        EXPECT_EQ(characterNumber(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace hl
