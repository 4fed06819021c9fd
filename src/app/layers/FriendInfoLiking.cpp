// The friend profile's liking degree: its meter and the gift button, a gift's change, and the
// tabs' detail panel.
#include <algorithm>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/FriendsTutorial.h"
#include "app/layers/GiftBox.h"
#include "app/layers/KeepLayer.h"
#include "app/layers/LikingMeter.h"
#include "app/layers/ProfileDetailPanel.h"
#include "app/rules/Gifts.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {

Node* FriendInfo::giftBtn() const {
    return gift_;
}

// Runs last in the constructor. Without a record it hides the button and the meter and returns
// before any tap is bound.
void FriendInfo::addJoyfulUi() {
    gift_ = bindNode<Button>(*layout_, "giftBtn").get();
    liking_ = std::make_unique<LikingMeter>(*layout_, sex_);
    if (!ldTbl_) {
        gift_->setVisible(false);
        liking_->hide();
        return;
    }
    // Writes the limited value back into the shared record, so a stored 130 becomes 100 for the
    // other readers too; it is not saved at this point.
    ldTbl_->degree = std::clamp(ldTbl_->degree, 0, 100);
    if (gifts::inBadMood(*ldTbl_)) setGray();
    // The button starts transparent, waits 0.75 s and is fully visible after 0.95 s. showDetail()
    // may have to cancel this.
    gift_->setOpacity(0);
    gift_->runAction(Sequence::create(DelayTime::create(0.75), FadeIn::create(0.2)));
    liking_->show(ldTbl_->degree);
    if (auto* bg = layout_->findByName<Widget>("likingBg")) onTap(*bg, [this] { showTxt(true); });
    onTapZoom(*gift_, 0.75f / 0.7f, [this] { onBoxClick(); });
}

// The callbacks capture this page, so they are valid only while it exists.
void FriendInfo::onEnterTutorial() {
    if (!ldTbl_) return;
    TutorialSpot spot;
    spot.giftButton = gift_;
    spot.showLikingFrame = [this] { showTxt(false); };
    spot.hideLikingFrame = [this] { hideTxt(); };
    spot.openGiftBox = [this] { onBoxClick(); };
    spot.closeProfile = [this] { leaveForContacts(); };
    reachFriendsTutorial(game_, TutorialMoment::FriendProfileOpened, spot);
}

// The sum is held within 0 and 100: 96 plus 8 gives 100, and 5 minus 8 gives 0.
void FriendInfo::refreshLikingDegreeUi(int delta) {
    if (!ldTbl_) return;
    int degree = std::min(100, ldTbl_->degree + delta);
    if (degree <= 0) degree = 0;
    ldTbl_->degree = degree;
    // Reaching 60 clears a day count of 3 or more: with 4 days and 55 degrees, a gift of 5 resets
    // it to 0, while a count of 2 is kept. This must precede showLikingChange(), which reads the
    // record again to decide whether the page lights up.
    if (ldTbl_->date >= 3 && degree >= 60) ldTbl_->date = 0;
    game_.app().dm().saveData();
    showLikingChange();
}

void FriendInfo::showLikingChange() {
    if (!ldTbl_) return;
    // Refreshed first, so the row looked up below for the tutorial is taken after the contacts
    // have changed.
    refreshContacts();
    liking_->show(ldTbl_->degree);
    if (grey_ && !gifts::inBadMood(*ldTbl_)) renew();
    TutorialSpot spot;
    spot.closeProfile = [this] { leaveForContacts(); };
    if (MainScene* main = g_MainScene()) {
        // The cast yields null when the main screen's page 2 is not the contacts list; the
        // tutorial spot then goes out without a degree text.
        if (auto* keep = dynamic_cast<KeepLayer*>(main->pageContent(2))) {
            if (KeepItem* row = keep->item(charId_))
                spot.likingDegree = row->findByName("degreeText");
        }
    }
    reachFriendsTutorial(game_, TutorialMoment::LikingChanged, spot);
}

void FriendInfo::refreshContacts() {
    if (MainScene* main = g_MainScene()) {
        if (auto* keep = dynamic_cast<KeepLayer*>(main->pageContent(2))) keep->refreshUI();
    }
}

void FriendInfo::showTxt(bool autoDismiss) {
    if (ldTbl_)
        liking_->showFrame(ldTbl_->degree, autoDismiss);
    else
        liking_->hideFrame();
}

void FriendInfo::hideTxt() {
    liking_->hideFrame();
}

void FriendInfo::onBoxClick() {
    // One box at a time, and none without a record. The raw pointer doubles as the "box open" flag
    // that also stops picture dragging, so the box must report its closing through boxClosed().
    if (boxWidget_ || !ldTbl_) return;
    hideTxt();
    auto box = std::make_shared<GiftBox>(game_);
    box->showModal();
    box->setFriendui(this);
    addChild(box, 50);
    boxWidget_ = box.get();
}

// Pages outside 0 to 2 are pulled to the nearest one. The marker is moved left by half its width:
// a tab at 320 and a marker 40 wide put it at 300.
void FriendInfo::showDetail(int page) {
    page = std::clamp(page, 0, 2);
    marker_->setVisible(true);
    // Under the chosen tab.
    if (Node* tab = layout_->findByName("tab" + std::to_string(page + 1)))
        marker_->setPositionX(tab->getPositionX() - marker_->getContentSize().width / 2);
    // Built on the first tab tap and kept, so later taps reuse the same panel.
    if (!detail_) {
        detail_ = std::make_unique<ProfileDetailPanel>(*layout_, row_, sex_, maxImpression_,
                                                       [this] { detailClosed(); });
    }
    if (detail_->show(page)) {
        // Stops the entrance fade, which could otherwise bring the button back over the panel when
        // a tab is tapped within the first second.
        gift_->stopAllActions();
        gift_->runAction(FadeOut::create(0.5));
        gift_->setEnabled(false);
    }
}

// Called back by the panel. The gift button returns only for characters with a record; for the
// others it stays hidden.
void FriendInfo::detailClosed() {
    marker_->setVisible(false);
    if (ldTbl_) {
        gift_->stopAllActions();
        gift_->runAction(FadeIn::create(0.5));
        gift_->setEnabled(true);
    }
}

// The page is hidden at once but stays in the tree for 4 s, so onExit(), and with it the banner's
// return, comes only at the removal.
void FriendInfo::leaveForContacts() {
    setVisible(false);
    scheduleOnce([this] { removeFromParent(); }, 4.0);
}

}  // namespace hl
