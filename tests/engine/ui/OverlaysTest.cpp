// The toast, the message dialog and the simulated rewarded video as a player meets them.
#include <gtest/gtest.h>

#include "engine/node/Label.h"
#include "engine/ui/Overlays.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// The frame counts add up to one second at 60 frames a second: 6 to grow from 0.5 to 1.2, 6 more
// to settle at 1.0, 47 of waiting, and a last one that removes the toast.
TEST(Toast, PopsSettlesStaysAndGoesAwayOnTime) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto toast = showToast(*scene, "钻石不够", 20);
    EXPECT_EQ(toast->getPosition(), Vec2(320, 550));
    EXPECT_EQ(toast->getLocalZOrder(), 200);
    EXPECT_FLOAT_EQ(toast->getScale(), 0.5f);
    auto* text = dynamic_cast<Label*>(toast->getChildren().at(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "钻石不够");
    EXPECT_FLOAT_EQ(text->getFontSize(), 24);
    EXPECT_EQ(text->getPosition(), Vec2(toast->getContentSize().width / 2, 58));
    bed.frames(6);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.2f);
    bed.frames(6);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
    // This makes 59 frames in all, so the toast must still be up one frame before its time.
    bed.frames(47);
    EXPECT_EQ(toast->getParent(), scene.get());
    bed.frames(1);  // 1.0 s after it was shown
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST(MessageDialog, SwallowsEveryTouchAndAnyTouchEndRemovesIt) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    int behind = 0;
    auto under = std::make_shared<TouchListener>();
    // Returning true claims the touch; the counter shows whether a touch got past the dialog.
    under->onBegan = [&](const Touch&) {
        ++behind;
        return true;
    };
    scene->addTouchListener(under);
    auto dialog = showMessageDialog(*scene, "功能未开放");
    Node* panel = dialog->getChildByName("dialogPanel");
    ASSERT_NE(panel, nullptr);
    Size p = panel->getContentSize();
    // The panel is two thirds of the 640 width, about 426.67, and half as high, about 213.33.
    // Neither is exact in floating point, hence the tolerance.
    EXPECT_NEAR(p.width, 640 * 2 / 3.f, 0.01);
    EXPECT_NEAR(p.height, p.width / 2, 0.01);
    EXPECT_EQ(panel->getPosition(), Vec2(320, 1136 / 2.f + 50));
    auto* text = panel->getChildByName<Label>("dialogText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextColor(), (Color4B{0, 78, 145, 255}));
    EXPECT_FLOAT_EQ(text->getPositionY(), p.height * 3 / 4);

    bed.tap(10, 10);  // far from the button: still closes it
    // The tap that closes the dialog must itself be swallowed, not passed on as the dialog goes.
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The same tap now reaches the listener, which proves that the zero above came from the dialog
    // and not from a listener that never fires.
    bed.tap(10, 10);
    EXPECT_EQ(behind, 1);
}

// Five seconds are 300 frames: run(2) takes 120, then 179 leave the video one frame short, and the
// next one ends it.
TEST(VideoOverlay, TheCountdownEndingRewardsAndClosingEarlyDoesNot) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    std::vector<bool> results;
    auto overlay = showVideoOverlay(*scene, 5, [&](bool ok) { results.push_back(ok); });
    auto* countdown = overlay->findByName<Label>("videoCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "5");
    bed.run(2);
    EXPECT_EQ(countdown->getString(), "3");
    bed.frames(179);
    EXPECT_TRUE(results.empty());
    bed.frames(1);
    // Comparing the whole list also catches a callback that fires twice.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(overlay->getParent(), nullptr);

    auto second = showVideoOverlay(*scene, 5, [&](bool ok) { results.push_back(ok); });
    bed.run(1);
    Vec2 close = second->getChildByName("videoClose")->getWorldBoundingBox().center();
    bed.tap(close.x, close.y);
    // Four seconds were left at the close, so ten more would expose a countdown that still paid
    // out after it.
    bed.run(10);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace hl
