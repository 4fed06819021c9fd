/*
 * Fills the free-rewards list once, in the constructor, with the optional video card and then the
 * achievement rows built from the content table. A later reloadView re-evaluates the rows where
 * they stand and sets the badges from the result. A claim reaches the host through one callback
 * given to the rows.
 */
#include "app/layers/ShopAchievementLayer.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentSource.h"
#include "app/items/ShopCards.h"
#include "app/layers/ShopVideo.h"
#include "engine/widgets/ListView.h"

namespace hl {
namespace {

constexpr int kFreeCardId = 5;
constexpr int kFreeRewardsVideoType = 3;

// With no content tables it returns a static empty table, so the reference stays valid and the
// page simply gets no rows.
const std::vector<Achievement>& achievementTable(const GameContext& game) {
    static const std::vector<Achievement> none;
    const ContentTables* tables = game.content().tables();
    return tables ? tables->achievements() : none;
}

}  // namespace

ShopAchievementLayer::ShopAchievementLayer(GameContext& game, ListView& list, RewardBadges badges,
                                           ShopHost host)
    : game_(game),
      rules_(game.save(), achievementTable(game)),
      badges_(badges),
      host_(std::move(host)) {
    if (freeDiamondsOffered(game.app().dm().data(), "sp_place_freezs")) {
        freeCard_ = std::make_shared<DiamondsItem>(kFreeCardId);
        freeCard_->setName("freeCard");
        // Pushed before the rows, the card has index 0, which the listener tests; without the card
        // no listener is set, since index 0 would then be an achievement row.
        list.pushBackCustomItem(freeCard_);
        // Only the first row (the card) reacts to taps on the list.
        list.addEventListener([this](ListView* lv, ListView::EventType type) {
            if (type == ListView::EventType::SelectedItemEnd && lv->getCurSelectedIndex() == 0)
                onFreeCardTapped();
        });
    }
    badges_.show(false);
    auto onClaimed = [this] {
        if (host_.rewardRefresh) host_.rewardRefresh();
        if (host_.achievementClaimed) host_.achievementClaimed();
    };
    for (const auto& a : achievementTable(game))
        itemlists_.push_back(
            std::make_shared<AchievementItem>(game, rules_, a.id, badges_, onClaimed));
    std::vector<AchievementState> states;
    for (const auto& row : itemlists_) {
        AchievementState state;
        state.id = row->id();
        state.claimable = row->isReceive();
        states.push_back(state);
    }
    // The rules order ids only; item() turns each id back into its row, and an id with no row is
    // skipped.
    for (int id : AchievementRules::claimableFirst(states)) {
        if (AchievementItem* row = item(id)) list.pushBackCustomItem(row->shared_from_this());
    }
}

AchievementItem* ShopAchievementLayer::item(int id) const {
    for (const auto& row : itemlists_) {
        if (row->id() == id) return row.get();
    }
    return nullptr;
}

void ShopAchievementLayer::reloadView() {
    bool any = false;
    for (const auto& row : itemlists_) {
        row->initUI(row->id());
        // isReceive is read after initUI, so the badges follow the fresh state of the row.
        any = any || row->isReceive();
    }
    badges_.show(any);
}

void ShopAchievementLayer::onFreeCardTapped() {
    if (!passTapGuard()) return;
    requestFreeDiamondsVideo(game_, kFreeRewardsVideoType, "video_freezs", "video_click_freezs");
}

}  // namespace hl
