/*
 * Shows the stored conversations as rows, or an empty page when there are none, and keeps both in
 * step with arriving replies. The store is the source of truth: answer_delivery changes it, then
 * this layer rereads the list and the unread count. list_, itemlists_ and the ListView hold the
 * same characters in the same order, and a position found in one is used in another. Exactly one
 * of lv_ and empty_ is set once the page is built. The first reply to an empty page rebuilds it as
 * a list.
 */
#include "app/layers/TalkLayer.h"

#include <algorithm>

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/rules/AnswerDelivery.h"
#include "app/rules/MessageList.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kEmptyLayout = "csb/talkempty.csb";
// The list starts 188 above the screen's bottom: over the tab bar's 100, the band a phone's
// banner advert takes.
constexpr float kBannerBand = 88;

}  // namespace

TalkLayer::TalkLayer(GameContext& game, Node* mainui, Node* batch, Label* batchText, float height)
    : game_(game),
      role_(game.save().getRoleSex()),
      mainui_(mainui),
      batch_(batch),
      batchText_(batchText),
      height_(height) {
    setName("talkLayer");
    setContentSize({TalkItem::kWidth, height_});
    buildPage();
}

// Rows come first because markFailedRows looks them up by position. The unread count is recounted
// from the messages and written back, so the stored number that later updates read starts out
// correct.
void TalkLayer::buildPage() {
    list_ = hash_list::split(game_.save().getTalkList(role_));
    if (list_.empty()) {
        buildEmpty();
    } else {
        // A height of 812 gives a list 724 high, starting 88 above the layer's bottom.
        lv_ = ListView::create({TalkItem::kWidth, height_ - kBannerBand});
        lv_->setPosition(0, kBannerBand);
        lv_->setName("talkList");
        addChild(lv_);
        reloadListView();
    }
    long long unread = message_list::countUnread(game_.save(), role_);
    game_.save().setNewMessageNums(role_, unread);
    showUnread(unread);
    markFailedRows();
}

void TalkLayer::buildEmpty() {
    empty_ = Node::create();
    empty_->setName("talkEmpty");
    empty_->setContentSize({TalkItem::kWidth, height_});
    addChild(empty_);
    auto layout = loadScreenLayout(kEmptyLayout);
    layout->fitToHeight(height_);
    onTap(*bindNode<Button>(*layout, "talkEmptyBtn"), [this] {
        // Tested at the tap, not here: the constructor builds this page before the main screen can
        // set the callback.
        if (openDiscover) openDiscover();
    });
    // Moves the nodes under empty_, so removing that one node clears the whole page.
    adoptChildren(*layout, *empty_);
}

std::shared_ptr<TalkItem> TalkLayer::makeRow(int charId) {
    auto row = TalkItem::create(game_, role_, charId);
    TalkItem* raw = row.get();
    // The handler takes a raw pointer: a shared one stored in the row itself would keep the row
    // alive for good.
    onTap(*row, [this, raw] { onItemTap(*raw); });
    return row;
}

// Does nothing on the empty page; moveRowToTop makes the switch to a list.
void TalkLayer::reloadListView() {
    if (!lv_) return;
    list_ = hash_list::split(game_.save().getTalkList(role_));
    lv_->removeAllItems();
    itemlists_.clear();
    for (const auto& n : list_) {
        auto row = makeRow(std::atoi(n.c_str()));
        lv_->pushBackCustomItem(row);
        itemlists_.push_back(row);
    }
}

TalkItem* TalkLayer::item(int charId) const {
    for (const auto& row : itemlists_) {
        if (row->charId() == charId) return row.get();
    }
    return nullptr;
}

void TalkLayer::showUnread(long long count) {
    // Kept even without a badge node, so nmNums() still answers. At zero the badge is hidden and
    // its old text stays.
    nmNums_ = static_cast<int>(count);
    if (!batch_) return;
    batch_->setVisible(count > 0);
    if (batchText_ && count > 0) batchText_->setString(std::to_string(count));
}

void TalkLayer::markFailedRows() {
    for (const auto& n : hash_list::split(game_.save().getLostList(role_))) {
        auto pos = std::find(list_.begin(), list_.end(), n);
        if (pos == list_.end()) continue;  // a lost character always has a row; skip bad data
        std::size_t index = static_cast<std::size_t>(pos - list_.begin());
        // The position in list_ serves as the row's index. On the empty page there are no rows,
        // and the bounds check skips them all.
        if (index < itemlists_.size()) itemlists_[index]->setFailMark();
    }
}

void TalkLayer::stopCountdowns() {
    for (auto& row : itemlists_)
        row->stopCountdown();
}

void TalkLayer::onExit() {
    stopCountdowns();
    Node::onExit();
}

void TalkLayer::moveRowToTop(int charId) {
    if (!lv_) {
        // The first conversation of an empty list: the list is built now.
        if (empty_) empty_->removeFromParent();
        empty_.reset();
        // Builds from the store, so charId plays no part here; reloadViewAndData passes 0 for that
        // reason.
        buildPage();
        return;
    }
    auto it = std::find_if(itemlists_.begin(), itemlists_.end(),
                           [charId](const auto& row) { return row->charId() == charId; });
    if (it != itemlists_.end()) {
        if (long index = lv_->getIndex(it->get()); index >= 0)
            lv_->removeItem(static_cast<std::size_t>(index));
        itemlists_.erase(it);
    }
    // The row is made anew, so it reads the character's current state. It goes to the top before
    // list_ is reread, which keeps the two aligned only if the store already has this character
    // first.
    auto row = makeRow(charId);
    lv_->insertCustomItem(row, 0);
    itemlists_.insert(itemlists_.begin(), row);
    list_ = hash_list::split(game_.save().getTalkList(role_));
}

void TalkLayer::update() {
    auto arrival = answer_delivery::takeReadyReply(game_.save(), game_.app().notices(), role_);
    // A reply for the other partner sex has been taken from the queue too, but it changes nothing
    // on this page.
    if (!arrival || !arrival->currentSex) return;
    moveRowToTop(arrival->id);
    showUnread(game_.save().getNewMessageNums(role_));
}

void TalkLayer::reloadViewAndData() {
    // Comes before any rebuild, while the old rows can still be reached through itemlists_.
    stopCountdowns();
    auto arrivals =
        answer_delivery::deliverAllPendingReplies(game_.save(), game_.app().notices(), role_);
    bool mine =
        std::any_of(arrivals.begin(), arrivals.end(), [](const auto& a) { return a.currentSex; });
    if (mine) {
        if (lv_) {
            reloadListView();
        } else {
            moveRowToTop(0);
        }
        showUnread(game_.save().getNewMessageNums(role_));
    }
    // Runs whether or not something arrived, since reloadListView leaves its new rows unmarked.
    markFailedRows();
}

void TalkLayer::onItemTap(TalkItem& row) {
    // One tap at a time: a second tap during the scene change would enter the conversation twice.
    // The latch opens again after an introduction card or when enterScene fails.
    if (isTouch_) return;
    isTouch_ = true;
    const int n = row.charId();
    if (row.bgType() == 2) {
        // With time left on the row the card opens in mode 1, at zero or below in mode 2.
        int mode = row.ltimes() > 0 ? 1 : 2;
        if (openRoleIntro) {
            openRoleIntro(n, row, mode);
        } else {
            logLine("TalkLayer", "onItemClick",
                    "介绍卡 " + role_ + std::to_string(n) + " (mode " + std::to_string(mode) + ")");
        }
        isTouch_ = false;
        return;
    }
    const bool instant = message_list::repliesInstantly(game_.save(), role_, n);
    // The tap stays in hand: the screen is left.
    if (!game_.app().enterScene("GameScene", {n, instant}, "slideInR", 0.2)) isTouch_ = false;
}

}  // namespace hl
