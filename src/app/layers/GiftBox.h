#pragma once

#include <memory>
#include <vector>

#include "engine/layout/Layout.h"
#include "engine/node/Node.h"

namespace hl {

class FriendInfo;
class GameContext;
class PageView;

// The gift box over a friend profile (layout "csb/BoxLayer.csb"): the gift inventory as a
// 5-column grid of slots with the count badge, a slot's pop-up ("csb/PopLayer.csb") with the
// item's name and text and the give and close buttons, the close control and the shop control
// (to the gift shop, on the main screen). Giving raises the profile's liking degree by the kind's
// gain, takes one item, plays the giving animation and closes the box. Node names: "giftBox",
// "boxVeil", "Image_14" (close), "Image_13" (shop), "PageView_2", slots "gift<id>" (badge
// "giftCount<id>"), the pop-up "giftPop" with "Text_1", "Text_2", "Button_2" (close) and
// "Button_3" (give); the animation "giftAni" and "giftGain".
class GiftBox : public Node {
  public:
    explicit GiftBox(GameContext& game);
    ~GiftBox() override;

    void onEnter() override;
    void onExit() override;

    // Lays the inventory out.
    void refreshUI();
    // The pop-up of gift `id`.
    void onClick(int id);
    // The gain of one gift of that kind.
    [[nodiscard]] int getDegree(int id) const;
    // The giving animation on the running scene: the item grows and fades, then the gain rises.
    void showAni(int id, int gain);
    // The black veil behind the box that swallows touches.
    void showModal();
    void setFriendui(FriendInfo* page) { page_ = page; }
    // The pop-up's give button (also the tutorial's last step on the box).
    void give(int id);
    void giveFromGuide(int id) { give(id); }
    void closePop();

    [[nodiscard]] Node* slot(int id) const;
    [[nodiscard]] Node* giveBtn() const;
    [[nodiscard]] const char* typeName() const override { return "GiftBox"; }

  private:
    std::shared_ptr<Node> makeSlot(int index, int id, int count);
    void toShop();
    void closeBox();

    GameContext& game_;
    FriendInfo* page_ = nullptr;
    std::shared_ptr<Layout> layout_, pop_;
    PageView* pages_ = nullptr;
    Node* empty_ = nullptr;
    bool toldTutorial_ = false;
};

}  // namespace hl
