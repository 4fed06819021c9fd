// The SQLite writer's shared commits: a write that fails takes back only its own changes, and
// what was answered is in the file for the next connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/ServerStore.h"
#include "server/SqliteConnection.h"
#include "server/SqliteGroupCommit.h"

namespace hl::server {
namespace {

TEST(SqliteGroupCommitTest, AFailedWriteUndoesOnlyItself) {
    char pattern[] = "/tmp/hl-commit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/t.db";
    {
        auto db = std::make_unique<SqliteConnection>(path);
        db->exec("PRAGMA journal_mode=WAL");
        db->exec("CREATE TABLE t(k INTEGER PRIMARY KEY)");
        SqliteGroupCommit writer(std::move(db));
        std::vector<std::thread> threads;
        for (int k = 1; k <= 40; ++k) {
            threads.emplace_back([&writer, k] {
                auto write = [k](SqliteConnection& c) {
                    c.statement("INSERT INTO t(k) VALUES(?)").bind(1, k).step();
                    if (k % 4 == 0) throw StoreError("refused");  // after its insert
                };
                if (k % 4 == 0) {
                    EXPECT_THROW(writer.run(write), StoreError);
                } else {
                    writer.run(write);
                }
            });
        }
        for (auto& t : threads)
            t.join();
        // A key taken twice fails in the database itself; the first one stays.
        EXPECT_THROW(writer.run([](SqliteConnection& c) {
            c.statement("INSERT INTO t(k) VALUES(1)").step();
        }),
                     StoreError);
    }
    SqliteConnection again(path);
    auto count = again.statement("SELECT count(*), sum(k % 4 = 0) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 30);
    EXPECT_EQ(count.integer(1), 0);
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace hl::server
