// The conversation screen's two reply aids: the instant reply ("秒回") and removing the worst
// answer ("去错"), paid with diamonds or, when the remote switches say so, a rewarded video.
#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/StatusBar.h"
#include "app/rules/ReplyAids.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "platform/analytics/Analytics.h"

namespace hl {
namespace {

constexpr const char* kNotEnough = "钻石不够";
constexpr const char* kReplied = "角色已秒回！";
constexpr const char* kRemoved = "成功去掉最差答案";

}  // namespace

void GameScene::showAidToast(const std::string& text, bool failed, std::function<void()> then) {
    auto toasts = loadScreenLayout("csb/toasts.csb");
    toasts->fitToHeight(height_);
    auto toast = bindNode<Node>(*toasts, "aidToast");
    bindNode<Label>(*toast, "aidToastText")->setString(text);
    toast->removeFromParent();
    // A refusal overshoots further than a success.
    std::vector<ActionPtr> steps = {ScaleTo::create(0.2, failed ? 1.2f : 1.15f),
                                    ScaleTo::create(0.1, 1.f), DelayTime::create(0.5)};
    if (then) steps.push_back(CallFunc::create(std::move(then)));
    steps.push_back(RemoveSelf::create());
    toast->runAction(Sequence::create(std::move(steps)));
    addChild(toast, kToastZ);
}

void GameScene::goToDiamondShop() {
    leaveTo({4, 2}, "slideInL", 0.3);
}

bool GameScene::payForAid(const AidPrice& price) {
    if (price.byVideo) {
        game_.globals().vedioResultType = price.videoPurpose;
        game_.app().dm().PlayVideo(1);
        game_.analytics().event(price.videoEvent, price.videoLabel);
        return false;
    }
    if (!spendDiamonds(game_.save(), price.diamonds)) {
        showAidToast(kNotEnough, true, [this] { goToDiamondShop(); });
        return false;
    }
    game_.analytics().event(price.spendEvent, price.spendLabel);
    statusBar().showDiamonds(game_.save().getDiamondsNums());
    return true;
}

void GameScene::onSecondBackBtn() {
    if (!conversation_->awaitingAnswer() || conversation_->isFinished()) return;
    const AidPrice price{instantReplyByVideo(game_.app().dm().data()),
                         kVideoInstantReply,
                         "video_quicklyreply",
                         "video_click_quicklyreply",
                         kInstantReplyCost,
                         "diamond_consumebyMiaoHui",
                         "MiaoHui"};
    // Paid: the answer is written at once (the pending notice removed, the line appended), so
    // leaving during the toast loses nothing; the bubble follows the toast. The payment and the
    // answer are one action.
    SaveStore::Transaction action(game_.save());
    if (payForAid(price)) instantReplyFree();
}

void GameScene::instantReplyFree() {
    auto delivery = conversation_->instantReply(false);
    panel_->showSecondBack(false);
    aidBusy_ = true;
    showAidToast(kReplied, false, [this, delivery] {
        aidBusy_ = false;
        if (delivery) showInstantDelivery(*delivery);
    });
}

void GameScene::secondBackResult() {
    // After a rewarded video: an answer that came by itself meanwhile leaves nothing to do.
    auto delivery = conversation_->instantReply(true);
    if (delivery) showInstantDelivery(*delivery);
}

void GameScene::onRemoveAid() {
    if (conversation_->removeFlag() || !conversation_->isRegularStage()) return;
    const AidPrice price{removeWorstByVideo(game_.app().dm().data()),
                         kVideoRemoveWorst,
                         "video_deleteoption",
                         "video_click_deleteoption",
                         kRemoveWorstCost,
                         "diamond_consumebyQuchukoufen",
                         "Quchukoufen"};
    SaveStore::Transaction action(game_.save());  // the payment and the hidden option
    if (!payForAid(price)) return;
    showAidToast(kRemoved, false, {});
    removeBadResult();
}

void GameScene::removeBadResult() {
    // Only while this stage's options can still be chosen: a video ending after the choice
    // changes nothing.
    if (!conversation_->isRegularStage() || conversation_->awaitingAnswer()) return;
    const int hidden = conversation_->removeWorstAnswer();
    panel_->showButton(hidden, false);
    panel_->showRemoveMarker(false);
}

}  // namespace hl
