#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace hl {

class GameContext;
class MainScene;
class Node;

// What the main screen asks of a page (message list, contacts, discover, shop) or of the
// sub-screen shown in their place (profile panel, detail card, gift shop, circle, shake, sweep).
// A page's node class also derives from MainPage; the main screen calls these on every page it
// holds and on the open sub-screen. The defaults do nothing.
class MainPage {
  public:
    virtual ~MainPage() = default;
    // Every frame while the main screen runs (the message list takes a ready answer here).
    virtual void update() {}
    // The reward refresh (relaodSmsAndDiaUI): the stored values changed elsewhere.
    virtual void reloadView() {}
    // The shop's entries: turn to sub-page `code` (2 diamonds, 3 SMS, 4 free rewards). Only the
    // page of tab 4 is asked.
    virtual void gotoPage(int code) { (void)code; }
    // The main screen is left: stop the page's timers.
    virtual void stop() {}
};

// The pages the main screen builds, by tab. A new page registers here (see docs/main-screen.md):
//
//     pages.add(3, [](MainScene& main, GameContext& game, float height) {
//         return std::make_shared<DiscoverLayer>(main, game, height);
//     });
//
// The factory runs while the main screen is built; `height` is the page area's height. The node
// it returns is added to the tab's page; when it is also a MainPage it gets the calls above.
class MainPages {
  public:
    using Factory = std::function<std::shared_ptr<Node>(MainScene&, GameContext&, float height)>;

    // Adds the page of `tab` (1..4); a later add for the same tab replaces it.
    void add(int tab, Factory make);
    [[nodiscard]] const Factory* find(int tab) const;

  private:
    std::vector<std::pair<int, Factory>> factories_;
};

// The game's pages: the message list on tab 1 (and each page added since).
[[nodiscard]] MainPages gamePages();

}  // namespace hl
