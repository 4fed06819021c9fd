// The autoplayer reading real screens: what it chooses when the tutorial lies over them.
#include <gtest/gtest.h>

#include "app/autoplay/Player.h"
#include "app/items/ContentTables.h"
#include "app/layers/GuideLayer.h"
#include "engine/node/Scene.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

// A step of the tutorial takes every tap from the moment it is put up, though its hole only
// shows after the step's delay: a player who taps the main screen's tabs meanwhile gets nothing,
// so the autoplayer waits for the hole and then taps it, whatever its taste.
TEST(AutoplayScreens, APlayerWaitsForATutorialStepUntilItsHoleShows) {
    GameSceneBed bed;
    bed.loadSpriteSheets();
    bed.startReturning();
    bed.app().enterScene("MainScene", {2});
    bed.run(1.0 / 60);
    Scene& main = *bed.director().runningScene();
    ASSERT_TRUE(bed.visible("mainbtns"));
    const ScreenReader screen(bed.director());
    const StoreRows rows = {{"role_sex", "girl"},
                            {"guidetype", "19"},
                            {"girltalklist", "1"},
                            {"girlkeeplist", "1"},
                            {"diamondsnums", "200"}};
    const ContentTables& content = *bed.game->content().tables();
    for (int step : {34, 35}) {
        for (unsigned long long seed = 1; seed <= 12; ++seed) {
            auto layer = GuideLayer::show(main, step, 0);
            Player player(seed);
            EXPECT_EQ(player.next({screen, rows, content, 0}).detail, "the tutorial's next step")
                << "step " << step << ", seed " << seed;
            bed.run(guide::step(step).delay + 0.3);
            EXPECT_EQ(player.next({screen, rows, content, 0}).detail, "the tutorial's hand")
                << "step " << step << ", seed " << seed;
            layer->removeFromParent();
        }
    }
}

}  // namespace
}  // namespace hl::test
