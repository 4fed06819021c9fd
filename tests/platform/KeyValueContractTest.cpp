// The in-memory store the tests play on holds to the SQLite store's contract: one set of cases
// run over both.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/TempDir.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/kv/SqliteKeyValueStore.h"

namespace hl {
namespace {

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const std::string& file)> open;
};

class KeyValueContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    test::TempDir dir_;
    std::unique_ptr<KeyValueStore> kv_ = GetParam().open(dir_.file("save.db"));
};

TEST_P(KeyValueContract, SetsAreReadBackAsWritten) {
    KeyValueStore& kv = *kv_;
    EXPECT_EQ(kv.get("smsnums"), std::nullopt);
    EXPECT_TRUE(kv.set("smsnums", "49"));
    EXPECT_TRUE(kv.set("smsnums", "48"));
    EXPECT_TRUE(kv.set("role_name", "小满 'quote\" #; DROP TABLE kv"));
    EXPECT_TRUE(kv.set("empty", ""));
    EXPECT_TRUE(kv.set("", "no key"));
    EXPECT_EQ(kv.get("smsnums"), "48");
    EXPECT_EQ(kv.get("role_name"), "小满 'quote\" #; DROP TABLE kv");
    EXPECT_EQ(kv.get("empty"), "");  // an empty value is a value, not a missing key
    EXPECT_EQ(kv.get(""), "no key");
    EXPECT_EQ(kv.get("SMSNUMS"), std::nullopt);  // keys are case-sensitive
}

TEST_P(KeyValueContract, ATransactionIsSeenAtOnceAndKeptOrDroppedWhole) {
    KeyValueStore& kv = *kv_;
    ASSERT_TRUE(kv.set("diamonds", "10"));

    ASSERT_TRUE(kv.begin());
    EXPECT_TRUE(kv.set("diamonds", "5"));
    EXPECT_TRUE(kv.set("gift", "rose"));
    EXPECT_EQ(kv.get("diamonds"), "5");  // seen inside the transaction
    kv.rollback();
    EXPECT_EQ(kv.get("diamonds"), "10");
    EXPECT_EQ(kv.get("gift"), std::nullopt);

    ASSERT_TRUE(kv.begin());
    EXPECT_TRUE(kv.set("diamonds", "5"));
    EXPECT_TRUE(kv.set("gift", "rose"));
    EXPECT_TRUE(kv.commit());
    EXPECT_EQ(kv.get("diamonds"), "5");
    EXPECT_EQ(kv.get("gift"), "rose");

    // The store takes sets outside a transaction again, and a rollback after a commit drops
    // nothing.
    kv.rollback();
    EXPECT_EQ(kv.get("gift"), "rose");
    EXPECT_TRUE(kv.set("gift", "ring"));
    EXPECT_EQ(kv.get("gift"), "ring");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::string&) -> std::unique_ptr<KeyValueStore> {
                                    return std::make_unique<MemoryKeyValueStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const std::string& file) -> std::unique_ptr<KeyValueStore> {
                                    return std::make_unique<SqliteKeyValueStore>(file);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl
