/*
 * Two scrolling containers built on ScrollView: one stacks items of differing size along an axis,
 * the other sets view-sized pages side by side and stops on one of them. Each keeps its own
 * ordered vector of nodes beside the inner container's children, and adding or removing a node
 * changes both and then lays everything out again. Layout resizes the inner container, which calls
 * onViewResized back, so a laying_ flag stops the recursion. Touches arrive through the base class
 * hooks: the list turns them into item events, the pager turns a finished drag into a page turn.
 */
#include "engine/widgets/ListView.h"

#include <algorithm>
#include <cmath>

namespace hl {
namespace {

// Puts a node so that its bounding box's lower-left corner is at `corner` (parent space).
void placeBox(Node& node, Vec2 corner) {
    // The offset from box corner to position covers the anchor and scale. A node at (50, 20) whose
    // box starts at (40, 10) has offset (10, 10), so corner (0, 100) puts it at (110 - 100, 110).
    Rect box = node.getBoundingBox();
    Vec2 offset = node.getPosition() - box.origin;
    node.setPosition(corner + offset);
}

}  // namespace

// ---- ListView --------------------------------------------------------------------------------

ListView::ListView() = default;

std::shared_ptr<ListView> ListView::create(Size viewSize, Direction direction) {
    auto v = std::make_shared<ListView>();
    // A list has one stacking axis, so Both becomes Vertical. The direction is set before the size
    // because setting it runs no layout, while setting the size does.
    v->setDirection(direction == Direction::Both ? Direction::Vertical : direction);
    v->setContentSize(viewSize);
    return v;
}

void ListView::pushBackCustomItem(NodePtr item) {
    insertCustomItem(std::move(item), items_.size());
}

void ListView::insertCustomItem(NodePtr item, std::size_t index) {
    if (!item) return;
    index = std::min(index, items_.size());
    // The vector and the inner container both refer to the item; getItem and the layout go by the
    // vector, whose order alone decides where items stand.
    items_.insert(items_.begin() + static_cast<long>(index), item);
    addScrollChild(item);
    doLayout();
}

void ListView::insertBeforeLastItem(NodePtr item) {
    insertCustomItem(std::move(item), items_.empty() ? 0 : items_.size() - 1);
}

void ListView::removeItem(std::size_t index) {
    if (index >= items_.size()) return;
    // This copy keeps the node alive after the erase, until it has been taken from its parent.
    NodePtr item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    for (auto& item : items_)
        item->removeFromParent();
    items_.clear();
    doLayout();
}

Node* ListView::getItem(std::size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

long ListView::getIndex(const Node* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) return static_cast<long>(i);
    }
    return -1;
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::onViewResized() {
    if (!laying_) doLayout();
}

// Works in two passes: the first adds up the length so the inner container can be sized, the
// second places each box inside it. Call it again after an item changes size, since nothing here
// watches the items.
void ListView::doLayout() {
    if (laying_) return;
    laying_ = true;
    const bool vertical = getDirection() != Direction::Horizontal;
    float length = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Rect box = items_[i]->getBoundingBox();
        length += vertical ? box.size.height : box.size.width;
        // Margins go only between items: three items of 40 with a margin of 10 make 140.
        if (i + 1 < items_.size()) length += margin_;
    }
    length_ = length;
    Size view = getContentSize();
    // Never shorter than the view, so that a short vertical list starts at the top of the view and
    // not at its bottom.
    Size inner = vertical ? Size(view.width, std::max(length, view.height))
                          : Size(std::max(length, view.width), view.height);
    setInnerContainerSize(inner);
    inner = getInnerContainerSize();
    // Node space grows upwards, so a vertical list is filled from the inner height down. With
    // height 200, margin 10 and items of 40, the corners are at y 160 and 110.
    float cursor = vertical ? inner.height : 0;
    for (auto& item : items_) {
        Rect box = item->getBoundingBox();
        Vec2 corner;
        if (vertical) {
            cursor -= box.size.height;
            float room = inner.width - box.size.width;
            float x = gravity_ == Gravity::Start    ? 0
                      : gravity_ == Gravity::Center ? room / 2
                                                    : room;
            corner = {x, cursor};
            cursor -= margin_;
        } else {
            float room = inner.height - box.size.height;
            // Start means the top here, which is the largest y, so the cases run opposite to those
            // of the vertical branch.
            float y = gravity_ == Gravity::Start    ? room
                      : gravity_ == Gravity::Center ? room / 2
                                                    : 0;
            corner = {cursor, y};
            cursor += box.size.width + margin_;
        }
        placeBox(*item, corner);
    }
    laying_ = false;
}

long ListView::itemAt(Vec2 world) const {
    // Item boxes are in the inner container's space, so converting the point there already
    // accounts for the scroll position. A point in a margin hits nothing and gives -1.
    Vec2 p = getInnerContainer()->convertToNodeSpace(world);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isVisible() && items_[i]->getBoundingBox().contains(p)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

void ListView::onTouchDown(const Touch& touch) {
    // Remembered so that onTapped can compare it with the item under the release. A touch between
    // items leaves the earlier selection as it was.
    touched_ = itemAt(touch.location);
    if (touched_ < 0) return;
    selected_ = touched_;
    if (eventFn_) eventFn_(this, EventType::SelectedItemStart);
}

void ListView::onTapped(const Touch& touch) {
    long start = touched_;
    touched_ = -1;
    // The touch must come up on the item it went down on; sliding to a neighbour without starting
    // a drag reports no end event.
    if (start < 0 || itemAt(touch.location) != start) return;
    selected_ = start;
    if (eventFn_) eventFn_(this, EventType::SelectedItemEnd);
}

// ---- PageView --------------------------------------------------------------------------------

PageView::PageView() {
    setDirection(Direction::Horizontal);
    setInertiaScrollEnabled(false);
}

std::shared_ptr<PageView> PageView::create(Size viewSize) {
    auto v = std::make_shared<PageView>();
    v->setContentSize(viewSize);
    return v;
}

void PageView::addPage(NodePtr page) {
    insertPage(std::move(page), pages_.size());
}

void PageView::insertPage(NodePtr page, std::size_t index) {
    if (!page) return;
    // Done before the layout, which places pages but does not size them.
    if (page->getContentSize() == Size{}) page->setContentSize(getContentSize());
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    addScrollChild(page);
    layoutPages();
}

void PageView::removePage(const Node* page) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].get() == page) {
            removePageAtIndex(i);
            return;
        }
    }
}

void PageView::removePageAtIndex(std::size_t index) {
    if (index >= pages_.size()) return;
    // The vector still owns the page here, so it has to leave its parent before the erase.
    pages_[index]->removeFromParent();
    pages_.erase(pages_.begin() + static_cast<long>(index));
    // Removing the last of three pages while it is current moves the index from 2 to 1. The test
    // for current_ > 0 keeps size() - 1 from wrapping round when no page is left.
    if (current_ >= pages_.size() && current_ > 0) current_ = pages_.size() - 1;
    layoutPages();
}

void PageView::removeAllPages() {
    for (auto& p : pages_)
        p->removeFromParent();
    pages_.clear();
    current_ = 0;
    layoutPages();
}

Node* PageView::getPage(std::size_t index) const {
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

void PageView::onViewResized() {
    if (!laying_) layoutPages();
}

// Page i starts at i view widths, and the container is moved left by the same amount for the
// current page: with a view of 300, page 2 lies at 600 and the container at -600. A resize
// therefore keeps the same page in view.
void PageView::layoutPages() {
    if (laying_) return;
    laying_ = true;
    Size view = getContentSize();
    setInnerContainerSize({view.width * static_cast<float>(pages_.size()), view.height});
    for (std::size_t i = 0; i < pages_.size(); ++i)
        placeBox(*pages_[i], {view.width * static_cast<float>(i), 0});
    setInnerContainerPosition({-view.width * static_cast<float>(current_), 0});
    laying_ = false;
}

void PageView::setCurrent(std::size_t index) {
    if (index == current_) return;
    current_ = index;
    if (pageFn_) pageFn_(this);
}

void PageView::scrollToPage(std::size_t index, double seconds) {
    if (pages_.empty()) return;
    index = std::min(index, pages_.size() - 1);
    float x = -getContentSize().width * static_cast<float>(index);
    startAutoScroll({x, 0}, seconds, true);
    // Comes after the scroll is started, so with zero seconds the container is already in place
    // when the page callback runs. In an animated turn the callback comes at the start, not on
    // arrival.
    setCurrent(index);
}

void PageView::setCurrentPageIndex(std::size_t index) {
    scrollToPage(index, 0);
}

// Replaces the base class glide with a turn of at most one page. With a width of 300, page 1
// current and the container at -370, moved is 70, above the fifth of 60, so the target is page 2.
// The two tests need opposite signs of moved and cannot both pass.
void PageView::onDragEnded(Vec2 velocity) {
    if (pages_.empty()) return;
    const float width = std::max(1.f, getContentSize().width);
    const float kFlickSpeed = 400;  // units per second
    // How far the drag took the view from the current page (positive: towards the next).
    float moved = -getInnerContainerPosition().x - width * static_cast<float>(current_);
    long target = static_cast<long>(current_);
    if (moved > width / 5 || (velocity.x < -kFlickSpeed && moved > 0)) ++target;
    if (moved < -width / 5 || (velocity.x > kFlickSpeed && moved < 0)) --target;
    // Before the first page and past the last there is nowhere to turn, so the view scrolls back.
    // An unchanged target does the same without a page callback.
    target = std::clamp(target, 0L, static_cast<long>(pages_.size()) - 1);
    scrollToPage(static_cast<std::size_t>(target));
}

}  // namespace hl
