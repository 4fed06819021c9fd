#include "app/DataManager.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/TempDir.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using test::TestGame;

// The record in memory is complete as soon as start() returns, but nothing is written yet. The
// write waits for a timer, so the count is still 0 at 0.9 s and becomes 1 by 1.1 s.
TEST(DataManager, FirstStartHasFreshRecordBackFilledAndOneWriteAboutASecondLater) {
    TestGame t;
    t.start();
    const GameData& d = t.dm().data();
    ASSERT_TRUE(d.advertApiData.has_value());
    for (const auto& name : backFilledSwitches()) {
        EXPECT_TRUE(d.advertApiData->count(name)) << name;
    }
    EXPECT_EQ(d.Appraisal, 0);
    EXPECT_EQ(d.review_version, "0");
    // No online parameters and no reported version: the review values apply.
    EXPECT_EQ(d.advertSwitch("rate"), 0);
    EXPECT_EQ(d.advertSwitch("cp_switch_11"), 10);
    EXPECT_EQ(d.advertSwitch("sp_place_sao"), 1) << "left as it was";
    EXPECT_EQ(t.records.saves, 0);
    t.run(0.9);
    EXPECT_EQ(t.records.saves, 0);
    t.run(0.2);
    EXPECT_EQ(t.records.saves, 1);
    // Three more seconds would show a second write if each load-time save had kept its own timer.
    t.run(3);
    EXPECT_EQ(t.records.saves, 1) << "both load-time saves coalesce into one write";
    EXPECT_EQ((*t.records.stored)["advertApiData"]["sp_switch_10"], 1);
}

// The running version is compared with the online review_version: when they are equal the switches
// take review values, otherwise they take their online parameters. For example, rate "1" gives 1
// when "2.0" is under review and "0" is running, but 0 when both are "1.5".
TEST(DataManager, ReviewVersionRuleAgainstOnlineParameters) {
    struct Case {
        std::string reviewParam, curVersion;
        std::map<std::string, std::string> params;
        std::string sw;
        double expected;
    };
    const Case cases[] = {
        // Not the version under review: switches follow their parameters.
        {"2.0", "0", {{"rate", "1"}, {"cdkey", "1"}}, "rate", 1},
        {"2.0", "0", {{"sp_switch", "abc"}}, "sp_switch", 0},
        {"2.0", "0", {{"sp_place_fail", ""}}, "sp_place_fail", 1},  // empty: unchanged
        {"2.0", "0", {{"bn_switch_11", "7"}}, "bn_switch_11", 7},
        // The running version is the one under review: review values.
        {"1.5", "1.5", {{"rate", "1"}, {"cdkey", "1"}}, "rate", 0},
        {"1.5", "1.5", {{"cdkey", "1"}}, "cdkey", 0},
    };
    for (const auto& c : cases) {
        TestGame t(test::kNoonDec23, Platform::Ios);
        t.onlineParams = c.params;
        // Set after the case's parameters are copied in, because that assignment replaces the
        // whole map and would drop this entry.
        t.onlineParams["review_version"] = c.reviewParam;
        t.shellVersion = c.curVersion;
        t.start();
        EXPECT_EQ(t.dm().data().advertSwitch(c.sw), c.expected) << c.sw << " " << c.reviewParam;
        // The online review version is kept in the record whether or not it matches the running
        // one.
        EXPECT_EQ(t.dm().data().review_version, c.reviewParam);
    }
}

// Back-filling works on an existing switch table and does not create one. A stored record without
// advertApiData therefore keeps lacking it through load and save, and review_version stays "0"
// although the server sent "9".
TEST(DataManager, StoredRecordWithoutSwitchesKeepsThemAbsent) {
    TestGame t;
    t.records.stored = nlohmann::json{{"Appraisal", 1}, {"serverId", 77}, {"future", "kept"}};
    t.onlineParams = {{"review_version", "9"}, {"rate", "1"}};
    t.start();
    EXPECT_FALSE(t.dm().data().advertApiData.has_value());
    EXPECT_EQ(t.dm().data().serverId, 77);
    EXPECT_EQ(t.dm().data().review_version, "0") << "the rule stops before reading parameters";
    t.run(1.1);
    EXPECT_EQ((*t.records.stored)["future"], "kept") << "unknown fields survive a save";
    EXPECT_FALSE(t.records.stored->contains("advertApiData"));
}

// compareDate() returns the number of days since the stored stamp and moves the stamp forward, or
// nullopt when the day has not changed. The game's day begins at 08:00 local time, not at
// midnight.
TEST(DataManager, DayTurnsAtEightInTheMorning) {
    TestGame t;  // 2026-12-23 12:00 local
    t.start();
    EXPECT_EQ(t.dm().compareDate(), std::nullopt) << "first start stores the stamp";
    // The stamp reads as two digits each of year, month, day and hour: 26-12-23, hour 04. The hour
    // is eight behind local noon, which is why the date part changes at 08:00.
    EXPECT_EQ(t.dm().data().refreshDate, 26122304);
    t.clock.set(test::kNoonDec23 + 20 * 3600 - 60);  // 24th, 07:59
    EXPECT_EQ(t.dm().compareDate(), std::nullopt);
    t.clock.set(test::kNoonDec23 + 20 * 3600);  // 24th, 08:00
    EXPECT_EQ(t.dm().compareDate(), 1);
    EXPECT_EQ(t.dm().compareDate(), std::nullopt) << "same day again";
    // Days missed are counted, not just noticed: three days later the answer is 3, so a daily
    // update can catch up.
    t.clock.advance(3 * 86400);
    EXPECT_EQ(t.dm().compareDate(), 3);
    // The difference is in calendar days, not in the numbers themselves: 27-01-01 follows 26-12-31
    // by one day, and the hours 12 and 08 play no part.
    EXPECT_EQ(compare(27010112, 26123108), 1) << "across the year";
    // Stamps are integers, so leading zeros vanish: 1010112 is 01-01-01 hour 12 and 123108 is
    // 00-12-31 hour 08. They must be padded back to eight digits before they are split.
    EXPECT_EQ(compare(1010112, 123108), 1) << "2001 after 2000: the stamp lost its zeros";
    // With two-digit years 2100 is stored as 00, numerically far below 99, yet it must count as
    // the day after. Swapping the arguments gives -1, so the sign carries the direction.
    EXPECT_EQ(compare(10108, 99123108), 1) << "2100-01-01 after 2099-12-31";
    EXPECT_EQ(compare(99123108, 10108), -1);

    // The daily update goes on past 2100: the day turns on 2100-01-01 at 08:00 local time.
    TestGame late(4102444800.0 - 86400);  // 2099-12-31 08:00 in Asia/Shanghai
    late.start();
    // This first call only stores the stamp for 2099-12-31; the calls after it have something to
    // compare with.
    late.dm().compareDate();
    late.clock.advance(86400);  // 2100-01-01 08:00
    EXPECT_EQ(late.dm().compareDate(), 1);
    late.clock.advance(86400);
    EXPECT_EQ(late.dm().compareDate(), 1) << "and the day after";
}

TEST(DataManager, LikingRollAndDailyUpdate) {
    // The pairs are the two ends of each band of a 1 to 100 roll: 1-40 gives 50, 41-70 gives 60,
    // 71-84 gives 40, 85-95 gives 30 and 96-100 gives 20. A band moved by one fails here.
    const std::pair<int, int> rolls[] = {{1, 50},  {40, 50}, {41, 60}, {70, 60}, {71, 40},
                                         {84, 40}, {85, 30}, {95, 30}, {96, 20}, {100, 20}};
    for (auto [n, degree] : rolls)
        EXPECT_EQ(likingDegreeForRoll(n), degree) << n;

    TestGame t;
    t.start();
    t.dm().data().LikingDegree = {{"girl", 16, 75, 0}, {"girl", 17, 55, 1}, {"boy", 18, 60, 2}};
    // Two rolls serve three entries. The ones at 75 and 60 take 85 and 96 in list order, become 30
    // and 20, and go back to date 0. The one at 55 uses no roll, keeps its degree and adds the two
    // days passed: 1 + 2 = 3.
    t.rolls = {85, 96};
    t.dm().resetLikingDegree(2);
    const auto& r = t.dm().data().LikingDegree;
    EXPECT_EQ(r[0].degree, 30);
    EXPECT_EQ(r[0].date, 0);
    EXPECT_EQ(r[1].degree, 55);
    EXPECT_EQ(r[1].date, 3);
    EXPECT_EQ(r[2].degree, 20);
    EXPECT_EQ(r[2].date, 0);
    // The result points into the record's own list, so a change made through it changes the
    // record. A lookup needs both sex and id to match: 17 exists for "girl" but not for "boy".
    EXPECT_EQ(t.dm().getLikingDegree("girl", 17), &t.dm().data().LikingDegree[1]);
    EXPECT_EQ(t.dm().getLikingDegree("boy", 17), nullptr);
}

TEST(DataManager, GiftInventory) {
    TestGame t;
    t.start();
    // Lets the load-time save finish first, so that the counts below belong to the gift calls
    // alone.
    t.run(2);
    int saves = t.records.saves;
    t.dm().addJingPinOwned(1, 5);
    t.dm().addJingPinOwned(2, 5);
    // A second add of the same id raises the existing entry, 5 + 2 = 7, and does not append
    // another.
    t.dm().addJingPinOwned(1, 2);
    EXPECT_EQ(t.dm().getJpOwnedTbl(1)->num, 7);
    t.run(1.1);
    EXPECT_EQ(t.records.saves, saves + 1) << "adds are coalesced";
    t.dm().subJingPinOwned(2, 5);
    EXPECT_EQ(t.dm().getJpOwnedTbl(2), nullptr) << "the last unit removes the entry";
    EXPECT_EQ(t.records.saves, saves + 2) << "subtracting saves at once";
    t.dm().subJingPinOwned(9, 1);
    EXPECT_EQ(t.records.saves, saves + 3) << "an absent id only saves";
    EXPECT_EQ(t.dm().data().JingPinOwned.size(), 1u);
}

TEST(DataManager, NextLineAndPreview) {
    TestGame t;
    // Lines are keyed by their id. Codes such as /ka and /hx stand for emoji and are replaced by a
    // label in previews.
    t.content->lines["girl1"] = {
        {41, {"好呀/ka 周六见/qq"}}, {43, {"还是算了吧"}}, {1, {"sound"}}, {3, {"你好/hx"}}};
    t.start();
    SaveStore& s = t.save();
    std::string process = "1";
    for (int i = 2; i <= 20; ++i)
        process += "#" + std::to_string(i);
    s.setText("girlprocess1", process);  // 20 items
    // With the 20 items played, impression picks the closing line: 69 leads to 43 and 70 to 41, so
    // the boundary lies exactly at 70.
    s.setImpression("girl", 1, 69);
    EXPECT_EQ(t.dm().getProcessIdx("girl1"), 43);
    EXPECT_EQ(t.dm().getContent("girl1"), "还是算了吧");
    s.setImpression("girl", 1, 70);
    EXPECT_EQ(t.dm().getProcessIdx("girl1"), 41);
    EXPECT_EQ(t.dm().getContent("girl1"), "好呀[表情] 周六见[表情]");
    s.setText("girlprocess1", "1");
    EXPECT_EQ(t.dm().getContent("girl1"), "你好[表情]");
    // Codes may touch each other or the text after them; no space is needed to end one.
    EXPECT_EQ(replaceEmojiCodes("/ka/qq开头", "[表情]"), "[表情][表情]开头");
}

TEST(DataManager, PushListHoldsDueRepliesOfThisSexShakeAndSweep) {
    TestGame t;
    t.content->lines["girl3"] = {{3, {"在吗/hx"}}};
    t.start();
    const long long now = t.clock.nowSeconds();
    SaveStore& s = t.save();
    // Each saved entry is id, start time, delay and kind. girl3 started 10 s ago with a delay of
    // 70, so 60 s remain. girl4's kind is 1 instead of 0 and boy3 is of the other sex, so neither
    // is listed.
    s.setNoticeInfos("girl3-" + std::to_string(now - 10) + "-70-0#girl4-" + std::to_string(now) +
                     "-50-1#boy3-" + std::to_string(now) + "-50-0");
    // A shake count of 2 means a wait of 1800 s; 600 s have passed since the shake date, which
    // leaves 1200.
    s.setShakeCounts("girl", 2);  // 30 minutes
    s.setShakeDate("girl", now - 600);
    // Unlike the shake date, this is the moment the wait ends, so the time left is simply the
    // difference of 90 s.
    s.setSweepDate("girl", now + 90);
    auto list = t.dm().getPushList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, "girl3");
    EXPECT_EQ(list[0].time, 60);
    EXPECT_EQ(list[0].des, "在吗[表情]");
    EXPECT_EQ(list[1].key, "shake");
    EXPECT_EQ(list[1].time, 1200);
    EXPECT_EQ(list[2].key, "sweep");
    EXPECT_EQ(list[2].time, 90);
}

TEST(DataManager, AdRequestsByPlatform) {
    for (Platform p : {Platform::Ios, Platform::Android, Platform::Linux}) {
        TestGame t(test::kNoonDec23, p);
        t.start();
        // Closing with no banner type set sends no close request: the iOS and Android lists hold a
        // single one, from the second call.
        t.dm().CloseBanner();
        t.dm().PlayVideo(1);
        // PlayVideo() sets the banner type on all three platforms, including Linux, where the
        // shell only gets a simulated video.
        EXPECT_EQ(t.dm().bannerType(), 1);
        t.dm().CloseBanner();
        EXPECT_EQ(t.dm().bannerType(), 0);
        std::vector<std::string> expected;
        if (p == Platform::Ios)
            expected = {"getverson", "GameReady", "onAdvert 1 0", "CloseBanner 1"};
        if (p == Platform::Android) expected = {"onLevelComplete 1", "closeBanner 0"};
        if (p == Platform::Linux) expected = {"playSimulatedVideo"};
        EXPECT_EQ(t.shell->calls, expected) << platformName(p);
    }
}

// A record an action's commit carried in the save store, left there by a kill before data.dat
// got it, is the newest: the next start uses it and writes it to data.dat. One that fails the
// record's check (edited in save.db) is never used.
TEST(DataManager, AStartUsesTheCarriedRecordOnlyWhenItPassesItsCheck) {
    test::TempDir dir;
    FileRecordStore records(dir.str(), "data.dat", "carried-test-key");
    nlohmann::json onDisk = toJson(GameData::fresh());
    onDisk["serverId"] = 1;
    ASSERT_TRUE(records.save(onDisk));
    nlohmann::json newer = onDisk;
    newer["serverId"] = 2;
    struct Case {
        std::string carried;
        long long serverId;
    };
    std::string forged = records.seal(newer);
    // The replacement has the same 12 characters of length, so only the id changes while the seal
    // still belongs to the old content. The record must be refused and the one on disk kept.
    forged.replace(forged.find("\"serverId\":2"), 12, "\"serverId\":3");
    const Case cases[] = {{records.seal(newer), 2}, {forged, 1}, {"", 1}};
    for (const Case& c : cases) {
        // The previous case may have written its carried record to data.dat, so the file is set
        // back to serverId 1 each time.
        ASSERT_TRUE(records.save(onDisk));
        VirtualClock clock(test::kNoonDec23);
        Scheduler scheduler;
        MemoryKeyValueStore kv;
        SaveStore save(kv, clock);
        save.setText(kCarriedRecordKey, c.carried);
        FakeAnalytics analytics;
        FakeShell shell;
        GlobalState globals;
        test::FixtureContent content;
        DataManager dm({records, save, clock, scheduler, analytics, shell, globals, content,
                        Platform::Linux, [](int lo, int) { return lo; }});
        dm.loadData();
        EXPECT_EQ(dm.data().serverId, c.serverId) << c.carried.size();
        EXPECT_EQ(records.load()->value("serverId", 0), c.serverId) << "data.dat follows";
        // The carried copy is cleared whether it was used or refused, so a later start cannot
        // apply it over newer data.
        EXPECT_EQ(save.getText(kCarriedRecordKey, "?"), "") << "the carried copy is spent";
    }
}

}  // namespace
}  // namespace hl
