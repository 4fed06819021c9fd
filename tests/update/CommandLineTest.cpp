/*
 * Feeds argument lists to the command line parser and checks both outcomes: filled-in options, or
 * an empty result with a reason in `error`. The accepted cases pin values and defaults, the
 * refused ones pin ranges, missing values and flags that may not be combined. The timestamp parser
 * is tested both directly and through its flag.
 */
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
    // Must be an ASSERT: the checks below dereference `cl`.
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

TEST(CommandLine, AutoplayTakesASeedAndADayLimit) {
    std::string error;
    auto cl = parseCommandLine({"--headless", "--autoplay", "42", "--days", "0"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->autoplaySeed, 42u);
    // An explicit 0 is kept as 0; the default of 30 applies only when --days is absent, as the
    // next check shows.
    EXPECT_EQ(cl->autoplayDays, 0);
    EXPECT_EQ(parseCommandLine({"--headless", "--autoplay", "0"}, error)->autoplayDays, 30);
    EXPECT_FALSE(cl->autoplayPlayOn);
    EXPECT_TRUE(
        parseCommandLine({"--headless", "--autoplay", "1", "--play-on"}, error)->autoplayPlayOn);
}

TEST(CommandLine, RejectsBadInputWithAReason) {
    // Rows about autoplay values carry --headless so that the value itself is refused, not the
    // missing --headless. The row {"--autoplay", "3"} has a valid seed and tests that rule alone.
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "big"},
        {"--window", "10x10"},
        {"--now", "soon"},
        {"--platform", "wii"},
        {"--data-dir"},
        {"--headless", "--script"},  // an engine flag without its value
        {"--frobnicate"},
        {"--renderer", "vulkan"},
        {"--layout"},
        {"--headless", "--autoplay", "x"},
        {"--headless", "--autoplay", "-1"},
        {"--autoplay", "3"},  // the autoplay runs headless only
        {"--headless", "--autoplay", "3", "--script", "s.txt"},
        {"--headless", "--days", "2.5"},
    };
    for (const auto& args : bad) {
        // Fresh for each row, so a reason left by an earlier row cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(CommandLine, NowTakesPlainEpochSecondsOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // 0 and 253402300799 are the two ends of the accepted range, and one second more is refused.
    // Hexadecimal, a leading space and empty text are refused too, though strtod would skip the
    // space and read "0x10" as 16.
    const Case cases[] = {
        {"1797998400", 1797998400},
        {"1797998400.25", 1797998400.25},
        {"0", 0},
        {"4102444800", 4102444800},  // 2100-01-01
        {"253402300799", 253402300799},
        {"253402300800", std::nullopt},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e300", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {" 1797998400", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(epochSeconds(c.text), c.value) << '"' << c.text << '"';
        std::string error;
        auto cl = parseCommandLine({"--now", c.text}, error);
        // The flag must accept exactly the texts that epochSeconds accepts.
        EXPECT_EQ(cl.has_value(), c.value.has_value()) << c.text;
        if (!cl) {
            EXPECT_NE(error.find("--now"), std::string::npos) << error;
        }
    }
}

TEST(CommandLine, DataDirDefaultsToXdg) {
    // Overwrites the variable for the whole test process and leaves it set.
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    std::string error;
    EXPECT_EQ(parseCommandLine({}, error)->dataDir, "/tmp/xdg/heartline");
}

}  // namespace
}  // namespace hl
