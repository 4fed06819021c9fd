// Lists as the player scrolls them: rows laid out, a tap on a row told apart from a scroll,
// gliding, bouncing, and the transcript's insert-before-the-spacer and scroll-to-the-end.
#include <gtest/gtest.h>

#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// A plain node takes no part in touches here, which leaves them to the list; the name lets a test
// find out where a row ended up.
NodePtr row(float height, const std::string& name = "") {
    auto n = Node::create();
    n->setContentSize({300, height});
    n->setName(name);
    return n;
}

// A 300 x 400 list at (100, 100) with ten rows of 100 (1000 of content).
struct ListFixture {
    // The bed must stay the first member: the scene's initializer calls it, and members are built
    // in the order they are declared.
    EngineTestBed bed;
    std::shared_ptr<ListView> list = ListView::create({300, 400});
    std::shared_ptr<Scene> scene = bed.showEmpty();
    explicit ListFixture(int rows = 10) {
        list->setPosition(100, 100);
        for (int i = 0; i < rows; ++i)
            list->pushBackCustomItem(row(100, "row" + std::to_string(i)));
        scene->addChild(list);
    }
    // Where a row's top edge is on screen.
    float topOf(std::size_t i) const { return list->getItem(i)->getWorldBoundingBox().maxY(); }
    void drag(Vec2 from, Vec2 to, double seconds) {
        // At least one move is sent however short the drag. The last one has f = 1, so the finger
        // is already at its end point when it lifts.
        int frames = std::max(1, static_cast<int>(seconds * 60));
        bed.director().touchBegan(1, from);
        for (int i = 1; i <= frames; ++i) {
            bed.frames(1);
            float f = static_cast<float>(i) / frames;
            bed.director().touchMoved(1, from + (to - from) * f);
        }
        bed.director().touchEnded(1, to);
    }
};

// The view's top edge is at 100 + 400 = 500. The first row is 100 high with a margin of 10, so the
// second starts at 390; that one is 50 high, so the third starts at 330.
TEST(ListView, StacksItemsFromTheTopWithTheMarginAndInsertsBeforeTheSpacer) {
    ListFixture f(0);
    f.list->setItemsMargin(10);
    f.list->pushBackCustomItem(row(100, "a"));
    f.list->pushBackCustomItem(row(120, "spacer"));
    // The new row takes index 1 and pushes the spacer to 2, so the spacer stays last.
    f.list->insertBeforeLastItem(row(50, "b"));
    ASSERT_EQ(f.list->getItemCount(), 3u);
    EXPECT_EQ(f.list->getItem(1)->getName(), "b");
    EXPECT_EQ(f.list->getItem(2)->getName(), "spacer");
    EXPECT_FLOAT_EQ(f.list->contentLength(), 100 + 10 + 50 + 10 + 120);
    EXPECT_FLOAT_EQ(f.topOf(0), 500) << "first row at the top of the view";
    EXPECT_FLOAT_EQ(f.topOf(1), 390);
    EXPECT_FLOAT_EQ(f.topOf(2), 330);
    f.list->removeItem(0);
    EXPECT_FLOAT_EQ(f.topOf(0), 500) << "rows close up after a removal";
}

// With 1000 of content in a view of 400 there are 600 to scroll. The end is reached when the
// bottom of row 9 meets the view's lower edge at y 100.
TEST(ListView, JumpsAndScrollsToTheEnd) {
    ListFixture f;
    EXPECT_FLOAT_EQ(f.topOf(0), 500);
    f.list->jumpToBottom();
    EXPECT_FLOAT_EQ(f.list->getItem(9)->getWorldBoundingBox().minY(), 100)
        << "last row at the bottom";
    // Back to the top first, so that the animated scroll has the whole distance to cover.
    f.list->jumpToTop();
    f.list->scrollToBottom(0.5);
    f.bed.run(0.25);
    EXPECT_GT(f.topOf(0), 500);
    EXPECT_LT(f.list->getItem(9)->getWorldBoundingBox().minY(), 100) << "not there yet halfway";
    f.bed.run(0.25);
    EXPECT_FLOAT_EQ(f.list->getItem(9)->getWorldBoundingBox().minY(), 100);
    EXPECT_FALSE(f.list->isMoving());

    // A short list cannot scroll: its rows stay at the top.
    ListFixture shortList(2);
    shortList.list->jumpToBottom();
    EXPECT_FLOAT_EQ(shortList.topOf(0), 500);
}

TEST(ListView, ATapOnARowIsAClickButADragIsAScroll) {
    ListFixture f(0);
    std::vector<std::shared_ptr<Button>> buttons;
    int clicks = 0, cancels = 0;
    for (int i = 0; i < 10; ++i) {
        auto b = Button::create();
        b->setContentSize({300, 100});
        b->addClickEventListener([&](Widget*) { ++clicks; });
        // Adding the comparison counts 1 for a cancel and 0 for every other phase.
        b->addTouchEventListener(
            [&](Widget*, TouchEventType t) { cancels += t == TouchEventType::Canceled; });
        f.list->pushBackCustomItem(b);
        buttons.push_back(b);
    }
    std::vector<long> selected;
    f.list->addEventListener([&](ListView* l, ListView::EventType t) {
        // Other event types reach this listener too, so only the end of a selection is recorded.
        if (t == ListView::EventType::SelectedItemEnd) selected.push_back(l->getCurSelectedIndex());
    });

    // A tap with a little jitter is still a tap.
    f.bed.director().touchBegan(1, {250, 450});
    f.bed.director().touchMoved(1, {252, 453});
    f.bed.director().touchEnded(1, {252, 453});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected, (std::vector<long>{0}));

    // A drag that starts on a row scrolls the list and cancels the row.
    float before = f.topOf(0);
    // At y 250 the finger is on row 2, which spans 200 to 300. It moves up 150 in 18 steps, and
    // the check asks for just over 100 so that some travel may be spent before the scroll takes
    // hold.
    f.drag({250, 250}, {250, 400}, 0.3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(selected.size(), 1u) << "a scroll selects no row";
    EXPECT_GT(f.topOf(0), before + 100);
    // Handing the touch from the row to the list must not leave it registered after the release.
    EXPECT_TRUE(f.bed.director().touches().activeCount() == 0);
}

TEST(ListView, RowsScrolledOutOfTheViewCannotBeTapped) {
    ListFixture f(0);
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        auto b = Button::create();
        b->setContentSize({300, 100});
        b->addClickEventListener([&](Widget*) { ++clicks; });
        f.list->pushBackCustomItem(b);
    }
    // Row 4 lies just below the view (y 0..100 on screen), clipped away.
    f.bed.tap(250, 50);
    EXPECT_EQ(clicks, 0);
}

TEST(ListView, GlidesAfterAFlickAndStopsWithoutInertia) {
    for (bool inertia : {true, false}) {
        ListFixture f;
        f.list->setInertiaScrollEnabled(inertia);
        // A flick of 100 in 0.1 seconds, 1000 a second, is fast enough to glide and starts with
        // room left to scroll.
        f.drag({250, 200}, {250, 300}, 0.1);
        float atRelease = f.topOf(0);
        f.bed.run(1.0);
        if (inertia) {
            EXPECT_GT(f.topOf(0), atRelease + 50) << "keeps moving after the finger lifts";
        } else {
            EXPECT_FLOAT_EQ(f.topOf(0), atRelease);
        }
        // Long enough for the glide to die out, so a list that never comes to rest fails here.
        f.bed.run(5);
        EXPECT_FALSE(f.list->isMoving());
    }
}

TEST(ListView, BouncesBackFromPastTheEdgeOrStopsAtItWithBounceOff) {
    for (bool bounce : {true, false}) {
        ListFixture f;
        f.list->setBounceEnabled(bounce);
        // With inertia off, any movement after the release can only come from the bounce.
        f.list->setInertiaScrollEnabled(false);
        // Pull the top row down, away from the top edge.
        f.bed.director().touchBegan(1, {250, 300});
        for (int i = 1; i <= 10; ++i) {
            f.bed.frames(1);
            // Ten moves of 15 pull the finger down by 150. With bounce on, the row must end up
            // between 350 and 500, because the list follows by less than the finger moved.
            f.bed.director().touchMoved(1, {250, 300.f - 15 * static_cast<float>(i)});
        }
        // Checked while the finger is still down, since the release below lets the list return to
        // its edge.
        if (bounce) {
            EXPECT_LT(f.topOf(0), 500) << "follows the finger past the edge";
            EXPECT_GT(f.topOf(0), 500 - 150) << "with resistance";
        } else {
            EXPECT_FLOAT_EQ(f.topOf(0), 500);
        }
        f.bed.director().touchEnded(1, {250, 150});
        f.bed.run(1.0);
        // Both settings must end at exactly the same place, the top row back at 500.
        EXPECT_FLOAT_EQ(f.topOf(0), 500);
        EXPECT_FALSE(f.list->isMoving());
    }
}

}  // namespace
}  // namespace hl
