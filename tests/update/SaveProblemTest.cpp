// Damaged or unusable save files at start: the game says so (its dialog begins with "存档"),
// writes nothing to them until the player chooses, keeps them aside on a fresh start and carries
// over what can still be read. Also the lock that keeps a second process out, and the resources
// the game refuses to start on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "engine/core/Scheduler.h"
#include "platform/clock/Clock.h"
#include "platform/fs/DataDirLock.h"
#include "platform/fs/FileUtils.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/record/RecordStore.h"
#include "update/GameSession.h"
#include "update/ResourceCheck.h"
#include "update/SessionFolderTest.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line reads them. Binary mode keeps them unaltered, and opening truncates a file that is
// already there, which lets a test overwrite a copied file with shorter content. The parent folder
// must exist, as a failed open goes unreported.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A digest of every file of the folder by name (not the lock, the analytics log, the download
// folder nor SQLite's passing -wal and -shm files).
std::map<std::string, std::size_t> saveFiles(const fs::path& dir) {
    // Two of these maps are equal when the folder holds the same names with the same content, so
    // one comparison notices a file added, removed, renamed or changed.
    std::map<std::string, std::size_t> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == DataDirLock::kFileName || name == "analytics.jsonl" || name == "download" ||
            name.ends_with("-wal") || name.ends_with("-shm"))
            continue;
        // A folder gets a fixed text in place of content: the case where save.db is a folder
        // checks that it is still a folder, not what lies in it.
        files[name] = std::hash<std::string>{}(
            entry.is_regular_file() ? FileUtils::readFile(entry.path().string()).value_or("?")
                                    : std::string("<folder>"));
    }
    return files;
}

// The gift's id tells records apart. Tests give the record and its copy different ids, so the id
// found afterwards shows which of them was read.
nlohmann::json recordWithGift(int gift) {
    return nlohmann::json{{"JingPinOwned", nlohmann::json::array({{{"id", gift}, {"num", 3}}})}};
}

class SaveProblemTest : public SessionFolderTest {
  protected:
    void SetUp() override {
        // "k1" is the key the game runs with here. A record sealed with "k1" counts as its own,
        // one sealed with "another" as foreign.
        makeFolder("hl-saveproblem-", R"({"integrity_key": "k1"})");
        // The base class leaves the data folder to the game, but these tests put damaged files
        // into it before a session exists.
        fs::create_directories(data());
    }
};

TEST_F(SaveProblemTest, EachUnusableFileGetsItsDialogAndStaysAsItWas) {
    struct Case {
        const char* name;
        // Gets the data folder, empty at that moment, and leaves it as the game will find it at
        // start.
        std::function<void(const fs::path&)> damage;
        const char* dialog;  // the text's beginning; nullptr: no dialog
        bool canStartFresh;
    };
    const std::vector<Case> cases{
        {"save.db of random bytes",
         [](const fs::path& d) { writeBytes(d / "save.db", std::string(5000, '\x5a')); },
         "存档已损坏", true},
        {"save.db that is a folder",
         [](const fs::path& d) { fs::create_directories(d / "save.db"); }, "存档无法打开或写入",
         false},
        {"record sealed with another key",
         [](const fs::path& d) {
             // The store object serves just to seal. The result is a well-formed record whose one
             // fault is the key, unlike the truncated record further down.
             writeBytes(d / "data.dat",
                        FileRecordStore(d.string(), "data.dat", "another").seal(recordWithGift(2)));
         },
         "存档记录无法读取", true},
        {"record and its copy sealed with another key",
         [](const fs::path& d) {
             FileRecordStore other(d.string(), "data.dat", "another");
             writeBytes(d / "data.dat", other.seal(recordWithGift(2)));
             writeBytes(d / "data.dat.bak", other.seal(recordWithGift(1)));
         },
         "存档记录无法读取", true},
        {"record cut short, its copy sound",
         [](const fs::path& d) {
             // The record holds gift 2 and is cut to its first 40 bytes, the copy holds gift 4
             // whole. Finding gift 4 later proves that the copy was loaded and not some part of
             // the record.
             FileRecordStore mine(d.string(), "data.dat", "k1");
             writeBytes(d / "data.dat", mine.seal(recordWithGift(2)).substr(0, 40));
             writeBytes(d / "data.dat.bak", mine.seal(recordWithGift(4)));
         },
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder so that damage from the case before cannot cause this case's dialog.
        fs::remove_all(data());
        fs::create_directories(data());
        c.damage(data());
        // Taken after the damage and before the session is built, so writes made during
        // construction or launch show up as a difference too.
        const auto before = saveFiles(data());
        {
            // The session lives in a block of its own: its destructor has run by the time the last
            // comparison is made, which covers saving on exit.
            GameSession session(options, clock);
            session.launchWithoutStage(scheduler);
            GameContext& game = session.game();
            if (c.dialog) {
                // The problem is dereferenced on the next lines, so a missing one has to end the
                // test here.
                ASSERT_TRUE(game.saveProblem());
                // rfind with position 0 can match just at the start, so a result of 0 means that
                // the text begins with the expected words.
                EXPECT_EQ(game.saveProblem()->text().rfind(c.dialog, 0), 0u)
                    << game.saveProblem()->text();
                EXPECT_EQ(game.saveProblem()->canStartFresh(), c.canStartFresh);
                // An unreadable store must not pass for a new player: LoadingScene is the first
                // scene of someone who has logged in before.
                EXPECT_EQ(game.app().firstSceneName(), "LoadingScene");
            } else {
                EXPECT_FALSE(game.saveProblem());
                EXPECT_NE(game.app().dm().getJpOwnedTbl(4), nullptr) << "the copy was loaded";
            }
            // 2 seconds are 120 frames, during which delayed writes would come due.
            step(2);  // the coalesced record save and the notice timer
            if (c.dialog) {
                EXPECT_EQ(saveFiles(data()), before) << "written before a choice";
            }
        }
        if (c.dialog) {
            EXPECT_EQ(saveFiles(data()), before) << "written on the way out";
        }
    }
}

TEST_F(SaveProblemTest, AFreshStartKeepsTheDamagedStoreAsideAndCarriesOverWhatCanBeRead) {
    {
        // The two values to be rescued are stored first, then 3000 fillers of 200 characters, some
        // 600,000 bytes, so that the damage at the end of the file falls on filler rows. Leaving
        // the block closes the store before its files are touched.
        SqliteKeyValueStore kv((data() / "save.db").string());
        ASSERT_TRUE(kv.begin());
        kv.set("first_login", "false");
        kv.set("diamondsnums", "321");
        for (int i = 0; i < 3000; ++i)
            kv.set("filler" + std::to_string(i), std::string(200, 'x'));
        ASSERT_TRUE(kv.commit());
    }
    // The last pages of the file become noise: the rows stored first can still be read.
    fs::remove(data() / "save.db-wal");
    fs::remove(data() / "save.db-shm");
    { SqliteKeyValueStore checkpoint((data() / "save.db").string()); }
    std::string bytes = FileUtils::readFile((data() / "save.db").string()).value();
    // Overwrites the last quarter. In a file of 700,000 bytes the noise starts at 525,000, where i
    // * 7 is 3,675,000 and its low byte 120. The SQLite header at the front stays intact.
    for (std::size_t i = bytes.size() * 3 / 4; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    writeBytes(data() / "save.db", bytes);

    GameSession session(options, clock);
    session.launchWithoutStage(scheduler);
    ASSERT_TRUE(session.game().saveProblem());
    ASSERT_EQ(session.game().saveProblem()->kind, SaveProblem::Kind::StoreDamaged);
    // Called directly in place of the dialog's choice, and before the clock moves, because the
    // name of the file kept aside carries the current second.
    session.game().startFreshSave();
    step(0.1);

    ASSERT_TRUE(session.running());
    EXPECT_FALSE(session.game().saveProblem());
    // The value can come from nowhere but the damaged file, so this shows that readable rows
    // reached the new store.
    EXPECT_EQ(session.savedValue("diamondsnums"), "321");
    EXPECT_EQ(session.game().app().firstSceneName(), "LoadingScene") << "not a first login";
    // The virtual clock stands at 1797998400, which is 04:00:00 UTC. The expected 120000 is
    // therefore a local time eight hours ahead of it.
    const fs::path aside = data() / "save.db.damaged-20261223-120000";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(FileUtils::readFile(aside.string()), bytes) << "the damaged file is kept as it was";
}

TEST_F(SaveProblemTest, AFreshRecordNeverReplacesTheCopiesSealedWithAnotherKey) {
    FileRecordStore other(data().string(), "data.dat", "another");
    // Both sealed texts are kept in variables and hold different gifts, so the comparisons at the
    // end would also notice the two files being swapped.
    const std::string current = other.seal(recordWithGift(2));
    const std::string copy = other.seal(recordWithGift(1));
    writeBytes(data() / "data.dat", current);
    writeBytes(data() / "data.dat.bak", copy);

    GameSession session(options, clock);
    session.launchWithoutStage(scheduler);
    session.game().startFreshSave();
    // 180 frames let a delayed record save happen before the explicit saves below.
    step(3);
    session.game().app().dm().saveData(true);
    session.game().app().dm().saveData(true);  // the second save would make a copy of the first

    // Record and copy are set aside under their own names with the same time stamp. Both must
    // match byte for byte after the new record has been saved repeatedly.
    EXPECT_EQ(FileUtils::readFile((data() / "data.dat.damaged-20261223-120000").string()), current);
    EXPECT_EQ(FileUtils::readFile((data() / "data.dat.bak.damaged-20261223-120000").string()),
              copy);
}

TEST_F(SaveProblemTest, QuittingLeavesEverythingAsItWas) {
    writeBytes(data() / "save.db", "not a database at all");
    const auto before = saveFiles(data());
    GameSession session(options, clock);
    session.launchWithoutStage(scheduler);
    // A save problem alone does not ask to quit; that takes the player's choice, made here through
    // quitGame().
    EXPECT_FALSE(session.quitRequested());
    session.game().quitGame();
    EXPECT_TRUE(session.quitRequested());
    // Shut down before comparing, so that anything written while closing would be noticed.
    session.shutdown();
    EXPECT_EQ(saveFiles(data()), before);
}

TEST(DataDirLock, ASecondHolderOfTheSameFolderIsKeptOut) {
    const fs::path dir = fs::temp_directory_path() / ("hl-lock-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        DataDirLock first(dir.string());
        EXPECT_TRUE(first.held());
        // Both holders are in one process, so the lock has to belong to the object. A lock owned
        // by the process, as POSIX fcntl locks are, would let this second one in.
        DataDirLock second(dir.string());
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
    }
    DataDirLock again(dir.string());
    EXPECT_TRUE(again.held()) << "the lock goes with its holder; the file left behind is no lock";
    fs::remove_all(dir);
}

TEST(ResourceCheck, UnusableResourcesAreNamed) {
    const fs::path root = fs::temp_directory_path() / ("hl-res-" + std::to_string(::getpid()));
    // A failed ASSERT below returns before the folder is removed, so leftovers under the same
    // process id are cleared first.
    fs::remove_all(root);
    // The source tree is read and never changed: cases that need a broken tree copy its json
    // folder under root and damage the copy.
    const fs::path packaged = fs::path(HEARTLINE_SOURCE_DIR) / "res";
    struct Case {
        const char* name;
        std::function<fs::path()> make;  // the --res-dir to check
        const char* names;               // a text the problem must hold; nullptr: no problem
    };
    // The lambdas hold root and packaged by reference and build their folders when called in the
    // loop, not when the table is made.
    const std::vector<Case> cases{
        {"the packaged tree", [&] { return packaged; }, nullptr},
        {"a folder that is not there", [&] { return root / "nothing" / "res"; }, "nothing/res"},
        {"a folder of another name",
         [&] {
             fs::create_directories(root / "resources");
             return root / "resources";
         },
         "resources"},
        {"a tree without its scripts",
         [&] {
             // The last folder is named res as in the packaged tree, because a different name is a
             // problem of its own, shown by the case above.
             fs::create_directories(root / "copy" / "res");
             fs::copy(packaged / "json", root / "copy" / "res" / "json",
                      fs::copy_options::recursive);
             fs::remove(root / "copy" / "res" / "json" / "chat_data.json");
             return root / "copy" / "res";
         },
         "json/chat_data.json"},
        {"a tree whose gift table is not JSON",
         [&] {
             fs::create_directories(root / "gifts" / "res");
             fs::copy(packaged / "json", root / "gifts" / "res" / "json",
                      fs::copy_options::recursive);
             writeBytes(root / "gifts" / "res" / "json" / "jingpin.json", "{ nope");
             return root / "gifts" / "res";
         },
         "jingpin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path res = c.make();
        // A new FileUtils per case: search paths left from an earlier case could supply the very
        // file that this one lacks.
        FileUtils files((root / "data").string());
        setUpSearchPaths(files, res.string(), false);
        files.addSearchPath("res/");
        auto problem = resourceProblem(files, res.string());
        if (!c.names) {
            // gtest evaluates the streamed part just when the check fails, so an empty problem is
            // not dereferenced.
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(c.names), std::string::npos) << *problem;
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace hl
