// Touches reach the front-most listener first; swallowing stops them; a list tells a tap on a
// row from a scroll.
#include <gtest/gtest.h>

#include "engine/node/LayerColor.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// A box that records what its listener hears, with its own hit test.
struct Box {
    std::shared_ptr<LayerColor> node;
    TouchListenerPtr listener;
    // A pointer rather than a reference, so that a Box can be empty and assigned to, as `button =
    // {}` and the fixture's `row` need.
    std::vector<std::string>* log;
    std::string name;
};

// Builds the box, wires its four handlers to the log and adds it to the parent. The handlers hold
// `log` by reference, so it must live as long as touches can reach the box.
Box makeBox(Node& parent, const std::string& name, Rect r, int z, bool swallow,
            std::vector<std::string>& log) {
    Box b{LayerColor::create({200, 200, 200, 255}, r.size.width, r.size.height), nullptr, &log,
          name};
    b.node->setPosition(r.origin);
    b.node->setName(name);
    auto l = std::make_shared<TouchListener>();
    l->swallow = swallow;
    // A raw pointer, since a listener that owned its node would keep the node alive after its
    // removal.
    Node* n = b.node.get();
    l->onBegan = [n, name, &log](const Touch& t) {
        // Returning false turns the touch down before anything is logged, so a box that was missed
        // leaves no trace in the log.
        if (!n->hitTest(t.location)) return false;
        log.push_back(name + ":began");
        return true;
    };
    l->onMoved = [name, &log](const Touch&) { log.push_back(name + ":moved"); };
    l->onEnded = [name, &log](const Touch&) { log.push_back(name + ":ended"); };
    l->onCancelled = [name, &log](const Touch&) { log.push_back(name + ":cancelled"); };
    // Kept so that a test can swap a handler after the box is built.
    b.listener = n->addTouchListener(l);
    parent.addChild(b.node, z);
    return b;
}

using Log = std::vector<std::string>;

TEST(TouchDispatch, FrontMostFirstByZOrderThenInsertion) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    Log log;
    makeBox(*scene, "high", {0, 0, 100, 100}, 5, false, log);
    makeBox(*scene, "first", {0, 0, 100, 100}, 0, false, log);
    makeBox(*scene, "second", {0, 0, 100, 100}, 0, false, log);
    // Has the highest z but lies away from the tap, so its own hit test turns the touch down and
    // the others still hear it.
    makeBox(*scene, "elsewhere", {300, 300, 50, 50}, 9, false, log);
    bed.tap(50, 50);
    EXPECT_EQ(log, (Log{"high:began", "second:began", "first:began", "high:ended", "second:ended",
                        "first:ended"}));
}

TEST(TouchDispatch, SwallowingStopsTheTouchAndHiddenNodesHearNothing) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    Log log;
    makeBox(*scene, "back", {0, 0, 100, 100}, 0, true, log);
    // With z 3 it would be asked first and swallow the touch if it weren't hidden.
    auto hidden = makeBox(*scene, "hidden", {0, 0, 100, 100}, 3, true, log);
    makeBox(*scene, "middle", {0, 0, 100, 100}, 1, true, log);
    hidden.node->setVisible(false);
    bed.tap(50, 50);
    EXPECT_EQ(log, (Log{"middle:began", "middle:ended"}));
}

TEST(TouchDispatch, AButtonMayCloseItsOwnScreenInItsHandler) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto panel = Node::create();
    scene->addChild(panel);
    Log log;
    auto button = makeBox(*panel, "close", {0, 0, 100, 100}, 0, true, log);
    std::weak_ptr<Node> weakPanel = panel;
    Node* panelPtr = panel.get();
    // The removal waits until the handler is done, so the panel is still attached on the next line
    // and the button whose handler is running stays alive.
    button.listener->onEnded = [&, panelPtr](const Touch&) {
        panelPtr->removeFromParent();
        log.push_back(panelPtr->getParent() ? "still attached" : "detached");
    };
    // Drops the test's references to the panel and the button, so that nothing here keeps them
    // alive once the scene lets go.
    panel.reset();
    button = {};
    bed.tap(50, 50);
    EXPECT_EQ(log, (Log{"close:began", "still attached"}));
    EXPECT_TRUE(weakPanel.expired());
}

// A scrolling list behind its rows: a touch that stays put is the row's tap; one that travels is
// the list's scroll and the row hears "cancelled".
class TapOrScroll : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = bed.showEmpty();
        list = LayerColor::create({255, 255, 255, 255}, 400, 600);
        scene->addChild(list);
        auto l = std::make_shared<TouchListener>();
        // Lets the list watch touches that a row has already taken, even though the rows swallow
        // them.
        l->interceptsDescendants = true;
        Node* listPtr = list.get();
        l->onBegan = [listPtr](const Touch& t) { return listPtr->hitTest(t.location); };
        l->onInterceptMoved = [](const Touch& t) {
            // Measured from where the touch began, not from the last move, so a slow drag in small
            // steps also gets past 10.
            return (t.location - t.startLocation).length() > 10;
        };
        l->onMoved = [this](const Touch& t) { scrolled += t.location.y - t.previousLocation.y; };
        list->addTouchListener(l);
        // Covers y from 100 to 200, which leaves the rest of the list free for touches that hit no
        // row.
        row = makeBox(*list, "row", {0, 100, 400, 100}, 0, true, log);
    }

    EngineTestBed bed;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<LayerColor> list;
    Box row;
    Log log;
    float scrolled = 0;
};

TEST_F(TapOrScroll, ATouchThatStaysIsATapOnTheRow) {
    bed.director().touchBegan(1, {200, 150});
    // (3, 4) away from the start is a distance of 5, under the limit of 10, so the row keeps the
    // touch.
    bed.director().touchMoved(1, {203, 154});  // a finger's wobble
    bed.director().touchEnded(1, {203, 154});
    EXPECT_EQ(log, (Log{"row:began", "row:moved", "row:ended"}));
}

TEST_F(TapOrScroll, ATouchThatTravelsScrollsTheListAndCancelsTheRow) {
    bed.director().touchBegan(1, {200, 150});
    // 20 from the start is past the limit, so the row is cancelled without hearing this move. The
    // list gets it instead, which is why `scrolled` is 20 + 90 = 110 and not just the 90 of the
    // second move.
    bed.director().touchMoved(1, {200, 170});
    bed.director().touchMoved(1, {200, 260});
    bed.director().touchEnded(1, {200, 260});
    EXPECT_EQ(log, (Log{"row:began", "row:cancelled"}));
    EXPECT_FLOAT_EQ(scrolled, 110);
}

TEST_F(TapOrScroll, TheListAloneTakesTouchesBetweenRows) {
    // y = 400 is below no row's edge but outside the row's 100 to 200, so the list takes the touch
    // itself and scrolls by 450 - 400 = 50.
    bed.director().touchBegan(1, {200, 400});
    bed.director().touchMoved(1, {200, 450});
    bed.director().touchEnded(1, {200, 450});
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(scrolled, 50);
}

}  // namespace
}  // namespace hl
