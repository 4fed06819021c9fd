/*
 * Builds one achievement row from its layout and keeps it in step with the rules object. The
 * constructor looks up the widgets once, and initUI then fills them from a fresh evaluation, so it
 * can run again at any time. A tap leads to a claim through the rules, and the row is redrawn
 * whether or not the claim succeeds. Widgets missing from the layout are skipped.
 */
#include "app/items/AchievementItem.h"

#include <algorithm>

#include "app/GameContext.h"
#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "platform/analytics/Analytics.h"

namespace hl {
namespace {

constexpr const char* kRowLayout = "csb/achievement.csb";
constexpr const char* kRedHeart = "#redheart.png";
constexpr const char* kGreyHeart = "#greyheart.png";
// Bonus source of an achievement reward in the analytics service.
constexpr int kAchievementBonusSource = 3;

}  // namespace

void RewardBadges::show(bool on) const {
    if (batch1) batch1->setVisible(on);
    if (batch2) batch2->setVisible(on);
}

AchievementItem::AchievementItem(GameContext& game, AchievementRules& rules, int id,
                                 RewardBadges badges, std::function<void()> onClaimed)
    : game_(game), rules_(rules), id_(id), badges_(badges), onClaimed_(std::move(onClaimed)) {
    layout_ = loadLayout(kRowLayout);
    setName("achItem" + std::to_string(id));
    setContentSize(layout_->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    addChild(layout_);
    pic_ = layout_->findByName<Sprite>("pic");
    tierTitle_ = layout_->findByName<Label>("tierTitle");
    taskText_ = layout_->findByName<Label>("taskText");
    rewardText_ = layout_->findByName<Label>("rewardText");
    for (int i = 0; i < 3; ++i)
        hearts_[i] = layout_->findByName<Sprite>("heart" + std::to_string(i + 1));
    receiveBtn_ = layout_->findByName<Button>("receiveBtn");
    if (receiveBtn_) {
        // Renamed only after the lookup above, which needs the layout's own name.
        receiveBtn_->setName("receiveBtn" + std::to_string(id));
        onTap(*receiveBtn_, [this] { onReceiveBtnClick(); });
    }
    initUI(id);
}

void AchievementItem::initUI(int id) {
    id_ = id;
    const Achievement* a = rules_.find(id);
    // An unknown id leaves the widgets and the claim state as they were, though id_ has already
    // changed.
    if (!a) return;
    AchievementState s = rules_.evaluate(*a);
    if (pic_) pic_->setSpriteFrame("#" + a->name + "Num" + ".png");  // friendNum.png
    for (int i = 0; i < 3; ++i) {
        if (hearts_[i]) hearts_[i]->setSpriteFrame(i < s.level ? kRedHeart : kGreyHeart);
    }
    isReceive_ = s.claimable;
    setClaimEnabled(s.claimable);
    // Only ever switched on here: the badges are passed in from outside, so a row with nothing to
    // claim leaves them alone.
    if (s.claimable) badges_.show(true);
    if (tierTitle_) tierTitle_->setString(s.tierTitle);
    if (taskText_) taskText_->setString(s.taskText);
    if (rewardText_) rewardText_->setString(s.rewardText);
    gNum_ = s.diamonds;
    // With all three tiers claimed s.level is 3: three red hearts, but level_ stays at 2, the last
    // tier's index.
    level_ = std::min(s.level, 2);
}

void AchievementItem::setClaimEnabled(bool on) {
    if (!receiveBtn_) return;
    receiveBtn_->setEnabled(on);  // a disabled button draws dimmed
}

void AchievementItem::onReceiveBtnClick() {
    AchievementRules::Claim claim = rules_.claim(id_);
    // A refused claim only redraws the row: no bonus is reported and onClaimed_ does not run.
    if (!claim.claimed) {
        initUI(id_);
        return;
    }
    game_.analytics().bonus(claim.diamonds, kAchievementBonusSource);
    initUI(id_);
    if (onClaimed_) onClaimed_();
}

}  // namespace hl
