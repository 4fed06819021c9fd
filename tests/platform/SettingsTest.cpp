/*
 * Checks how settings loaded from a packaged file and a user file combine. Each test writes small
 * JSON files into its own temporary folder, loads them and reads single values back.
 */
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"

namespace hl {
namespace {

TEST(Settings, UserFileOverridesKeyByKey) {
    test::TempDir dir;
    std::ofstream(dir.file("packaged.json")) << R"({"integrity_key": "a", "simulated_video": false,
               "online_params": {"rate": "0", "cdkey": "1"}})";
    std::ofstream(dir.file("user.json"))
        << R"({"simulated_video": true, "online_params": {"rate": "1"}})";
    Settings s = Settings::load(dir.file("packaged.json"), dir.file("user.json"));
    EXPECT_EQ(s.text("integrity_key"), "a");
    EXPECT_TRUE(s.flag("simulated_video"));
    // The merge goes inside the nested object: the user's "rate" replaces 0 with 1, while "cdkey",
    // which only the packaged file has, stays.
    EXPECT_EQ(s.onlineParam("rate"), "1");
    EXPECT_EQ(s.onlineParam("cdkey"), "1");
    EXPECT_EQ(s.onlineParam("absent"), "");
}

TEST(Settings, BrokenOrMissingUserFileLeavesTheDefaults) {
    test::TempDir dir;
    std::ofstream(dir.file("packaged.json")) << R"({"integrity_key": "a"})";
    for (const char* text : {"{ broken", "[1, 2]", "\"text\""}) {
        // The temporary stream closes at the end of this statement, so load() below reads a
        // complete file.
        std::ofstream(dir.file("user.json"), std::ios::trunc) << text;
        Settings s = Settings::load(dir.file("packaged.json"), dir.file("user.json"));
        EXPECT_EQ(s.text("integrity_key"), "a") << text;
    }
    Settings s = Settings::load(dir.file("packaged.json"), dir.file("none.json"));
    EXPECT_EQ(s.text("integrity_key"), "a");
    EXPECT_EQ(Settings::load(dir.file("none.json"), dir.file("none.json")).text("x", "d"), "d");
}

}  // namespace
}  // namespace hl
