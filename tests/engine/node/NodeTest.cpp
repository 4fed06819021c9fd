// The tree: lookups by name and tag, enter and exit, node timers, changes made while walking.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// The getChild lookups stop at direct children, while the find ones go down the tree. The typed
// forms also check the class, so asking for a Sprite named "okBtn" gives null although a Label has
// that name.
TEST(Node, FindsChildrenByNameAndTagDirectlyOrDeep) {
    EngineTestBed bed;
    auto root = Node::create();
    auto panel = Node::create();
    root->addChild(panel, 0, "panel");
    auto btn = Label::create("确定", 30);
    // With a number as third argument addChild sets the tag, with a string the name; the second is
    // the z-order.
    panel->addChild(btn, 2, 7);
    btn->setName("okBtn");
    EXPECT_EQ(root->getChildByName("panel"), panel.get());
    EXPECT_EQ(root->getChildByName("okBtn"), nullptr);
    EXPECT_EQ(root->findByName("okBtn"), btn.get());
    EXPECT_EQ(root->findByTag(7), btn.get());
    EXPECT_EQ(panel->getChildByTag<Label>(7), btn.get());
    EXPECT_EQ(panel->getChildByName<Sprite>("okBtn"), nullptr);
}

TEST(Node, EnterAndExitReachTheWholeSubtreeAndStopItsTimers) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    std::vector<std::string> log;
    parent->setOnEnterCallback([&] { log.push_back("parent enter"); });
    child->setOnEnterCallback([&] { log.push_back("child enter"); });
    child->setOnExitCallback([&] { log.push_back("child exit"); });
    int ticks = 0, once = 0;
    // Timers may be set before the node is in a scene. They are kept but do not count until it
    // enters.
    child->schedule([&](double) { ++ticks; }, 0.5);
    child->scheduleOnce([&] { ++once; }, 0.25);
    bed.run(1);
    EXPECT_EQ(ticks, 0);  // not in the scene yet
    scene->addChild(parent);
    // Time counts from entering: the repeating timer fires at 0.5 and 1.0, the single one at 0.25.
    bed.run(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    parent->removeFromParent();
    // Only the parent was removed, yet the child's timers are gone too. The local pointers keep
    // both nodes alive, so the child can still be asked about.
    EXPECT_EQ(bed.scheduler.timerCount(child.get()), 0u);
    bed.run(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter", "child exit"}));
}

TEST(Node, ChangesMadeWhileTheTreeIsWalkedWaitForTheEndOfTheFrame) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    // These pointers keep the removed nodes alive, so the callbacks can go on indexing them.
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 5; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
    }
    // Each node's update removes the next node and adds a new one: the walk must stay sound.
    int updates = 0;
    for (int i = 0; i < 5; ++i) {
        // The interval of 0 means once a frame. The index is captured by value because the loop
        // variable is gone when the callback runs.
        nodes[static_cast<std::size_t>(i)]->schedule(
            [&, i](double) {
                ++updates;
                if (i + 1 < 5) nodes[static_cast<std::size_t>(i + 1)]->removeFromParent();
                scene->addChild(Node::create());
            },
            0);
    }
    bed.frames(1);
    EXPECT_EQ(updates, 5);  // every node updated this frame: removals came after
    // Four of the five nodes were removed, which leaves the first, and each of the five updates
    // added one.
    EXPECT_EQ(scene->getChildrenCount(), 1u + 5u);
}

TEST(Node, TransformsConvertBetweenNodeAndWorld) {
    EngineTestBed bed;
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise
    parent->addChild(child);
    // The point lies (5, 0) from the anchor at the child's middle. A clockwise quarter turn makes
    // that (0, -5), the child's position gives (10, -5), and the parent's scale and position give
    // (120, 90).
    Vec2 w = child->convertToWorldSpace({10, 5});  // right-middle of the child
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 90, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    // In the world the child is 20 wide around x 120, so it reaches from 110 to 130 and 131 misses
    // it.
    EXPECT_TRUE(child->hitTest({120, 100}));
    EXPECT_FALSE(child->hitTest({131, 100}));
}

}  // namespace
}  // namespace hl
