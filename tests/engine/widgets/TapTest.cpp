// The one tap helper as a screen uses it: presses through the director on nodes that are visible
// or hidden, clipped or not, covered by a guard, and on widgets.
#include <gtest/gtest.h>

#include "engine/node/LayerColor.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

struct Counts {
    int down = 0, tap = 0, cancelled = 0;
};

TapHandlers counting(Counts& c, std::function<bool()> enabled = {}) {
    return {.down = [&c] { ++c.down; },
            .tap = [&c] { ++c.tap; },
            .cancelled = [&c] { ++c.cancelled; },
            .enabled = std::move(enabled)};
}

// A 100 x 100 box at (100, 100) inside a clipping 100 x 50 window at the same place: its upper
// half is clipped away.
struct Stage {
    EngineTestBed bed;
    std::shared_ptr<Scene> scene = bed.showEmpty();
    std::shared_ptr<Node> window = Node::create();
    std::shared_ptr<Node> box = LayerColor::create({255, 0, 0, 255}, 100, 100);
    Stage() {
        window->setContentSize({100, 50});
        window->setPosition(100, 100);
        window->setClippingEnabled(true);
        scene->addChild(window);
        window->addChild(box);
    }
};

TEST(Tap, PhasesFollowWhereThePressStartsAndEnds) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool hidden;
        bool guardOpen;
        Counts want;
    };
    const Case cases[] = {
        {"released inside", {150, 120}, {150, 120}, false, true, {1, 1, 0}},
        {"slid off before release", {150, 120}, {400, 400}, false, true, {1, 0, 1}},
        {"started in the clipped-away half", {150, 170}, {150, 170}, false, true, {0, 0, 0}},
        {"node hidden", {150, 120}, {150, 120}, true, true, {0, 0, 0}},
        {"guard closed", {150, 120}, {150, 120}, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Stage s;
        Counts got;
        onPress(*s.box, counting(got, [&c] { return c.guardOpen; }));
        s.box->setVisible(!c.hidden);
        s.bed.director().touchBegan(1, c.down);
        s.bed.director().touchEnded(1, c.up);
        EXPECT_EQ(got.down, c.want.down) << c.what;
        EXPECT_EQ(got.tap, c.want.tap) << c.what;
        EXPECT_EQ(got.cancelled, c.want.cancelled) << c.what;
    }
}

TEST(Tap, ShortFormsTapZoomAndWidgets) {
    Stage s;
    int taps = 0;
    onTapZoom(*s.box, 1.1f, [&taps] { ++taps; });
    s.bed.director().touchBegan(1, {150, 120});
    EXPECT_FLOAT_EQ(s.box->getScale(), 1.1f);
    s.bed.director().touchEnded(1, {150, 120});
    EXPECT_FLOAT_EQ(s.box->getScale(), 1.f);
    EXPECT_EQ(taps, 1);

    // On a widget the short form is its click: a release outside is no tap.
    auto button = Button::create("");
    button->setContentSize({80, 40});
    button->setPosition(400, 400);
    s.scene->addChild(button);
    int clicks = 0;
    EXPECT_EQ(onTap(*button, [&clicks] { ++clicks; }), nullptr);
    s.bed.tap(400, 400);
    s.bed.director().touchBegan(1, {400, 400});
    s.bed.director().touchEnded(1, {600, 600});
    EXPECT_EQ(clicks, 1);
}

// A widget's press is its own touch's phases, so a list that takes the touch over cancels it.
TEST(Tap, OnAWidgetThePhasesAreTheWidgets) {
    struct Case {
        const char* what;
        Vec2 up;
        bool guardOpen;
        Counts want;
    };
    const Case cases[] = {
        {"released inside", {400, 400}, true, {1, 1, 0}},
        {"slid off before release", {600, 600}, true, {1, 0, 1}},
        {"guard closed", {400, 400}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Stage s;
        auto button = Button::create("");
        button->setContentSize({80, 40});
        button->setPosition(400, 400);
        s.scene->addChild(button);
        Counts got;
        EXPECT_EQ(onPress(*button, counting(got, [&c] { return c.guardOpen; })), nullptr);
        s.bed.director().touchBegan(1, {400, 400});
        EXPECT_EQ(button->isHighlighted(), true) << c.what;  // the widget's own press look
        s.bed.director().touchEnded(1, c.up);
        EXPECT_EQ(got.down, c.want.down) << c.what;
        EXPECT_EQ(got.tap, c.want.tap) << c.what;
        EXPECT_EQ(got.cancelled, c.want.cancelled) << c.what;
    }
}

TEST(Tap, ABlockerSwallowsWhatLiesBehindIt) {
    Stage s;
    Counts behind;
    onPress(*s.box, counting(behind));
    auto cover = LayerColor::create({0, 0, 0, 100}, 640, 1136);
    s.scene->addChild(cover, 10);
    blockTouches(*cover);
    s.bed.tap(150, 120);
    EXPECT_EQ(behind.down, 0);
    cover->setVisible(false);
    s.bed.tap(150, 120);
    EXPECT_EQ(behind.tap, 1);
}

}  // namespace
}  // namespace hl
