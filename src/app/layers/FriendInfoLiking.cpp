// The friend profile's liking degree: the bar and gift button, the explanation frame, a gift's
// change, and the tabs' detail panel.
#include <algorithm>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/FriendsTutorial.h"
#include "app/layers/GiftBox.h"
#include "app/layers/KeepLayer.h"
#include "app/layers/ProfileDetailPanel.h"
#include "app/rules/Gifts.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kFrameLayout = "csb/likingframe.csb";  // the liking degree explained
constexpr const char* kTxtLead = "当前愉悦度：";
constexpr const char* kTxtTail = "%\n愉悦度会在每天的八点刷新重置，\n在20%~60%的范围内随机。";
constexpr float kLightShift = 18;

}  // namespace

Node* FriendInfo::giftBtn() const {
    return gift_;
}

void FriendInfo::addJoyfulUi() {
    gift_ = bindNode<Button>(*layout_, "giftBtn").get();
    likingBar_ = bindNode<LoadingBar>(*layout_, "likingBar").get();
    likingNum_ = bindNode<LabelAtlas>(*layout_, "likingNum").get();
    likingNum_->setCharMap(skinPicture("fonts/joyful_num.png", sex_));
    likingLight_ = bindNode<Sprite>(*layout_, "likingLight").get();
    likingPercent_ = bindNode<Sprite>(*layout_, "likingPercent").get();
    Node* panel = layout_->findByName("likingPanel");
    if (!ldTbl_) {
        gift_->setVisible(false);
        if (panel) panel->setVisible(false);
        return;
    }
    ldTbl_->degree = std::clamp(ldTbl_->degree, 0, 100);
    if (gifts::inBadMood(*ldTbl_)) setGray();
    gift_->setOpacity(0);
    gift_->runAction(Sequence::create(DelayTime::create(0.75), FadeIn::create(0.2)));
    showDegree(ldTbl_->degree);
    if (auto* bg = layout_->findByName<Widget>("likingBg")) onTap(*bg, [this] { showTxt(true); });
    onTapZoom(*gift_, 0.75f / 0.7f, [this] { onBoxClick(); });
}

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

void FriendInfo::showDegree(int degree) {
    likingBar_->setPercent(static_cast<float>(degree));
    const float width = likingBar_->getContentSize().width;
    const float x = likingBar_->getPositionX() + width * static_cast<float>(degree) / 100.f;
    likingLight_->setPositionX(std::min(x, likingBar_->getPositionX() + width));
    likingNum_->setString(std::to_string(degree));
    const float numX = std::clamp(x - kLightShift, likingBar_->getPositionX(),
                                  likingBar_->getPositionX() + width - 100);
    likingNum_->setPositionX(numX + kLightShift);
    const float numWidth = likingNum_->getContentSize().width * likingNum_->getScaleX();
    likingPercent_->setPositionX(likingNum_->getPositionX() + numWidth + 2);
}

void FriendInfo::refreshLikingDegreeUi(int delta) {
    if (!ldTbl_) return;
    int degree = std::min(100, ldTbl_->degree + delta);
    if (degree <= 0) degree = 0;
    ldTbl_->degree = degree;
    if (ldTbl_->date >= 3 && degree >= 60) ldTbl_->date = 0;
    game_.app().dm().saveData();
    showLikingChange();
}

void FriendInfo::showLikingChange() {
    if (!ldTbl_) return;
    refreshContacts();
    showDegree(ldTbl_->degree);
    if (grey_ && !gifts::inBadMood(*ldTbl_)) renew();
    TutorialSpot spot;
    spot.closeProfile = [this] { leaveForContacts(); };
    if (MainScene* main = g_MainScene()) {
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
    hideTxt();
    if (!ldTbl_) return;
    auto look = loadScreenLayout(kFrameLayout);
    auto frame = bindNode<ImageView>(*look, "likingFrame");
    bindNode<Label>(*look, "likingFrameText")
        ->setString(kTxtLead + std::to_string(ldTbl_->degree) + kTxtTail);
    frame->removeFromParent();
    frame->setPosition(bindNode<Node>(*layout_, "likingFramePlace")->getPosition());
    layout_->addChild(frame, 20);
    txtFrame_ = frame;
    if (!autoDismiss) return;
    frame->setScale(0.5f);
    Node* raw = frame.get();
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.1f), ScaleTo::create(0.1, 1.0f),
                                      DelayTime::create(3.0), FadeOut::create(0.5),
                                      CallFunc::create([this, raw] {
                                          if (txtFrame_.get() == raw) hideTxt();
                                      })));
}

void FriendInfo::hideTxt() {
    if (txtFrame_) txtFrame_->removeFromParent();
    txtFrame_.reset();
}

void FriendInfo::onBoxClick() {
    if (boxWidget_ || !ldTbl_) return;
    hideTxt();
    auto box = std::make_shared<GiftBox>(game_);
    box->showModal();
    box->setFriendui(this);
    addChild(box, 50);
    boxWidget_ = box.get();
}

void FriendInfo::showDetail(int page) {
    page = std::clamp(page, 0, 2);
    marker_->setVisible(true);
    // Under the chosen tab.
    if (Node* tab = layout_->findByName("tab" + std::to_string(page + 1)))
        marker_->setPositionX(tab->getPositionX() - marker_->getContentSize().width / 2);
    if (!detail_) {
        detail_ = std::make_unique<ProfileDetailPanel>(*layout_, row_, sex_, maxImpression_,
                                                       [this] { detailClosed(); });
    }
    if (detail_->show(page)) {
        gift_->stopAllActions();
        gift_->runAction(FadeOut::create(0.5));
        gift_->setEnabled(false);
    }
}

void FriendInfo::detailClosed() {
    marker_->setVisible(false);
    if (ldTbl_) {
        gift_->stopAllActions();
        gift_->runAction(FadeIn::create(0.5));
        gift_->setEnabled(true);
    }
}

void FriendInfo::leaveForContacts() {
    setVisible(false);
    scheduleOnce([this] { removeFromParent(); }, 4.0);
}

}  // namespace hl
