/*
 * Exercises FileRecordStore through the pair of files it keeps, the record and its backup. Tests
 * overwrite either file directly with writeFile, then see what load returns; open verifies the
 * bytes of one chosen file, so it shows which copy holds what without the fallback that load
 * applies. The last test kills a saving child process and inspects the file left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/KilledWriter.h"
#include "platform/TempDir.h"
#include "platform/fs/FileUtils.h"
#include "platform/record/RecordStore.h"

namespace hl {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FileRecordStore, SavesAndLoadsAndKeepsThePreviousGoodCopy) {
    test::TempDir dir;
    FileRecordStore store(dir.str(), "data.dat", "key-1");
    EXPECT_EQ(store.load(), std::nullopt);
    ASSERT_TRUE(store.save({{"serverId", 1}}));
    ASSERT_TRUE(store.save({{"serverId", 2}}));
    EXPECT_EQ((*store.load())["serverId"], 2);
    // The second save moved record 1 to the backup, so the two files now hold successive saves.
    EXPECT_EQ((*store.open(*FileUtils::readFile(store.backupPath())))["serverId"], 1);
    EXPECT_FALSE(FileUtils::isFile(dir.file("data.dat.tmp")));
}

TEST(FileRecordStore, DamagedRecordFallsBackToThePreviousCopyThenToNone) {
    test::TempDir dir;
    FileRecordStore store(dir.str(), "data.dat", "key-1");
    store.save({{"serverId", 1}, {"cdkeys", {"A"}}});
    store.save({{"serverId", 2}, {"cdkeys", {"A", "B"}}});
    const std::string good = *FileUtils::readFile(store.path());

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string tampered = good;
    // find stops at the opening quote, so + 1 is the letter itself: \"B\" becomes \"C\". Length
    // and JSON stay valid, and only a check over the content can notice.
    tampered[tampered.find("\"B\"") + 1] = 'C';
    const Damage damages[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"tampered", tampered},
        {"foreign", "{\"serverId\": 99}"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x10HLREC1 \n", 11)},
    };
    // The backup is left untouched throughout, so every kind of damage has to lead back to
    // serverId 1.
    for (const auto& d : damages) {
        writeFile(store.path(), d.bytes);
        auto loaded = store.load();
        ASSERT_TRUE(loaded) << d.what;
        EXPECT_EQ((*loaded)["serverId"], 1) << d.what << ": the previous copy is used";
    }
    // Saving over a damaged file must not replace the good previous copy with it.
    writeFile(store.path(), tampered);
    store.save({{"serverId", 3}});
    EXPECT_EQ((*store.open(*FileUtils::readFile(store.backupPath())))["serverId"], 1);
    EXPECT_EQ((*store.load())["serverId"], 3);

    writeFile(store.path(), "junk");
    writeFile(store.backupPath(), "junk");
    EXPECT_EQ(store.load(), std::nullopt);
}

TEST(FileRecordStore, AnotherKeyCannotOpenTheRecord) {
    test::TempDir dir;
    FileRecordStore(dir.str(), "data.dat", "key-1").save({{"serverId", 5}});
    EXPECT_EQ(FileRecordStore(dir.str(), "data.dat", "key-2").load(), std::nullopt);
}

// A child saves records in a loop and is killed mid-save: data.dat on disk is always a whole,
// verifiable record, at least as new as the last save that returned.
TEST(FileRecordStore, FileIsAlwaysWholeWhenKilledMidSave) {
    test::TempDir dir;
    const int last = test::runUntilKilled(
        [&dir](int i) {
            static FileRecordStore store(dir.str(), "data.dat", "key-1");  // in the child
            // Makes every record more than 20000 bytes long, so a save has a sizeable write for
            // the kill to interrupt.
            static const std::string padding(20000, 'x');
            store.save({{"counter", i}, {"padding", padding}});
        },
        150);
    ASSERT_GE(last, 0);

    FileRecordStore store(dir.str(), "data.dat", "key-1");
    // Uses open on the file's own bytes, since load could fall back to the backup and hide a torn
    // data.dat.
    auto onDisk = store.open(*FileUtils::readFile(store.path()));
    ASSERT_TRUE(onDisk) << "data.dat itself verifies";
    // After 150 reports last is 149; the counter may be higher if the child finished another save
    // before the signal.
    EXPECT_GE((*onDisk)["counter"].get<int>(), last);
}

}  // namespace
}  // namespace hl
