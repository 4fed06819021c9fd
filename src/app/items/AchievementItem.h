#pragma once

#include <functional>
#include <memory>

#include "app/rules/Achievements.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class GameContext;
class Label;
class Layout;
class Sprite;

// The two badges that announce a claimable tier: on the main screen's shop tab (batch1) and on
// the shop's free-rewards sub-tab (batch2). Either may be absent.
struct RewardBadges {
    Node* batch1 = nullptr;
    Node* batch2 = nullptr;
    void show(bool on) const;
};

// One achievement row of the free-rewards page, from "csb/achievement.csb": the picture
// "<name>Num.png", the tier title, the task text ("拥有密友数 1/1"), the reward ("x5"), three
// hearts (red for the tiers claimed) and the claim button. Named "achItem<id>", its button
// "receiveBtn<id>".
class AchievementItem final : public Node {
  public:
    // `onClaimed` runs after a successful claim (the main screen's reward refresh and the
    // tutorial's next step).
    AchievementItem(GameContext& game, AchievementRules& rules, int id, RewardBadges badges,
                    std::function<void()> onClaimed);

    // Evaluates the row and shows it; a claimable tier lights both badges.
    void initUI(int id);
    // Claims the row's current tier (also the tutorial's action on the first row).
    void onReceiveBtnClick();

    [[nodiscard]] int id() const { return id_; }
    // The tier level the row shows and claims: the stored level, 2 once all three are claimed.
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] int gNum() const { return gNum_; }
    [[nodiscard]] bool isReceive() const { return isReceive_; }
    [[nodiscard]] Button* receiveBtn() const { return receiveBtn_; }
    [[nodiscard]] const char* typeName() const override { return "AchievementItem"; }

  private:
    void setClaimEnabled(bool on);

    GameContext& game_;
    AchievementRules& rules_;
    int id_;
    int level_ = 0;
    int gNum_ = 0;
    bool isReceive_ = false;
    RewardBadges badges_;
    std::function<void()> onClaimed_;
    std::shared_ptr<Layout> layout_;
    Sprite* pic_ = nullptr;
    Label* tierTitle_ = nullptr;
    Label* taskText_ = nullptr;
    Label* rewardText_ = nullptr;
    Sprite* hearts_[3] = {};
    Button* receiveBtn_ = nullptr;
};

}  // namespace hl
