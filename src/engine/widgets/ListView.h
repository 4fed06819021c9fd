#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/widgets/ScrollView.h"

namespace hl {

// A scrolling list of items laid out one after another: top to bottom (vertical) or left to
// right (horizontal), `itemsMargin` apart, aligned across by the gravity. Items are any nodes;
// each takes the room of its bounding box. The inner container is resized after every change,
// keeping the content's top in place.
//
// A tap on an item that is not part of a scroll reports the item's index through the event
// listener (SelectedItemStart when the touch goes down on it, SelectedItemEnd when it comes up
// without having become a drag). Widgets inside items (buttons) take their own taps first and
// are cancelled when the touch turns into a scroll.
class ListView : public ScrollView {
  public:
    enum class Gravity { Start, Center, End };  // left/top, middle, right/bottom
    enum class EventType { SelectedItemStart, SelectedItemEnd };

    ListView();
    static std::shared_ptr<ListView> create(Size viewSize = {},
                                            Direction direction = Direction::Vertical);

    void pushBackCustomItem(NodePtr item);
    // At `index` (0 is the first); past the end appends.
    void insertCustomItem(NodePtr item, std::size_t index);
    // Just before the last item (the trailing spacer of a transcript); appends when empty.
    void insertBeforeLastItem(NodePtr item);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();

    [[nodiscard]] Node* getItem(std::size_t index) const;
    [[nodiscard]] const std::vector<NodePtr>& getItems() const { return items_; }
    [[nodiscard]] std::size_t getItemCount() const { return items_.size(); }
    // The index of an item, or -1.
    [[nodiscard]] long getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    [[nodiscard]] float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);

    // Lays the items out again (after an item changed its own size).
    void doLayout();
    // The length of the items and margins along the scroll direction.
    [[nodiscard]] float contentLength() const { return length_; }

    using EventCallback = std::function<void(ListView*, EventType)>;
    void addEventListener(EventCallback fn) { eventFn_ = std::move(fn); }
    // The item the last reported touch was on, or -1.
    [[nodiscard]] long getCurSelectedIndex() const { return selected_; }

    [[nodiscard]] const char* typeName() const override { return "ListView"; }

  protected:
    void onTouchDown(const Touch& touch) override;
    void onTapped(const Touch& touch) override;
    void onViewResized() override;

  private:
    [[nodiscard]] long itemAt(Vec2 world) const;

    std::vector<NodePtr> items_;
    float margin_ = 0;
    float length_ = 0;
    Gravity gravity_ = Gravity::Start;
    bool laying_ = false;
    long touched_ = -1;
    long selected_ = -1;
    EventCallback eventFn_;
};

// Pages side by side, each as big as the view; a swipe turns one page (a short fast flick, or a
// drag past a fifth of the width), anything less springs back. Swipes can be turned off, for
// page areas switched only by tabs.
class PageView : public ScrollView {
  public:
    static constexpr double kTurnSeconds = 0.3;

    PageView();
    static std::shared_ptr<PageView> create(Size viewSize = {});

    // A page with no size gets the view's size.
    void addPage(NodePtr page);
    void insertPage(NodePtr page, std::size_t index);
    void removePage(const Node* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages();
    [[nodiscard]] const std::vector<NodePtr>& getPages() const { return pages_; }
    [[nodiscard]] Node* getPage(std::size_t index) const;

    // Turns to a page with the page-turn animation (seconds 0: at once).
    void scrollToPage(std::size_t index, double seconds = kTurnSeconds);
    // Shows a page at once.
    void setCurrentPageIndex(std::size_t index);
    [[nodiscard]] std::size_t getCurrentPageIndex() const { return current_; }

    void setSwipeEnabled(bool on) { setScrollEnabled(on); }
    [[nodiscard]] bool isSwipeEnabled() const { return isScrollEnabled(); }

    // Called when the current page changes (by a swipe or a scroll to a page).
    using PageCallback = std::function<void(PageView*)>;
    void addEventListener(PageCallback fn) { pageFn_ = std::move(fn); }

    [[nodiscard]] const char* typeName() const override { return "PageView"; }

  protected:
    void onDragEnded(Vec2 velocity) override;
    void onViewResized() override;

  private:
    void layoutPages();
    void setCurrent(std::size_t index);

    std::vector<NodePtr> pages_;
    std::size_t current_ = 0;
    bool laying_ = false;
    PageCallback pageFn_;
};

}  // namespace hl
