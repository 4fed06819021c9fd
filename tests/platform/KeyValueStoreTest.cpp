/*
 * Exercises SqliteKeyValueStore on real files in a temporary folder: across a close and reopen,
 * with a path that cannot be opened, and with a writer process killed mid-loop. In the last case
 * the parent learns from runUntilKilled how far the child got, then opens the same file and
 * compares its contents with that number.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/KilledWriter.h"
#include "platform/TempDir.h"
#include "platform/kv/SqliteKeyValueStore.h"

namespace hl {
namespace {

TEST(SqliteKeyValueStore, SetsAreReadBackAndSurviveReopening) {
    test::TempDir dir;
    {
        SqliteKeyValueStore kv(dir.file("save.db"));
        ASSERT_TRUE(kv.isOpen());
        EXPECT_EQ(kv.get("smsnums"), std::nullopt);
        EXPECT_TRUE(kv.set("smsnums", "49"));
        EXPECT_TRUE(kv.set("smsnums", "48"));
        EXPECT_TRUE(kv.set("role_name", "小满 'quote\" #"));
        EXPECT_TRUE(kv.set("empty", ""));
    }
    // The first store was closed at the end of its block, so these reads come from the file and
    // not from memory.
    SqliteKeyValueStore kv(dir.file("save.db"));
    EXPECT_EQ(kv.get("smsnums"), "48");
    EXPECT_EQ(kv.get("role_name"), "小满 'quote\" #");
    EXPECT_EQ(kv.get("empty"), "");
}

TEST(SqliteKeyValueStore, UnopenableFileIsReportedNotFatal) {
    test::TempDir dir;
    SqliteKeyValueStore kv(dir.file("no/such/dir/save.db"));
    EXPECT_FALSE(kv.isOpen());
    EXPECT_FALSE(kv.set("a", "b"));
    EXPECT_EQ(kv.get("a"), std::nullopt);
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr);
    std::string result = "no answer";
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement, so it is copied into the string before
        // sqlite3_finalize frees it.
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// A child process sets keys in a loop and reports each finished set through a pipe; it is
// killed with SIGKILL mid-loop. Every set it had returned from must be in the database.
TEST(SqliteKeyValueStore, EverySetThatReturnedSurvivesSigkill) {
    test::TempDir dir;
    const std::string path = dir.file("save.db");
    const int last = test::runUntilKilled(
        [&path](int i) {
            static SqliteKeyValueStore kv(path);  // opened once, in the child
            kv.set("key" + std::to_string(i % 50), std::to_string(i));
            kv.set("counter", std::to_string(i));
        },
        400);
    ASSERT_GE(last, 0);

    EXPECT_EQ(integrityCheck(path), "ok");
    SqliteKeyValueStore kv(path);
    ASSERT_TRUE(kv.get("counter"));
    EXPECT_GE(std::stoi(*kv.get("counter")), last);
    // With 400 acknowledged writes last is 399, so i runs from 350 to 399 and visits each of the
    // 50 keys once. A value may be above i, because the child can write on between its last report
    // read here and the kill.
    for (int i = std::max(0, last - 49); i <= last; ++i) {
        auto value = kv.get("key" + std::to_string(i % 50));
        ASSERT_TRUE(value);
        EXPECT_GE(std::stoi(*value), i);
    }
}

}  // namespace
}  // namespace hl
