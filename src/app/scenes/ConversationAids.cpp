#include "app/scenes/ConversationAids.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/StatusBar.h"
#include "app/rules/ReplyAids.h"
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

ConversationAids::ConversationAids(Parts parts, Hooks hooks, float height, int toastZ)
    : parts_(parts), hooks_(std::move(hooks)), height_(height), toastZ_(toastZ) {}

void ConversationAids::showToast(const std::string& text, bool failed, std::function<void()> then) {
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
    parts_.host.addChild(toast, toastZ_);
}

bool ConversationAids::payForAid(const AidPrice& price) {
    if (price.byVideo) {
        parts_.game.globals().vedioResultType = price.videoPurpose;
        parts_.game.app().dm().PlayVideo(1);
        parts_.game.analytics().event(price.videoEvent, price.videoLabel);
        return false;
    }
    if (!spendDiamonds(parts_.game.save(), price.diamonds)) {
        showToast(kNotEnough, true, hooks_.toDiamondShop);
        return false;
    }
    parts_.game.analytics().event(price.spendEvent, price.spendLabel);
    parts_.status.showDiamonds(parts_.game.save().getDiamondsNums());
    return true;
}

void ConversationAids::onInstantReply() {
    if (!parts_.conversation.awaitingAnswer() || parts_.conversation.isFinished()) return;
    const AidPrice price{instantReplyByVideo(parts_.game.app().dm().data()),
                         kVideoInstantReply,
                         "video_quicklyreply",
                         "video_click_quicklyreply",
                         kInstantReplyCost,
                         "diamond_consumebyMiaoHui",
                         "MiaoHui"};
    // Paid: the answer is written at once (the pending notice removed, the line appended), so
    // leaving during the toast loses nothing; the bubble follows the toast. The payment and the
    // answer are one action.
    SaveStore::Transaction action(parts_.game.save());
    if (payForAid(price)) instantReplyFree();
}

void ConversationAids::instantReplyFree() {
    auto delivery = parts_.conversation.instantReply(false);
    parts_.panel.showSecondBack(false);
    busy_ = true;
    showToast(kReplied, false, [this, delivery] {
        busy_ = false;
        if (delivery) hooks_.showDelivery(*delivery);
    });
}

void ConversationAids::instantReplyVideoEnded() {
    // After a rewarded video: an answer that came by itself meanwhile leaves nothing to do.
    auto delivery = parts_.conversation.instantReply(true);
    if (delivery) hooks_.showDelivery(*delivery);
}

void ConversationAids::onRemoveAid() {
    if (parts_.conversation.removeFlag() || !parts_.conversation.isRegularStage()) return;
    const AidPrice price{removeWorstByVideo(parts_.game.app().dm().data()),
                         kVideoRemoveWorst,
                         "video_deleteoption",
                         "video_click_deleteoption",
                         kRemoveWorstCost,
                         "diamond_consumebyQuchukoufen",
                         "Quchukoufen"};
    SaveStore::Transaction action(parts_.game.save());  // the payment and the hidden option
    if (!payForAid(price)) return;
    showToast(kRemoved, false, {});
    removeWorst();
}

void ConversationAids::removeWorst() {
    // Only while this stage's options can still be chosen: a video ending after the choice
    // changes nothing.
    if (!parts_.conversation.isRegularStage() || parts_.conversation.awaitingAnswer()) return;
    const int hidden = parts_.conversation.removeWorstAnswer();
    parts_.panel.showButton(hidden, false);
    parts_.panel.showRemoveMarker(false);
}

}  // namespace hl
