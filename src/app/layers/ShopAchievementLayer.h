#pragma once

#include <memory>
#include <vector>

#include "app/items/AchievementItem.h"
#include "app/layers/ShopHost.h"
#include "app/rules/Achievements.h"

namespace hl {

class DiamondsItem;
class GameContext;
class ListView;

// The free-rewards sub-page: the free-diamonds video card ("freeCard", DiamondsItem 5) while
// sp_switch and sp_place_freezs are both on, then the seven achievement rows, the claimable ones
// first. That order is fixed when the page is built (with the main screen) and kept after claims.
class ShopAchievementLayer {
  public:
    ShopAchievementLayer(GameContext& game, ListView& list, RewardBadges badges, ShopHost host);

    // Evaluates every row again; the badges show exactly while a tier is claimable.
    void reloadView();

    // The seven rows in table order, whatever their place in the list.
    [[nodiscard]] const std::vector<std::shared_ptr<AchievementItem>>& itemlists() const {
        return itemlists_;
    }
    [[nodiscard]] AchievementItem* item(int id) const;
    [[nodiscard]] DiamondsItem* freeCard() const { return freeCard_.get(); }

  private:
    void onFreeCardTapped();

    GameContext& game_;
    AchievementRules rules_;
    RewardBadges badges_;
    ShopHost host_;
    std::shared_ptr<DiamondsItem> freeCard_;
    std::vector<std::shared_ptr<AchievementItem>> itemlists_;
};

}  // namespace hl
