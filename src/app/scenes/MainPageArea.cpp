/*
 * Holds four page nodes in a PageView and switches between them by visibility and scrolling.
 * fill() hangs the tabs' contents into the page nodes, and show() reveals the old and the new page
 * before it scrolls; the end of the scroll then hides the rest. shown_ is the shared state: it
 * names the target from the moment the turn starts.
 */
#include "app/scenes/MainPageArea.h"

#include <string>

#include "app/scenes/MainPages.h"
#include "app/scenes/MainScene.h"
#include "engine/widgets/ListView.h"

namespace hl {
namespace {

// Tabs count from 1 and the array from 0: tab 4 gives 3, while 0 or 5 gives 0.
std::size_t pageIndex(int n) {
    return n < 1 || n > 4 ? 0 : static_cast<std::size_t>(n - 1);
}

}  // namespace

MainPageArea::MainPageArea(MainScene& screen, Size size) : screen_(screen) {
    view_ = PageView::create(size);
    view_->setName("pageView");
    view_->setPosition(0, 0);
    view_->setSwipeEnabled(false);
    view_->addScrollEventListener([this](ScrollView*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AutoscrollEnded) hideOtherPages();
    });
    screen.addChild(view_, 1);
    for (int i = 0; i < 4; ++i) {
        auto page = Node::create();
        page->setName("page" + std::to_string(i + 1));
        page->setContentSize(size);
        view_->addPage(page);
        pages_[i] = page;
    }
}

void MainPageArea::fill(const MainPages& pages, GameContext& game, float contentBottom,
                        float contentHeight) {
    for (int tab = 1; tab <= 4; ++tab) {
        const MainPages::Factory* make = pages.find(tab);
        // A tab without a factory, or whose factory returns null, keeps its empty page and a null
        // entry in contents_.
        if (!make) continue;
        auto content = (*make)(screen_, game, contentHeight);
        if (!content) continue;
        // Added to the factory's own offset rather than replacing it: content at y 5 over a bar
        // 100 high ends at 105.
        content->setPositionY(content->getPositionY() + contentBottom);
        pages_[tab - 1]->addChild(content);
        contents_[tab - 1] = std::move(content);
    }
}

void MainPageArea::show(int n, bool animated) {
    const std::size_t index = pageIndex(n);
    pages_[shown_]->setVisible(true);
    pages_[index]->setVisible(true);
    // Set before the scroll starts, because hideOtherPages() keeps the page named here when the
    // scroll ends.
    shown_ = index;
    view_->scrollToPage(index, animated ? PageView::kTurnSeconds : 0);
}

void MainPageArea::hideOtherPages() {
    for (std::size_t i = 0; i < 4; ++i)
        pages_[i]->setVisible(i == shown_);
}

void MainPageArea::setVisible(bool visible) {
    view_->setVisible(visible);
}

void MainPageArea::forEachPage(const std::function<void(MainPage&)>& fn) const {
    for (const auto& content : contents_) {
        // Empty entries and nodes that are not a MainPage both cast to null and are passed over.
        if (auto* page = dynamic_cast<MainPage*>(content.get())) fn(*page);
    }
}

Node* MainPageArea::page(int n) const {
    // Unlike show(), a number outside 1..4 gives null here, not page 1.
    return n >= 1 && n <= 4 ? pages_[n - 1].get() : nullptr;
}

Node* MainPageArea::content(int n) const {
    return n >= 1 && n <= 4 ? contents_[n - 1].get() : nullptr;
}

}  // namespace hl
