/*
 * Maps tab numbers to factories and supplies the game's own four. The main screen looks up each
 * tab's factory while it is being built; the page that comes back carries callbacks leading into
 * the main screen, for counters, tab changes and sub-screens. Those callbacks hold the screen and
 * the context by reference, so a page must not be used after either is gone.
 */
#include "app/scenes/MainPages.h"

#include <algorithm>

#include "app/GameContext.h"
#include "app/layers/DetailLayer.h"
#include "app/layers/FindLayer.h"
#include "app/layers/JingPinShop.h"
#include "app/layers/KeepLayer.h"
#include "app/layers/RoleIntro.h"
#include "app/layers/ShopLayer.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/FriendScene.h"
#include "app/scenes/MainScene.h"
#include "app/utils/SaveStore.h"

namespace hl {

void MainPages::add(int tab, Factory make) {
    auto same = [tab](const auto& entry) { return entry.first == tab; };
    // Dropping the old entry first keeps at most one per tab, so find() has no duplicates to
    // choose from.
    factories_.erase(std::remove_if(factories_.begin(), factories_.end(), same), factories_.end());
    factories_.emplace_back(tab, std::move(make));
}

const MainPages::Factory* MainPages::find(int tab) const {
    for (const auto& [t, make] : factories_) {
        // The pointer leads into the vector and is valid only until the next add().
        if (t == tab) return &make;
    }
    return nullptr;
}

MainPages gamePages() {
    MainPages pages;
    pages.add(1, [](MainScene& main, GameContext& game, float height) {
        auto list = std::make_shared<TalkLayer>(game, &main.header(), &main.unreadBadge(),
                                                &main.unreadCount(), height);
        // A failed row opens the character's introduction card over the main screen.
        list->openRoleIntro = [&main, &game](int charId, TalkItem& row, int mode) {
            // The card receives a shared pointer to the row. shared_from_this() requires that the
            // row is already owned by a shared pointer.
            RoleIntro::open(game, main, charId,
                            std::static_pointer_cast<TalkItem>(row.shared_from_this()),
                            discovery::cardModeFrom(mode));
        };
        list->openDiscover = [&main] { main.touchTab(3); };
        return list;
    });
    pages.add(2, [](MainScene& main, GameContext& game, float height) {
        auto keep = std::make_shared<KeepLayer>(game, &main, height);
        // The detail card is built when the page calls this, not with the page.
        keep->makeDetail = [&main, &game](int charId) {
            return std::make_shared<DetailLayer>(game, main, charId, 1);
        };
        return keep;
    });
    pages.add(3, [](MainScene& main, GameContext& game, float height) {
        auto discover = std::make_shared<FindLayer>(game, main, height);
        discover->makeFriendScene = [&main, &game] {
            // Made with the whole screen's height, where the page itself gets only the part
            // between header and tab bar.
            return std::make_shared<FriendScene>(game, &main, main.getContentSize().height);
        };
        discover->makeJingPinShop = [&main, &game] {
            return std::make_shared<JingPinShop>(game, &main, main.getContentSize().height);
        };
        return discover;
    });
    pages.add(4, [](MainScene& main, GameContext& game, float height) {
        // The shop's way back to the main screen: showDiamonds and showSms touch one counter each,
        // while rewardRefresh rereads both counters and then reloads the pages, this one included
        // if it is a MainPage.
        ShopHost host;
        host.showDiamonds = [&main](long long n) { main.setDiamondsNums(n); };
        host.showSms = [&main] { main.smsCounter().refresh(); };
        host.rewardRefresh = [&main] { main.relaodSmsAndDiaUI(); };
        host.achievementClaimed = [&main] { main.achievementClaimed(); };
        // Looked up once, while the page is built; the main screen has added its header and tab
        // bar by then.
        host.shopBadge = main.findByName("shopBadge");
        return std::make_shared<ShopLayer>(game, game.save().getRoleSex(), std::move(host), height);
    });
    return pages;
}

}  // namespace hl
