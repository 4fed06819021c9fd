#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/items/KeepItem.h"
#include "app/scenes/MainPages.h"
#include "engine/node/Node.h"

namespace hl {

class GameContext;
class ListView;
class MainScene;

// The contacts, the main screen's second tab: one KeepItem row per character of the partner sex
// dated successfully, the last dated first; a tap on a row opens the character's detail card as
// the main screen's sub-screen ("详细信息"). Without contacts the page shows its empty state: a
// looping figure, a frame and the text that says how a character gets here. The page is built
// with the main screen; refreshUI() rereads the liking degrees in place (a gift changed one).
// Node names: "keepLayer", the list "keepList", rows "keepItem<n>", the empty state "keepEmpty"
// (text "keepEmptyText").
class KeepLayer : public Node, public MainPage {
  public:
    KeepLayer(GameContext& game, MainScene* main, float height);

    // Rereads the liking degree of every row of a character above 15.
    void refreshUI();

    // The detail card of a character (flag 1: from the contacts); set by the page's factory.
    std::function<std::shared_ptr<Node>(int charId)> makeDetail;

    [[nodiscard]] const std::vector<int>& list() const { return list_; }
    [[nodiscard]] const std::vector<std::shared_ptr<KeepItem>>& keepList() const {
        return keepList_;
    }
    [[nodiscard]] KeepItem* item(int charId) const;
    [[nodiscard]] const char* typeName() const override { return "KeepLayer"; }

  private:
    void buildEmpty();
    void buildRows();
    void onRowTap(int charId);

    GameContext& game_;
    MainScene* main_;
    std::string role_;
    float height_;
    std::vector<int> list_;  // display order
    std::vector<std::shared_ptr<KeepItem>> keepList_;
    std::shared_ptr<ListView> lv_;
};

}  // namespace hl
