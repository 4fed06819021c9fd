/*
 * Opens a detail panel over a page on demand and reuses it while it is open. layout_ is the state:
 * when it is null, show() builds the panel, otherwise it only scrolls. close() drops the panel and
 * then informs the owner, after which show() can build a new one.
 */
#include "app/layers/ProfileDetailPanel.h"

#include "app/items/ContentTables.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kDetailLayout = "csb/friendinfodetail.csb";

}  // namespace

// The page and the row are not owned and must outlive this object; the row may be null.
ProfileDetailPanel::ProfileDetailPanel(Layout& page, const CharacterRow* row, std::string sex,
                                       int maxImpression, std::function<void()> onClosed)
    : page_(page),
      row_(row),
      sex_(std::move(sex)),
      maxImpression_(maxImpression),
      onClosed_(std::move(onClosed)) {}

bool ProfileDetailPanel::show(int page) {
    if (layout_) {
        pages_->scrollToPage(static_cast<std::size_t>(page));
        return false;
    }
    build();
    // A new panel starts directly on its page, while an open one scrolls there. pages_ is null
    // until build() has run.
    pages_->setCurrentPageIndex(static_cast<std::size_t>(page));
    return true;
}

void ProfileDetailPanel::build() {
    layout_ = loadScreenLayout(kDetailLayout);
    // A plain pointer into the tree that layout_ owns, so close() clears both together.
    pages_ = bindNode<PageView>(*layout_, "detailPages").get();
    const Color3B deep = skinColors(sex_).deep;
    for (const char* title : {"talkTitle", "aboutTitle", "lovesTitle"})
        bindNode<Label>(*layout_, title)->setTextColor({deep.r, deep.g, deep.b, 255});
    bindNode<Label>(*layout_, "talkText")->setString(row_ ? row_->talk : "");
    bindNode<Label>(*layout_, "aboutText")->setString(row_ ? row_->About : "");
    if (row_) {
        bindNode<Label>(*layout_, "statsText")
            ->setString(row_->height + "  " + row_->weight + "  " + row_->constellation +
                        "  爱好：" + row_->hobby);
    }
    // The story is filled in only at exactly 100; otherwise the label keeps the layout's own text.
    if (maxImpression_ == 100 && row_) {
        auto loves = bindNode<Label>(*layout_, "lovesText");
        // The height is measured again after each step. A text too tall at the assumed size of 22
        // is set to 21, then 20, down to 16 at the least, even if it is still too tall there.
        loves->setString(row_->loves);
        // A long story gets a smaller size rather than leaving the panel.
        for (float size = 22; size > 16 && loves->getContentSize().height > 262; size -= 1)
            loves->setFontSize(size - 1);
    }
    onTouchDown(*bindNode<Button>(*layout_, "detailClose"), [this] { close(); });
    // Over the liking bar, under the tabs.
    layout_->setAnchorPoint({0.5f, 0});
    layout_->setPosition(bindNode<Node>(page_, "likingDetailPlace")->getPosition());
    // With the anchor at the bottom centre, the panel grows upwards from its place.
    layout_->setScale(0);
    layout_->runAction(ScaleTo::create(0.1, 1.0f));
    page_.addChild(layout_, 10);
}

void ProfileDetailPanel::close() {
    if (layout_) layout_->removeFromParent();
    // The state is cleared before the callback, so the owner may call show() from it and get a new
    // panel.
    layout_.reset();
    pages_ = nullptr;
    if (onClosed_) onClosed_();
}

}  // namespace hl
