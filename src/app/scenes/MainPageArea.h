#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"

namespace hl {

class GameContext;
class MainPage;
class MainPages;
class MainScene;
class Node;
class PageView;

// The main screen's page area: one page per tab (1..4) in a page view that only the tabs and the
// shop's entries turn, never a swipe. The page turned from and the page turned to show during a
// turn; the others stay hidden, so an off-screen page takes no taps and costs no drawing.
class MainPageArea {
  public:
    // The area of `size` stands on the bottom of `screen`.
    MainPageArea(MainScene& screen, Size size);

    // Puts each registered page on its tab: the factory gets `contentHeight` and its node is
    // raised by `contentBottom` (the part of the area over the tab bar, under the header).
    void fill(const MainPages& pages, GameContext& game, float contentBottom, float contentHeight);
    // Shows page n (1..4; anything else is page 1), at once or with the page view's turn.
    void show(int n, bool animated = false);
    void setVisible(bool visible);

    // The pages' nodes that are MainPages, in tab order.
    void forEachPage(const std::function<void(MainPage&)>& fn) const;
    [[nodiscard]] Node* page(int n) const;
    // The node a page factory put on tab n (nullptr: none registered).
    [[nodiscard]] Node* content(int n) const;
    [[nodiscard]] PageView& view() const { return *view_; }

  private:
    void hideOtherPages();

    MainScene& screen_;
    std::shared_ptr<PageView> view_;
    std::shared_ptr<Node> pages_[4];
    std::shared_ptr<Node> contents_[4];
    std::size_t shown_ = 0;  // the page the area shows or turns to
};

}  // namespace hl
