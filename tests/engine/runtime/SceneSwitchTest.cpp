// Replacing the running scene: exit handlers, timers, transitions, and switches asked for in the
// middle of a frame.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/node/LayerColor.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// A screen that starts a one-second timer in onEnter, like the game's screens do.
class TickingScene : public Scene {
  public:
    explicit TickingScene(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        log_.push_back(name_ + ":enter");
        schedule([this](double) { ++ticks; }, 1.0);
        auto child = Node::create();
        child->setOnExitCallback([this] { log_.push_back(name_ + ":child exit"); });
        child->scheduleUpdate();
        addChild(child);
    }
    void onExit() override { log_.push_back(name_ + ":exit"); }
    int ticks = 0;

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

using Log = std::vector<std::string>;

TEST(SceneSwitch, TheOldSceneExitsStopsItsTimersAndIsDropped) {
    Log log;  // outlives the scenes, whose exit handlers write to it
    EngineTestBed bed;
    auto first = std::make_shared<TickingScene>(log, "first");
    bed.director().present(first, {});
    bed.run(2.0);
    EXPECT_EQ(first->ticks, 2);
    std::weak_ptr<Scene> weakFirst = first;
    TickingScene* firstPtr = first.get();
    first.reset();

    bed.director().present(std::make_shared<TickingScene>(log, "second"), {});
    EXPECT_EQ(log, (Log{"first:enter", "first:exit", "first:child exit", "second:enter"}));
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_EQ(bed.scheduler.timerCount(firstPtr), 0u);
    EXPECT_EQ(bed.scheduler.timerCount(), 2u);  // the second scene's timer and its child's update
}

// What the screen shows halfway through, left (x 160) and right (x 480), with the old scene red
// and the new one blue.
struct TransitionCase {
    const char* name;
    Color3B left;
    Color3B right;
};

void expectNear(Color4B got, Color3B want) {
    EXPECT_NEAR(got.r, want.r, 3);
    EXPECT_NEAR(got.g, want.g, 3);
    EXPECT_NEAR(got.b, want.b, 3);
}

class Transitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transitions, TheOldSceneIsShownUntilTheEndThenNothingOfItSurvives) {
    Log log;  // outlives the scenes, whose exit handlers write to it
    EngineTestBed bed;
    auto first = std::make_shared<TickingScene>(log, "first");
    first->addChild(LayerColor::create({255, 0, 0, 255}));
    bed.director().present(first, {});
    std::weak_ptr<Scene> weakFirst = first;
    first.reset();

    auto second = Scene::create();
    second->addChild(LayerColor::create({0, 0, 255, 255}));
    bed.director().present(second, {GetParam().name, 0.3});
    EXPECT_EQ(log.back(), "first:child exit");  // exit handlers run as the transition starts
    EXPECT_TRUE(bed.director().inTransition());
    bed.frames(9);
    Image mid = bed.render();
    expectNear(EngineTestBed::pixel(mid, 160, 500), GetParam().left);
    expectNear(EngineTestBed::pixel(mid, 480, 500), GetParam().right);
    EXPECT_FALSE(weakFirst.expired());
    bed.frames(9);
    EXPECT_FALSE(bed.director().inTransition());
    EXPECT_TRUE(weakFirst.expired());
    Color4B end = EngineTestBed::pixel(bed.render(), 320, 500);
    EXPECT_EQ(end.b, 255);
    EXPECT_EQ(end.r, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, Transitions,
                         ::testing::Values(TransitionCase{"fade", {127, 0, 128}, {127, 0, 128}},
                                           TransitionCase{"slideInR", {255, 0, 0}, {0, 0, 255}},
                                           TransitionCase{"slideInL", {0, 0, 255}, {255, 0, 0}}));

TEST(SceneSwitch, ASwitchAskedForDuringAFrameHappensAtItsEnd) {
    EngineTestBed bed;
    auto first = bed.showEmpty();
    auto next = Scene::create();
    bool sawOldSceneAfterAsking = false;
    first->scheduleOnce(
        [&] {
            bed.director().present(next, {});
            sawOldSceneAfterAsking = bed.director().runningScene() == first.get();
        },
        0.5);
    bed.run(0.5);
    EXPECT_TRUE(sawOldSceneAfterAsking);
    EXPECT_EQ(bed.director().runningScene(), next.get());
}

TEST(SceneSwitch, ScenesFillTheVisibleAreaOfTheWindow) {
    EngineTestBed bed(320, 480);  // half scale: 640 x 960 design units
    auto scene = bed.showEmpty();
    EXPECT_EQ(scene->getContentSize(), Size(640, 960));
    EXPECT_FLOAT_EQ(bed.director().offsetY(), -176);
    EXPECT_EQ(bed.director().windowToDesign(160, 0), Vec2(320, 960));
}

}  // namespace
}  // namespace hl
