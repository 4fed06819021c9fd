#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Scheduler.h"
#include "platform/clock/Clock.h"
#include "update/CommandLine.h"

namespace hl {

// A game folder of its own under the temporary directory for each test: res/ with a
// settings.json, the data folder beside it (left for the game to make), the options of a headless
// start on them, and a virtual clock with the scheduler it moves.
class SessionFolderTest : public ::testing::Test {
  protected:
    void makeFolder(const std::string& prefix, const std::string& settingsJson) {
        dir = std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "res");
        std::ofstream(dir / "res" / "settings.json") << settingsJson;
        options.dataDir = data().string();
        options.resDir = (dir / "res").string();
        options.headless = true;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path data() const { return dir / "data"; }

    // Runs the scheduler over `seconds` of 60 fps frames, the clock with it.
    void step(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            clock.advance(1.0 / 60);
            scheduler.update(1.0 / 60);
        }
    }

    std::filesystem::path dir;
    CommandLine options;
    VirtualClock clock{1797998400};
    Scheduler scheduler;
};

}  // namespace hl
