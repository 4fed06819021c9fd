#include "app/scenes/MainPages.h"

#include <algorithm>

#include "app/layers/FindLayer.h"
#include "app/layers/RoleIntro.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/MainScene.h"

namespace hl {

void MainPages::add(int tab, Factory make) {
    auto same = [tab](const auto& entry) { return entry.first == tab; };
    factories_.erase(std::remove_if(factories_.begin(), factories_.end(), same), factories_.end());
    factories_.emplace_back(tab, std::move(make));
}

const MainPages::Factory* MainPages::find(int tab) const {
    for (const auto& [t, make] : factories_) {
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
            RoleIntro::open(game, main, charId,
                            std::static_pointer_cast<TalkItem>(row.shared_from_this()),
                            discovery::cardModeFrom(mode));
        };
        return list;
    });
    pages.add(3, [](MainScene& main, GameContext& game, float height) {
        return std::make_shared<FindLayer>(game, main, height);
    });
    return pages;
}

}  // namespace hl
