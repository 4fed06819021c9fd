// The autoplay's checks over save rows: the invariants of the progress and the journal of
// acknowledged commits compared with the store after a kill.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DataManager.h"
#include "app/GameData.h"
#include "app/autoplay/Invariants.h"
#include "app/autoplay/StoreJournal.h"

namespace hl {
namespace {

// Girl 1 met on a first login and girl 2 waiting for her answer to stage 1 (reply 3).
StoreRows midDate() {
    return {{"first_login", "false"},
            {"girltalklist", "2#1"},
            {"girlshakecounts", "1"},
            {"girlprocess2", "1#3"},
            {"girltimeprocess2", "08:00#08:01"},
            {"girlcurIndex2", "5"},
            {"noticeinfo", "girl2-1797998400-4-0#girl1-1797998400-10-1"}};
}

TEST(AutoplayInvariants, ASoundMidDateStateHoldsAndEachFaultIsNamed) {
    EXPECT_EQ(brokenInvariants(midDate(), nullptr), std::vector<std::string>{});
    struct Case {
        const char* what;
        StoreRows changes;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"the answer lost", {{"noticeinfo", ""}}, "girl2"},
        {"delivered twice", {{"girlprocess2", "1#3#5"}, {"girltimeprocess2", "a#b#c"}}, "girl2"},
        {"time list short", {{"girltimeprocess2", "08:00"}}, "girl2"},
        {"curIndex off its stage", {{"girlcurIndex2", "9"}}, "girl2"},
        {"a contact without success", {{"girlkeeplist", "2"}}, "girl2"},
        {"failed but not in talk", {{"girllostlist", "3"}}, "girl3"},
        {"unlocked but still pooled", {{"girltalklist", "2#1#11"}}, "girl11"},
        {"shake count off", {{"girlshakecounts", "2"}}, "girl"},
        {"negative diamonds", {{"diamondsnums", "-3"}}, "diamondsnums"},
        {"a row twice", {{"girltalklist", "2#1#2"}}, "girltalklist"},
    };
    for (const auto& c : cases) {
        StoreRows rows = midDate();
        for (const auto& [k, v] : c.changes)
            rows[k] = v;
        auto broken = brokenInvariants(rows, nullptr);
        ASSERT_FALSE(broken.empty()) << c.what;
        EXPECT_NE(broken.front().find(c.named), std::string::npos)
            << c.what << ": " << broken.front();
    }
    StoreRows before = midDate(), after = midDate();
    before["sendsmsnum"] = "5";
    after["sendsmsnum"] = "4";
    EXPECT_EQ(brokenInvariants(after, &before).size(), 1u);
}

TEST(AutoplayInvariants, LikingRecordsBelongToContactsAboveFifteen) {
    StoreRows rows = midDate();
    rows["girlkeeplist"] = "16";
    rows["girlmaximpression16"] = "80";
    GameData record;
    record.LikingDegree = {{"girl", 16, 55, 3}};
    record.JingPinOwned = {{1, 2}};
    EXPECT_EQ(brokenRecordRules(record, rows), std::vector<std::string>{});
    record.LikingDegree.push_back({"girl", 17, 70, 0});   // not a contact
    record.LikingDegree.push_back({"girl", 16, 101, 0});  // twice, and above 100
    EXPECT_EQ(brokenRecordRules(record, rows).size(), 3u);
}

TEST(AutoplayJournal, AcknowledgedActionsMustBeInTheStoreAndTheOneInDoubtWholeOrNot) {
    const std::string path = ::testing::TempDir() + "autoplay-journal-test.log";
    std::filesystem::remove(path);
    {
        StoreJournal journal;
        ASSERT_TRUE(journal.open(path));
        JournaledStore store(std::make_unique<MemoryKeyValueStore>(), {}, journal);
        store.set("smsnums", "50");  // outside an action: journaled alone
        store.begin();
        store.set("diamondsnums", "17");
        store.set("girlimpression2", "10");
        store.commit();
        store.begin();
        store.set("diamondsnums", "99");
        store.rollback();  // never kept, never journaled
        EXPECT_EQ(store.rows().at("diamondsnums"), "17");
        // The process dies after writing the next action, before its acknowledgement.
        journal.begin({{"diamondsnums", "14"}, {"girlimpression2", "20"}});
    }
    const JournalReplay replay = replayJournal(path);
    EXPECT_EQ(replay.actions, 2);
    ASSERT_TRUE(replay.inDoubt.has_value());
    const StoreRows acked = {{"smsnums", "50"}, {"diamondsnums", "17"}, {"girlimpression2", "10"}};
    auto kept = acked;
    kept["diamondsnums"] = "14", kept["girlimpression2"] = "20";
    EXPECT_TRUE(checkAgainstJournal(replay, acked).ok());
    EXPECT_FALSE(*checkAgainstJournal(replay, acked).inDoubtKept);
    EXPECT_TRUE(checkAgainstJournal(replay, kept).ok());
    EXPECT_TRUE(*checkAgainstJournal(replay, kept).inDoubtKept);
    auto torn = acked;
    torn["diamondsnums"] = "14";
    EXPECT_TRUE(checkAgainstJournal(replay, torn).torn);
    auto lost = acked;
    lost["smsnums"] = "49";
    EXPECT_EQ(checkAgainstJournal(replay, lost).lost, std::vector<std::string>{"smsnums"});
    std::filesystem::remove(path);
}

// The data record's fields are journaled beside the store's rows: a write of its own, a write
// inside an action (acknowledged with its commit), and what an action changed in the record
// without writing it, which its commit acknowledges all the same.
TEST(AutoplayJournal, TheRecordsFieldsAreAcknowledgedWithTheActionThatChangedThem) {
    const std::string path = ::testing::TempDir() + "autoplay-record-journal-test.log";
    std::filesystem::remove(path);
    nlohmann::json record = {{"JingPinOwned", nlohmann::json::array()}, {"Appraisal", 0}};
    StoreJournal journal;
    ASSERT_TRUE(journal.open(path));
    JournaledStore store(std::make_unique<MemoryKeyValueStore>(), {}, journal);
    std::function<std::optional<nlohmann::json>()> view = [&record] { return record; };
    store.watchRecord({}, &view);
    auto disk = std::make_unique<MemoryRecordStore>();
    const MemoryRecordStore& written = *disk;
    JournaledRecordStore records(std::move(disk), store);
    records.save(record);  // alone
    store.begin();         // a gift bought: the record written before the commit
    store.set("diamondsnums", "10");
    record["JingPinOwned"].push_back({{"id", 1}, {"num", 1}});
    records.save(record);
    store.commit();
    store.begin();  // the rating rewarded: the record only changed in memory
    store.set("diamondsnums", "70");
    record["Appraisal"] = 2;
    store.commit();
    record["serverId"] = 5;  // changed before the next action, its own save put off
    store.begin();           // which carries the whole record with its commit
    store.set(kCarriedRecordKey, "sealed record");
    store.commit();
    store.set(kCarriedRecordKey, "");

    const JournalReplay replay = replayJournal(path);
    EXPECT_EQ(replay.actions, 5);
    EXPECT_EQ(replay.acknowledged.at("data.dat:serverId"), "5");
    EXPECT_EQ(replay.acknowledged.at("data.dat:JingPinOwned"), R"([{"id":1,"num":1}])");
    EXPECT_EQ(replay.acknowledged.at("data.dat:Appraisal"), "2");
    StoreRows files = recordRows(written.stored);
    files["diamondsnums"] = "70";
    files[kCarriedRecordKey] = "";
    files["data.dat:serverId"] = "5";
    EXPECT_EQ(checkAgainstJournal(replay, files).lost,
              std::vector<std::string>{"data.dat:Appraisal"});
    files["data.dat:Appraisal"] = "2";
    EXPECT_TRUE(checkAgainstJournal(replay, files).ok());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace hl
