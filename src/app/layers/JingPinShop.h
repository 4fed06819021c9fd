#pragma once

#include <memory>
#include <vector>

#include "app/rules/Gifts.h"
#include "app/scenes/MainPages.h"
#include "engine/layout/Layout.h"
#include "engine/node/Node.h"

namespace hl {

class GameContext;
class Label;
class ListView;
class MainScene;
struct GiftItem;

// The gift shop ("精品店"), a sub-screen of the main screen opened from the discover page: one
// row per kind of gift of the gift table, in table order (layouts "csb/jingpinshop.csb" and
// "csb/jingpinitem.csb"), each with its picture, price, text, owned count and buy button. A buy
// takes the price in diamonds and adds one item to the gift inventory; the main screen's diamond
// counter follows. Node names: "jingPinShop", the list "shopList", rows "jpItem<id>", their buy
// buttons "buyBtn<id>" and owned counts "owned<id>".
class JingPinShop : public Node, public MainPage {
  public:
    // `main` is the main screen the shop opens on (its counter shows the balance); `height` the
    // screen's height (1136 plus the extra height of taller screens).
    JingPinShop(GameContext& game, MainScene* main, float height);

    // A tap on the buy button of gift `id`; `ownedLabel` is that row's count.
    void onBuyClick(int id, Label& ownedLabel);

    [[nodiscard]] const char* typeName() const override { return "JingPinShop"; }

  private:
    void buildRows();
    std::shared_ptr<Node> makeRow(const GiftItem& gift);
    void showOwned(Label& label, int count);

    GameContext& game_;
    MainScene* main_;
    std::shared_ptr<Layout> layout_;
    ListView* list_ = nullptr;
    gifts::PurchaseGuard guard_;
};

}  // namespace hl
