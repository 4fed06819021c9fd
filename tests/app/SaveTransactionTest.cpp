// One player action is one transaction of the save store, on the in-memory store and on SQLite.
#include <gtest/gtest.h>

#include <memory>

#include "app/utils/SaveStore.h"
#include "platform/TempDir.h"
#include "platform/clock/Clock.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "support/FailingStore.h"

namespace hl {
namespace {

enum class Backend { Memory, Sqlite };

// Runs each test once per backend. Calls pass from the SaveStore through the FailingStore, which
// can be told to refuse writes, to the real store; the two counters record what the player would
// be told and how often an action was dropped.
class SaveTransactionTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            inner = std::make_unique<MemoryKeyValueStore>();
        } else {
            inner = std::make_unique<SqliteKeyValueStore>(dir.file("save.db"));
        }
        failing = std::make_unique<test::FailingStore>(*inner);
        save = std::make_unique<SaveStore>(*failing, clock);
        save->setWriteFailureHandler([this] { ++failuresShown; });
        save->addRollbackListener(this, [this] { ++rollbacks; });
    }

    // Members are destroyed in reverse order, so the save goes before the stores it was built on,
    // and the SQLite store goes before the directory that holds its file.
    test::TempDir dir;
    VirtualClock clock{1797998400};
    std::unique_ptr<KeyValueStore> inner;
    std::unique_ptr<test::FailingStore> failing;
    std::unique_ptr<SaveStore> save;
    int failuresShown = 0;
    int rollbacks = 0;
};

TEST_P(SaveTransactionTest, NestedScopesJoinTheOuterAndReadsSeeTheWrites) {
    {
        SaveStore::Transaction action(*save);
        save->setSmsNums(49);
        {
            SaveStore::Transaction inner(*save);
            // Starts from the initial 20 diamonds, so 20 - 3 gives the 17 read back below, before
            // anything is committed.
            save->setDiamondsNums(save->getDiamondsNums() - 3);
            save->setProcessByNPC("girl", 8, 2);  // itself a scope: joins
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(save->inTransaction()) << "the inner commit left the action open";
        EXPECT_EQ(save->getSmsNums(), 49);
        EXPECT_EQ(save->getDiamondsNums(), 17);
        // The new step 2 is appended to the initial step 1. The time list checked further down
        // grows with it, and both its entries read 12:00 because the virtual clock is not moved.
        EXPECT_EQ(save->getProcessByNPC("girl", 8).first, "1#2");
        if (GetParam() == Backend::Sqlite) {
            // A second connection to the same file sees only committed data, so the missing row
            // proves that the inner commit did not reach the disk.
            SqliteKeyValueStore other(dir.file("save.db"));
            EXPECT_EQ(other.get("smsnums"), std::nullopt) << "nothing is durable before the end";
        }
    }  // leaving the scope commits
    EXPECT_FALSE(save->inTransaction());
    EXPECT_EQ(save->getSmsNums(), 49);
    if (GetParam() == Backend::Sqlite) {
        SqliteKeyValueStore other(dir.file("save.db"));
        EXPECT_EQ(other.get("smsnums"), "49");
        EXPECT_EQ(other.get("girltimeprocess8"), "12:00#12:00");
    }
    EXPECT_EQ(failuresShown, 0);
    EXPECT_EQ(rollbacks, 0);
}

TEST_P(SaveTransactionTest, AFailedWriteDropsTheWholeActionAndIsReportedOnce) {
    save->setSmsNums(50);
    save->setImpression("girl", 8, 20);
    failing->failing = true;
    failing->onlyKey = "girlimpression8";
    // Starts as true so that the false checked below can only come from the commit.
    bool ok = true;
    {
        SaveStore::Transaction action(*save);
        save->setSmsNums(49);
        save->setImpression("girl", 8, 30);  // fails
        // This key would be accepted by the store, yet it must not survive either: the index is
        // still 1 after the action.
        save->setCurIndexByNPC("girl", 8, 5);
        ok = action.commit();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(save->getSmsNums(), 50) << "the SMS is not spent";
    EXPECT_EQ(save->getImpression("girl", 8), 20);
    EXPECT_EQ(save->getCurIndexByNPC("girl", 8), 1);
    EXPECT_EQ(failuresShown, 1);
    EXPECT_EQ(rollbacks, 1);

    // A failing commit (the disk filled between the sets and the end) is the same.
    failing->onlyKey.clear();
    // Writes work again while the set runs and break only afterwards, so the failure falls on the
    // commit made when the scope ends.
    failing->failing = false;
    {
        SaveStore::Transaction action(*save);
        save->setSmsNums(48);
        failing->failing = true;
    }
    EXPECT_EQ(save->getSmsNums(), 50);
    EXPECT_EQ(failuresShown, 2);

    // A single set outside an action is reported too.
    save->setSmsNums(47);
    EXPECT_EQ(failuresShown, 3);
    failing->failing = false;
    save->setSmsNums(46);
    EXPECT_EQ(save->getSmsNums(), 46);
    // Two dropped actions and one refused single set make 3; the successful write of 46 adds
    // nothing.
    EXPECT_EQ(save->writeFailures(), 3);
}

TEST_P(SaveTransactionTest, CancelDropsTheActionWithoutTellingThePlayer) {
    save->setSmsNums(50);
    {
        SaveStore::Transaction action(*save);
        save->setSmsNums(49);
        SaveStore::Transaction inner(*save);
        // Cancelling the joined scope condemns the outer action too, so both 49 and 48 are lost
        // and 50 remains, with a single rollback notice for the two scopes.
        inner.cancel();
        save->setSmsNums(48);  // ignored: the action is dropped
    }
    EXPECT_EQ(save->getSmsNums(), 50);
    EXPECT_EQ(failuresShown, 0);
    EXPECT_EQ(rollbacks, 1);
    // The listener is removed by the same key it was added with; the second cancelled action then
    // leaves the count at 1.
    save->removeRollbackListener(this);
    {
        SaveStore::Transaction action(*save);
        action.cancel();
    }
    EXPECT_EQ(rollbacks, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, SaveTransactionTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite), [](const auto& info) {
                             return info.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

}  // namespace
}  // namespace hl
