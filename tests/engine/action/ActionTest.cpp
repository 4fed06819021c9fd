// Actions against the virtual clock: when they end, what they leave behind, how they compose.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Director.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// `make` is a factory rather than a ready action, because `done` captures locals of the running
// test, while the parameter list is built before any test runs.
struct Timed {
    const char* what;
    std::function<ActionPtr(std::function<void()> done)> make;
    int endFrame;  // the 60 fps frame on which `done` must run
};

class ActionTiming : public ::testing::TestWithParam<Timed> {};

TEST_P(ActionTiming, EndsOnTheFrameWhereItsTimeHasPassed) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto node = Node::create();
    scene->addChild(node);
    int doneAt = -1, frame = 0;
    node->runAction(GetParam().make([&] { doneAt = frame; }));
    // `frame` goes up only after its frame has been run, so the callback stores the number of the
    // frame it ran in. The cap of 200 lies well above the longest case, 90 frames; an action that
    // never ends leaves -1 and fails.
    for (frame = 1; frame <= 200 && doneAt < 0; ++frame)
        bed.frames(1);
    EXPECT_EQ(doneAt, GetParam().endFrame) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Durations, ActionTiming,
    ::testing::Values(
        Timed{"move 0.3 s",
              [](auto done) {
                  return Sequence::create(MoveTo::create(0.3, {100, 0}), CallFunc::create(done));
              },
              18},
        Timed{"toast timing 0.1 + 0.1 + 0.8 s",
              [](auto done) {
                  // The parts add up to 1 s, or 60 frames. Time left over when one part ends has
                  // to pass to the next: losing a frame at one boundary would put the callback at
                  // 61.
                  return Sequence::create(ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.f),
                                          DelayTime::create(0.8), CallFunc::create(done));
              },
              60},
        Timed{"eased fade 0.25 s (not a whole number of frames)",
              [](auto done) {
                  return Sequence::create(EaseOut::create(FadeOut::create(0.25), 2),
                                          CallFunc::create(done));
              },
              15},
        Timed{"repeat 3 x 0.5 s",
              [](auto done) {
                  return Sequence::create(Repeat::create(RotateBy::create(0.5, 90), 3),
                                          CallFunc::create(done));
              },
              90},
        Timed{"spawn ends with its longest part",
              [](auto done) {
                  // The parts run side by side, so the length is max(0.2, 0.5) = 0.5 s, frame 30,
                  // not the sum of 0.7 s.
                  return Sequence::create(
                      Spawn::create(MoveBy::create(0.2, {10, 0}), DelayTime::create(0.5)),
                      CallFunc::create(done));
              },
              30}));

TEST(Actions, LeaveTheirTargetExactlyAtTheEndValues) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto n = Node::create();
    n->setPosition(10, 10);
    scene->addChild(n);
    // MoveBy adds to where the node stands: (10, 10) + (90, -10) = (100, 0). After 9 of the 18
    // frames x is 10 + 45 = 55.
    n->runAction(Spawn::create(MoveBy::create(0.3, {90, -10}), ScaleTo::create(0.3, 2.f),
                               RotateTo::create(0.3, 270), FadeTo::create(0.3, 40),
                               TintTo::create(0.3, 20, 91, 131)));
    bed.frames(9);
    EXPECT_NEAR(n->getPositionX(), 55, 0.01);  // halfway
    bed.frames(9);
    EXPECT_EQ(n->getPosition(), Vec2(100, 0));
    EXPECT_FLOAT_EQ(n->getScale(), 2.f);
    EXPECT_FLOAT_EQ(n->getRotation(), -90.f);  // the short way round from 0
    EXPECT_EQ(n->getOpacity(), 40);
    EXPECT_EQ(n->getColor(), (Color3B{20, 91, 131}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Actions, RunOnlyWhileTheNodeIsInTheRunningScene) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto n = Node::create();
    n->runAction(MoveTo::create(0.5, {50, 0}));  // before it enters: waits
    // This second must not count toward the 0.5 s, or the node would already be at the end of its
    // move when it enters.
    bed.run(1);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    bed.run(0.5);
    EXPECT_EQ(n->getPositionX(), 50);

    n->runAction(RepeatForever::create(MoveBy::create(0.1, {1, 0})));
    n->removeFromParent();  // leaving stops and drops its actions
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    bed.run(1);
    EXPECT_EQ(n->getPositionX(), 50);
}

// The node stays attached while the rest of its sequence runs, so the callback after RemoveSelf
// can still use the raw pointer.
TEST(Actions, RemoveSelfTakesTheNodeOutAtTheEndOfTheFrame) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto n = Node::create();
    std::weak_ptr<Node> weak = n;
    scene->addChild(n);
    bool stillThereDuringCallback = false;
    Node* raw = n.get();
    n->runAction(
        Sequence::create(DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&, raw] {
                             stillThereDuringCallback = raw->getParent() == scene.get();
                         })));
    // With the test's own reference gone, a node that was taken out of the scene has no owner
    // left, which is what `weak` checks.
    n.reset();
    bed.run(0.1);
    EXPECT_TRUE(stillThereDuringCallback);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(Actions, StoppingFromInsideACallbackTakesEffectAtOnce) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto bMove = b->runAction(MoveBy::create(1, {60, 0}));
    // b moves 60 units in 1 s, one per frame, so stopping at 0.5 s leaves it near 30. The
    // tolerance of 1.1 allows one step either way, whichever node is updated first.
    a->runAction(
        Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { b->stopAction(bMove); })));
    bed.run(2);
    EXPECT_NEAR(b->getPositionX(), 30, 1.1);
}

TEST(Actions, OnAHiddenNodeTheyDrawNothingAndWakeTheLoopOnlyForWhatTheyDo) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto parent = Node::create();
    scene->addChild(parent);
    auto pulse = Sprite::create();
    parent->addChild(pulse);
    pulse->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4, 1.2f), ScaleTo::create(0.4, 1.f))));
    bool called = false;
    auto later = Node::create();
    parent->addChild(later);
    later->runAction(
        Sequence::create(DelayTime::create(1.5), CallFunc::create([&] { called = true; })));
    Director& d = bed.director();
    DrawList list;
    bed.frames(1);
    EXPECT_EQ(d.secondsUntilDue(), 0) << "a visible pulse moves every frame";

    parent->setVisible(false);
    // Two frames have now gone by, so 0.4 - 2/60, about 0.367 s, remains of the first scale.
    bed.frames(1);
    d.buildDrawList(list);
    EXPECT_NEAR(d.secondsUntilDue(), 0.4 - 2 / 60.0, 1e-6) << "the end of the pulse's scale";
    // Stepped the way the sleeping loop does, the callback still runs on time.
    d.step(0.7);
    // 2/60 + 0.7 is about 0.73 s, short of the 1.5 s delay; the next 0.8 s brings it to about 1.53
    // s.
    EXPECT_FALSE(d.needsRedraw());
    EXPECT_FALSE(called);
    d.step(0.8);
    EXPECT_TRUE(called);
    EXPECT_FALSE(d.needsRedraw());
    parent->setVisible(true);
    EXPECT_TRUE(d.needsRedraw());
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    // The explicit EaseFunction gives the plain functions the same type as the other entries,
    // which a braced list in a range-for needs.
    for (auto fn : {ease::in(2), ease::out(2), ease::inOut(3), EaseFunction(ease::sineInOut),
                    EaseFunction(ease::backOut), EaseFunction(ease::elasticOut),
                    EaseFunction(ease::bounceOut), EaseFunction(ease::quadInOut)}) {
        EXPECT_NEAR(fn(0), 0, 1e-4);
        EXPECT_NEAR(fn(1), 1, 1e-4);
    }
    EXPECT_GT(ease::backOut(0.7f), 1.f);  // overshoots before settling
}

}  // namespace
}  // namespace hl
