// Buttons, loading bars and page views as the player meets them: touches through the director,
// frames on the virtual clock, and pixels of the rendered frame.
#include <gtest/gtest.h>

#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// Solid frames "red.png", "blue.png", "grey.png" of 100 x 40.
void addFrames(Engine& engine) {
    // Pure, distinct colours let a single pixel tell which picture a button is drawing.
    const std::pair<const char*, Color4B> frames[] = {{"red.png", {255, 0, 0, 255}},
                                                      {"blue.png", {0, 0, 255, 255}},
                                                      {"grey.png", {128, 128, 128, 255}}};
    for (const auto& [name, color] : frames) {
        Image img(100, 40);
        // Each pixel takes four bytes in the order red, green, blue, alpha, so the index moves by
        // four.
        for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
            img.pixels[i] = color.r;
            img.pixels[i + 1] = color.g;
            img.pixels[i + 2] = color.b;
            img.pixels[i + 3] = color.a;
        }
        // The texture is stored under a prefixed key such as "test:red.png", while the frame keeps
        // the plain name that the tests ask for as "#red.png". The image is moved from here and
        // must not be read afterwards.
        auto tex = engine.textures().add(std::string("test:") + name, std::move(img));
        engine.spriteFrames().addFrame(name, SpriteFrame::whole(tex));
    }
}

// Keeps touch phases and clicks apart, so a test can show that a cancelled press still reports its
// phases but adds no click.
struct Recorder {
    std::vector<TouchEventType> events;
    int clicks = 0;
    void attach(Widget& w) {
        // Both lambdas hold a pointer to this recorder, so it must stay at the same address and be
        // alive whenever a touch is sent to the widget.
        w.addTouchEventListener([this](Widget*, TouchEventType t) { events.push_back(t); });
        w.addClickEventListener([this](Widget*) { ++clicks; });
    }
};

TEST(Button, ReportsTouchDownReleaseAndClickOnlyWhenReleasedInside) {
    EngineTestBed bed;
    addFrames(bed.engine());
    auto scene = bed.showEmpty();
    auto b = Button::create("#red.png");
    b->setPosition(200, 200);
    scene->addChild(b);
    Recorder r;
    r.attach(*b);

    bed.director().touchBegan(1, {200, 200});
    EXPECT_TRUE(b->isHighlighted());
    // The release is 10 by 5 away from the press, still inside the 100 x 40 picture, so a small
    // slip does not lose the click.
    bed.director().touchEnded(1, {210, 205});
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(r.events, (std::vector{TouchEventType::Began, TouchEventType::Ended}));
    EXPECT_EQ(r.clicks, 1);

    // Slid off before release: a cancel, no click.
    r.events.clear();
    bed.director().touchBegan(1, {200, 200});
    bed.director().touchMoved(1, {400, 200});
    // The highlight goes as soon as the finger leaves, before any release.
    EXPECT_FALSE(b->isHighlighted());
    bed.director().touchEnded(1, {400, 200});
    EXPECT_EQ(r.events, (std::vector{TouchEventType::Began, TouchEventType::Moved,
                                     TouchEventType::Canceled}));
    EXPECT_EQ(r.clicks, 1);

    // Outside it: not taken at all.
    r.events.clear();
    bed.tap(400, 400);
    EXPECT_TRUE(r.events.empty());
}

// Both buttons sit at the same point and the later child is in front. The first tap goes to the
// front one; the two after it, with the front button disabled and then hidden, both land on the
// back one, giving 1 and 2.
TEST(Button, DisabledOrHiddenButtonLetsTheTouchThroughToWhatIsBehind) {
    EngineTestBed bed;
    addFrames(bed.engine());
    auto scene = bed.showEmpty();
    auto back = Button::create("#red.png");
    back->setPosition(200, 200);
    scene->addChild(back);
    auto front = Button::create("#blue.png");
    front->setPosition(200, 200);
    scene->addChild(front);
    Recorder behind, top;
    behind.attach(*back);
    top.attach(*front);

    bed.tap(200, 200);
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(behind.clicks, 0) << "the front button swallows";
    front->setEnabled(false);
    bed.tap(200, 200);
    // Enabled again first, so that being hidden is the only reason the third tap passes through.
    front->setEnabled(true);
    front->setVisible(false);
    bed.tap(200, 200);
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(behind.clicks, 2);
}

TEST(Button, LooksPressedWhileHeldAndGreyWhenDisabled) {
    EngineTestBed bed;
    addFrames(bed.engine());
    auto scene = bed.showEmpty();
    auto withPicture = Button::create("#red.png", "#blue.png", "#grey.png");
    withPicture->setPosition(100, 100);
    scene->addChild(withPicture);
    auto zooming = Button::create("#red.png");
    zooming->setPosition(400, 100);
    // A starting scale other than 1 shows that the zoom multiplies: 0.5 x 1.1 is 0.55, while
    // adding 0.1 would give 0.6.
    zooming->setScale(0.5f);
    scene->addChild(zooming);

    // Renders a new frame on each call, so a pixel read reflects the button's state at that
    // moment.
    auto at = [&](float x, float y) { return EngineTestBed::pixel(bed.render(), x, y); };
    EXPECT_EQ(at(100, 100), (Color4B{255, 0, 0, 255}));
    bed.director().touchBegan(1, {100, 100});
    EXPECT_EQ(at(100, 100), (Color4B{0, 0, 255, 255})) << "pressed picture while held";
    bed.director().touchEnded(1, {100, 100});
    EXPECT_EQ(at(100, 100), (Color4B{255, 0, 0, 255}));

    bed.director().touchBegan(2, {400, 100});
    EXPECT_FLOAT_EQ(zooming->getScaleX(), 0.55f) << "grows by the zoom scale from its own scale";
    // A cancelled touch must bring back the button's own 0.5, not a scale of 1.
    bed.director().touchCancelled(2);
    EXPECT_FLOAT_EQ(zooming->getScaleX(), 0.5f);

    withPicture->setEnabled(false);
    EXPECT_EQ(at(100, 100), (Color4B{128, 128, 128, 255}));
    zooming->setEnabled(false);
    Color4B grey = at(400, 100);
    EXPECT_LT(grey.r, 255) << "no disabled picture: drawn greyed";
}

TEST(LoadingBar, ShowsThePercentFromItsSide) {
    struct Case {
        LoadingBar::Direction dir;
        float percent;
        // A value of -1 means there is no such point to check, as with a full bar that has no
        // empty part.
        float filledX, emptyX;  // design x inside the 100-wide bar at x 0..100
    };
    // At 25 percent from the left the bar covers x 0 to 25, so 10 is red and 40 is not. From the
    // right it covers 75 to 100, so 90 is red and 60 is not.
    const Case cases[] = {
        {LoadingBar::Direction::LeftToRight, 25, 10, 40},
        {LoadingBar::Direction::LeftToRight, 100, 95, -1},
        {LoadingBar::Direction::RightToLeft, 25, 90, 60},
        {LoadingBar::Direction::RightToLeft, 0, -1, 50},
    };
    EngineTestBed bed;
    addFrames(bed.engine());
    auto scene = bed.showEmpty();
    auto bar = LoadingBar::create("#red.png");
    // With the anchor in the corner and the bar at the origin, x in the frame equals x in the bar,
    // and y 20 is the middle of its 40 height.
    bar->setAnchorPoint({0, 0});
    scene->addChild(bar);
    // One bar serves all the cases, so each case sets both direction and percent and inherits
    // nothing from the one before.
    for (const auto& c : cases) {
        bar->setDirection(c.dir);
        bar->setPercent(c.percent);
        Image frame = bed.render();
        if (c.filledX >= 0) {
            EXPECT_EQ(EngineTestBed::pixel(frame, c.filledX, 20).r, 255) << c.percent;
        }
        if (c.emptyX >= 0) {
            EXPECT_EQ(EngineTestBed::pixel(frame, c.emptyX, 20).r, 0) << c.percent;
        }
    }
    // A percent above the range is held at 100.
    bar->setPercent(150);
    EXPECT_EQ(bar->getPercent(), 100);
}

// Three pages of 400 side by side, so page i is in view when the inner container stands at x =
// -400 * i. The bed is declared first because members are built in order and the constructor uses
// it.
struct PageFixture {
    EngineTestBed bed;
    std::shared_ptr<PageView> pages = PageView::create({400, 300});
    int turns = 0;
    PageFixture() {
        auto scene = bed.showEmpty();
        for (int i = 0; i < 3; ++i)
            pages->addPage(Node::create());
        pages->addEventListener([this](PageView*) { ++turns; });
        scene->addChild(pages);
    }
    // A drag of `dx` across the page over `seconds`, one move a frame.
    void swipe(float dx, double seconds) {
        // For example, -150 over 0.3 seconds becomes 18 moves of about 8.3 each. A frame runs
        // before every move so that time passes on the virtual clock and the drag has a real
        // speed.
        int frames = static_cast<int>(seconds * 60);
        bed.director().touchBegan(1, {200, 150});
        for (int i = 1; i <= frames; ++i) {
            bed.frames(1);
            bed.director().touchMoved(1, {200 + dx * static_cast<float>(i) / frames, 150});
        }
        bed.director().touchEnded(1, {200 + dx, 150});
        // Lets the turn or the spring back finish, so callers can read the resting position.
        bed.run(0.5);
    }
};

// Distance and speed both count. A drag of 150 turns the page, 40 at 80 a second does not, and 60
// at 600 a second does although it is short.
TEST(PageView, SwipeTurnsOnePageAndAShortDragSpringsBack) {
    PageFixture f;
    f.swipe(-150, 0.3);
    EXPECT_EQ(f.pages->getCurrentPageIndex(), 1u);
    EXPECT_FLOAT_EQ(f.pages->getInnerContainerPosition().x, -400);
    f.swipe(-40, 0.5);
    EXPECT_EQ(f.pages->getCurrentPageIndex(), 1u) << "slow and short: springs back";
    EXPECT_FLOAT_EQ(f.pages->getInnerContainerPosition().x, -400);
    f.swipe(60, 0.1);
    EXPECT_EQ(f.pages->getCurrentPageIndex(), 0u) << "a fast flick turns back";
    f.swipe(300, 0.3);
    EXPECT_EQ(f.pages->getCurrentPageIndex(), 0u) << "no page before the first";
    // Only the two real turns are reported; the spring back and the pull before the first page add
    // nothing.
    EXPECT_EQ(f.turns, 2);
}

TEST(PageView, TurnsByCodeAnimatedOrAtOnceAndIgnoresSwipesWhenTheyAreOff) {
    PageFixture f;
    f.pages->scrollToPage(2);
    // Stopping halfway proves that the turn is animated: the container must be strictly between
    // page 0 at 0 and page 2 at -800.
    f.bed.run(PageView::kTurnSeconds / 2);
    float halfway = f.pages->getInnerContainerPosition().x;
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -800);
    f.bed.run(PageView::kTurnSeconds / 2);
    EXPECT_FLOAT_EQ(f.pages->getInnerContainerPosition().x, -800);

    // No frame runs before the next check, so this change has to take effect at once.
    f.pages->setCurrentPageIndex(0);
    EXPECT_FLOAT_EQ(f.pages->getInnerContainerPosition().x, 0);
    f.pages->setSwipeEnabled(false);
    // Longer than the 150 that turned a page in the same time in the test above, so only the
    // switch can be holding it back.
    f.swipe(-200, 0.3);
    EXPECT_EQ(f.pages->getCurrentPageIndex(), 0u);
    EXPECT_FLOAT_EQ(f.pages->getInnerContainerPosition().x, 0);
}

}  // namespace
}  // namespace hl
