#include "update/CommandLine.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(CommandLine, ParsesEveryFlag) {
    std::string error;
    auto cl = parseCommandLine(
        {"--data-dir", "/tmp/d", "--res-dir", "/r", "--window", "720x1280", "--headless",
         "--script", "s.txt", "--now", "1797998400", "--platform", "ios", "--gallery", "--renderer",
         "software", "--layout", "csb/mainui.csb"},
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_EQ(cl->resDir, "/r");
    EXPECT_EQ(cl->windowWidth, 720);
    EXPECT_EQ(cl->windowHeight, 1280);
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->script, "s.txt");
    EXPECT_EQ(cl->now, 1797998400);
    EXPECT_EQ(cl->platform, Platform::Ios);
    EXPECT_TRUE(cl->gallery);
    EXPECT_EQ(cl->renderer, "software");
    EXPECT_EQ(cl->layout, "csb/mainui.csb");
}

TEST(CommandLine, RejectsBadInputWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "big"}, {"--window", "10x10"}, {"--now", "soon"},        {"--platform", "wii"},
        {"--data-dir"},      {"--frobnicate"},      {"--renderer", "vulkan"}, {"--layout"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(CommandLine, DataDirDefaultsToXdg) {
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    std::string error;
    EXPECT_EQ(parseCommandLine({}, error)->dataDir, "/tmp/xdg/heartline");
}

}  // namespace
}  // namespace hl
