// Module versions, and installing module packages: what is refused, and what an install killed
// half-way leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "update/ModuleArchive.h"
#include "update/ModuleList.h"
#include "update/UpdateServerFixture.h"

namespace hl {
namespace {

using test::RawEntry;
using test::rawZip;
using test::readFileText;
using test::writeFileText;
namespace fs = std::filesystem;

// The id is JSON because lists may use numbers or strings; the tests below mix 1 and "b".
ModuleEntry module(nlohmann::json id, const std::string& version) {
    return {std::move(id), version, "packages/m.zip", "res/m"};
}

TEST(ModuleVersions, ComponentsCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Compared as text, "1.2.10" would sort before "1.2.9". A further component counts, so "1.0.1"
    // is newer than "1.0", while a version without numbers is not newer than "0.0.1".
    for (const Case& c : {Case{"1.2.10", "1.2.9", true}, Case{"1.2.9", "1.2.10", false},
                          Case{"1.3.0", "1.2.3", true}, Case{"2.0.0", "1.99.99", true},
                          Case{"1.2.3", "1.2.3", false}, Case{"1.10.0", "1.9.5", true},
                          Case{"1.0.1", "1.0", true}, Case{"x.y.z", "0.0.1", false}}) {
        EXPECT_EQ(versionNewer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    }
}

TEST(ModuleVersions, UpdateListTakesNewerKnownModulesAndNewOnesPastTheBuiltInVersion) {
    const std::vector<ModuleEntry> local{module(1, "1.2.9"), module("b", "1.3.0"),
                                         module(3, "1.0.0")};
    // Module 1 goes from 1.2.9 to 1.2.10 and is taken. "b" would go back from 1.3.0 to 1.2.99, and
    // 3 is unchanged. The unknown "new" at 1.0.0 is not past the built-in version, but "newer" at
    // 1.0.1 is.
    const std::vector<ModuleEntry> server{module(1, "1.2.10"), module("b", "1.2.99"),
                                          module(3, "1.0.0"), module("new", "1.0.0"),
                                          module("newer", "1.0.1")};
    std::vector<std::string> ids;
    for (const auto& m : modulesToUpdate(server, local))
        ids.push_back(m.idText());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "newer"}));

    // Recording a known id replaces its entry in place and an unknown id is appended: three local
    // entries become four, with "newer" last.
    std::vector<ModuleEntry> recorded = local;
    recordModule(recorded, module(1, "1.2.10"));
    recordModule(recorded, module("newer", "1.0.1"));
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].version, "1.2.10");
    EXPECT_EQ(recorded[3].idText(), "newer");
    // Entries that are not modules are skipped, not trusted.
    auto parsed = moduleListFromJson(nlohmann::json::parse(
        R"([{"id": 1, "version": "1.0.1", "server_path": "p", "local_path": "res/a"},
            {"id": 2}, "x", {"id": [1], "version": "1", "server_path": "", "local_path": ""}])"));
    // Only the first element counts: the second has no version or paths, the third is a string and
    // the fourth has an array as its id.
    EXPECT_EQ(parsed.size(), 1u);
}

class ModuleInstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name and process id keep parallel runs apart.
        root = fs::temp_directory_path() /
               ("hl-install-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        folder = root / "download" / "res" / "json";
        // The module as a previous update left it.
        writeFileText(folder / "chat.json", "old chat");
        writeFileText(folder / "deep" / "keep.txt", "old keep");
    }
    void TearDown() override { fs::remove_all(root); }

    // Counts regular files under the whole root, not just the module folder, so a file written
    // outside it is noticed as well. The two expected files are those from SetUp, so a test must
    // delete its own helper files before calling this.
    void expectOldModule() {
        EXPECT_EQ(readFileText(folder / "chat.json"), "old chat");
        EXPECT_EQ(readFileText(folder / "deep" / "keep.txt"), "old keep");
        std::size_t files = 0;
        for (auto& e : fs::recursive_directory_iterator(root))
            files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 2u) << "nothing else may be written anywhere";
    }

    fs::path root;
    fs::path folder;
};

TEST_F(ModuleInstallTest, APackageReplacesTheWholeFolder) {
    // 040755 is the Unix mode of a directory, so "csb/" is an explicit folder entry ahead of the
    // file inside it.
    std::string package =
        rawZip({{"chat.json", "new chat"}, {"csb/", "", 040755}, {"csb/a.csb", "{}"}}, root);
    ASSERT_EQ(installModulePackage(package, folder.string()), InstallResult::Installed);
    EXPECT_EQ(readFileText(folder / "chat.json"), "new chat");
    EXPECT_EQ(readFileText(folder / "csb" / "a.csb"), "{}");
    EXPECT_FALSE(fs::exists(folder / "deep")) << "the old module's files are gone with it";
    // Looks at the module folder's siblings, where a leftover working folder would show up.
    for (auto& e : fs::directory_iterator(folder.parent_path()))
        EXPECT_EQ(e.path().filename(), "json") << "no temporary folder is left";
}

TEST_F(ModuleInstallTest, EntriesThatWouldLeaveTheFolderAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* why;
        std::vector<RawEntry> entries;
    };
    // In the first case a good entry precedes the bad one, so an installer that wrote entries
    // while still checking them would already have changed chat.json. Both parent paths resolve to
    // root/download/escaped.txt, still under the root, where expectOldModule would count it. The
    // modes 0120777, 020644 and 010644 mark a symbolic link, a character device and a fifo;
    // "link/x" then tries to write through the link.
    const std::vector<Case> cases{
        {"parent", {{"chat.json", "new"}, {"../../escaped.txt", "x"}}},
        {"parent inside", {{"a/../../../escaped.txt", "x"}}},
        {"absolute", {{(root / "escaped.txt").string(), "x"}}},
        {"backslash", {{"..\\escaped.txt", "x"}}},
        {"dot", {{"./chat.json", "x"}}},
        {"link", {{"link", "/etc/passwd", 0120777}, {"link/x", "x"}}},
        {"device", {{"dev", "", 020644}}},
        {"fifo", {{"pipe", "", 010644}}},
        {"not a zip", {}},
    };
    for (const auto& c : cases) {
        // An empty entry list stands for the case whose bytes are plain text.
        std::string package = c.entries.empty() ? "this is no archive" : rawZip(c.entries, root);
        // rawZip leaves this file in the root, and it would upset the count of two files.
        fs::remove(root / "raw.zip");
        EXPECT_EQ(installModulePackage(package, folder.string()), InstallResult::BadArchive)
            << c.why;
        expectOldModule();
    }
}

TEST_F(ModuleInstallTest, LimitsOnEntriesAndUnpackedSizeHold) {
    // Unpacked, the entries take 4096 + 1 = 4097 bytes, over the limit of 4000 set below.
    std::string big = rawZip({{"a.txt", std::string(4096, 'a')}, {"b.txt", "b"}}, root);
    fs::remove(root / "raw.zip");
    InstallLimits limits;
    limits.maxUnpackedBytes = 4000;
    EXPECT_EQ(installModulePackage(big, folder.string(), limits), InstallResult::BadArchive);
    // Back to the defaults, so that only the entry limit can refuse the package: two entries
    // against one.
    limits = {};
    limits.maxEntries = 1;
    EXPECT_EQ(installModulePackage(big, folder.string(), limits), InstallResult::BadArchive);
    expectOldModule();
}

TEST_F(ModuleInstallTest, AnInstallKilledHalfWayLeavesThePreviousModuleWhole) {
    std::vector<RawEntry> entries{{"chat.json", "new chat"}};
    for (int i = 0; i < 40; ++i)
        entries.push_back({"part" + std::to_string(i) + ".txt", std::string(1000, 'p')});
    const std::string package = rawZip(entries, root);
    fs::remove(root / "raw.zip");
    // There are 1 + 40 = 41 entries, so these indexes hit the first, a middle and the last one.
    for (std::size_t killAt : {0u, 20u, 40u}) {
        pid_t pid = fork();
        if (pid == 0) {
            installModulePackage(package, folder.string(), {}, [killAt](std::size_t entry) {
                // SIGKILL can't be caught: no destructor or cleanup runs in the child, and the
                // disk stays as a sudden death leaves it.
                if (entry == killAt) ::kill(::getpid(), SIGKILL);
            });
            // Reached only if the kill never happened. The parent's check for SIGKILL then fails,
            // so the test can't pass on an install that simply finished.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(readFileText(folder / "chat.json"), "old chat") << killAt;
        EXPECT_EQ(readFileText(folder / "deep" / "keep.txt"), "old keep") << killAt;
        // The old module has no such file; finding it would mean that entries are unpacked
        // straight into the live folder.
        EXPECT_FALSE(fs::exists(folder / "part0.txt")) << killAt;
    }
    // The next install clears what the killed one left and succeeds.
    ASSERT_EQ(installModulePackage(package, folder.string()), InstallResult::Installed);
    EXPECT_EQ(readFileText(folder / "chat.json"), "new chat");
    for (auto& e : fs::directory_iterator(folder.parent_path()))
        EXPECT_EQ(e.path().filename(), "json");
}

}  // namespace
}  // namespace hl
