/*
 * Launches a game session without a stage on a temporary folder and checks what reaches the disk
 * and what a second launch reads back. Log lines are caught by a temporary sink, so the tests can
 * also check what was reported. The sink writes into a local vector and therefore has to be
 * replaced before that vector goes away.
 */
#include "update/GameSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "update/SessionFolderTest.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

class GameSessionTest : public SessionFolderTest {
  protected:
    void SetUp() override {
        // The switches are given as text: "1" and "0" must come back from advertSwitch as the
        // numbers 1 and 0.
        makeFolder(
            "hl-session-",
            R"({"integrity_key": "k1", "online_params": {"review_version": "desktop", "cdkey": "1", "rate": "0"}})");
    }
};

TEST_F(GameSessionTest, LaunchUsesTheDataDirAndSurvivesARestart) {
    std::vector<std::string> lines;
    auto previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    {
        // The inner block destroys the session while the sink is still in place, so lines logged
        // during its destruction are caught too.
        GameSession session(options, clock);
        session.launchWithoutStage(scheduler);
        EXPECT_TRUE(fs::is_directory(dir / "data" / "download"));
        EXPECT_TRUE(fs::is_regular_file(dir / "data" / "save.db"));
        GameContext& game = session.game();
        EXPECT_EQ(game.app().dm().data().advertSwitch("cdkey"), 1);
        EXPECT_EQ(game.app().dm().data().advertSwitch("rate"), 0);
        game.save().setDiamondsNums(99);
        game.app().addTableBycharId("girl1", 30);
        game.app().dm().data().serverId = 4242;
        game.app().dm().saveData();
        session.shutdown();  // the record is written at once, without waiting a second
        clock.advance(60);
        session.launchWithoutStage(scheduler);
        EXPECT_EQ(*session.savedValue("diamondsnums"), "99");
        EXPECT_EQ(session.game().app().dm().data().serverId, 4242);
        // The saved values are readable right after launch; the table is checked only after this
        // step.
        step(1.1);
        EXPECT_EQ(session.game().app().getTableCharId(), "girl1");
    }
    setLogSink(previous);
    bool searchPathsPrinted = false;
    for (auto& l : lines)
        searchPathsPrinted |= l.rfind("[UpdateScene]:search path:", 0) == 0;
    EXPECT_TRUE(searchPathsPrinted);
}

TEST_F(GameSessionTest, InvalidUserSettingsAreReportedAndDefaultsUsed) {
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the broken file is complete
    // before the launch reads it.
    std::ofstream(dir / "data" / "settings.json") << "{ not json";
    std::vector<std::string> lines;
    auto previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    GameSession session(options, clock);
    session.launchWithoutStage(scheduler);
    setLogSink(previous);
    // "k1" comes from the settings made in SetUp, which still apply when the user's file can't be
    // parsed.
    EXPECT_EQ(session.game().settings().text("integrity_key"), "k1");
    bool reported = false;
    for (auto& l : lines) {
        reported |= l.find("[Settings:load]") == 0 && l.find("settings.json") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace hl
