/*
 * Checks how the app object starts and moves between scenes: the vertical offset for the window
 * shape, the choice of first scene, entering scenes by name, and the guard against quick repeated
 * taps. Scene changes go to a stage that only records them, so no real scene has to be built.
 */
#include "app/MyApp.h"

#include <gtest/gtest.h>

#include "app/SceneCallbacks.h"
#include "engine/core/SceneStage.h"
#include "support/TestGame.h"

namespace hl {
namespace {

using test::TestGame;

class RecordingStage final : public SceneStage {
  public:
    void present(std::shared_ptr<Scene>, const Transition& t) override {
        // std::to_string prints six decimals, hence "0.200000" in the expected text.
        transitions.push_back(t.name + " " + std::to_string(t.seconds));
    }
    std::vector<std::string> transitions;
};

// The window is scaled to a width of 640 and compared with a height of 1136: 320x568 doubles to
// 1136 and gives 0, while 640x960 gives 960 - 1136 = -176.
TEST(MyApp, OffsetYFollowsTheWindowShape) {
    EXPECT_DOUBLE_EQ(computeOffsetY(640, 1136), 0);
    EXPECT_DOUBLE_EQ(computeOffsetY(640, 960), -176);
    EXPECT_DOUBLE_EQ(computeOffsetY(320, 568), 0);
    EXPECT_DOUBLE_EQ(computeOffsetY(1080, 2340), 640.0 * 2340 / 1080 - 1136);
    TestGame t;
    t.start(640, 960);
    EXPECT_DOUBLE_EQ(t.app().offsetY(), -176);
}

TEST(MyApp, FirstSceneByFirstLoginAndPlatform) {
    struct Case {
        Platform platform;
        bool firstLogin;
        const char* scene;
    };
    const Case cases[] = {
        {Platform::Windows, true, "LoadingScene"}, {Platform::Linux, true, "LoadingScene"},
        {Platform::Android, true, "WelcomeScene"}, {Platform::Ios, true, "WelcomeScene"},
        {Platform::Ios, false, "LoadingScene"},    {Platform::Linux, false, "LoadingScene"}};
    for (const auto& c : cases) {
        TestGame t(test::kNoonDec23, c.platform);
        // Must be stored before start(), which chooses the first scene.
        if (!c.firstLogin) t.kv.set("first_login", "false");
        t.start();
        EXPECT_EQ(t.app().firstSceneName(), c.scene) << platformName(c.platform);
    }
}

TEST(MyApp, EntersScenesByNameWithArgumentsAndTransitions) {
    TestGame t;
    RecordingStage stage;
    t.start();
    t.game->setStage(&stage);
    struct Hooks final : SceneCallbacks {
        int refreshes = 0;
        void relaodSmsAndDiaUI() override { ++refreshes; }
    } hooks;
    SceneArgs received;
    t.app().registerScene("MainScene", [&](const SceneArgs& args) {
        received = args;
        // The callbacks returned with the scene are what runningScene() forwards to afterwards.
        return BuiltScene{nullptr, &hooks};
    });
    EXPECT_FALSE(t.app().enterScene("NoSuchScene"));
    EXPECT_TRUE(stage.transitions.empty());
    EXPECT_TRUE(t.app().enterScene("MainScene", {2, 8}, "slideInR"));
    EXPECT_EQ(sceneArgInt(received, 0), 2);
    EXPECT_EQ(sceneArgInt(received, 1), 8);
    EXPECT_EQ(sceneArgInt(received, 2, -1), -1);
    EXPECT_EQ(stage.transitions, (std::vector<std::string>{"slideInR 0.200000"}));
    EXPECT_EQ(t.app().runningSceneName(), "MainScene");
    t.game->runningScene().relaodSmsAndDiaUI();
    EXPECT_EQ(hooks.refreshes, 1);
}

// The refused taps at 0 s and 0.9 s do not restart the second, or the tap at 1.1 s would be
// refused too.
TEST(MyApp, TapGuardLastsOneSecond) {
    TestGame t;
    t.start();
    EXPECT_TRUE(passTapGuard());
    EXPECT_FALSE(passTapGuard());
    t.run(0.9);
    EXPECT_FALSE(passTapGuard());
    t.run(0.2);
    EXPECT_TRUE(passTapGuard());
}

}  // namespace
}  // namespace hl
