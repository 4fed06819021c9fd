#pragma once

#include <memory>
#include <string>

#include "app/layers/ShopHost.h"
#include "app/scenes/MainPages.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class GameContext;
class Layout;
class PageView;
class ShopAchievementLayer;
class ShopDiamondsLayer;
class ShopSmsLayer;
class Sprite;

// The shop, the main screen's fourth page, from "csb/shoplayer.csb": a row of three sub-tabs
// ("subTab2" diamonds, "subTab3" SMS, "subTab4" free rewards, named by their sub-page code) with
// the selector mark "i_select" and the free-rewards badge "achBadge", over the sub-page area
// "shopPages" that only the sub-tabs turn. Built with the main screen and living as long as it.
class ShopLayer final : public Node, public MainPage {
  public:
    // `height`: the page's height (900 plus the screen's extra height).
    ShopLayer(GameContext& game, std::string role, ShopHost host, float height);
    ~ShopLayer() override;

    // Shows the sub-page of code 2, 3 or 4 (any other code: diamonds), with the turn animation.
    void gotoPage(int code) override;
    // After a reward: the free-rewards page evaluates its rows and badges again.
    void reloadView() override;
    // The toast of the diamonds and SMS pages ("shopToast"), in the upper middle of the screen.
    void showToast(const std::string& text);

    [[nodiscard]] int currentCode() const { return current_; }
    [[nodiscard]] ShopAchievementLayer& achLayer() const { return *achLayer_; }
    [[nodiscard]] ShopSmsLayer& smsLayer() const { return *smsLayer_; }
    [[nodiscard]] PageView& pv() const { return *pv_; }
    [[nodiscard]] const char* typeName() const override { return "ShopLayer"; }

  private:
    void fitHeight(float height);
    void buildSubPages();
    void attachSubTabs();
    void selectSubPage(int code, bool touched);
    void hideOtherSubPages();
    [[nodiscard]] std::string tabFrame(int code, bool selected) const;

    GameContext& game_;
    std::string role_;
    ShopHost host_;
    int current_ = 2;
    bool freeRewardsVideo_ = false;
    std::shared_ptr<Layout> layout_;
    PageView* pv_ = nullptr;
    Button* btns_[3] = {};
    Node* pages_[3] = {};
    Sprite* i_select_ = nullptr;
    Node* achBadge_ = nullptr;
    std::unique_ptr<ShopDiamondsLayer> diaLayer_;
    std::unique_ptr<ShopSmsLayer> smsLayer_;
    std::unique_ptr<ShopAchievementLayer> achLayer_;
};

}  // namespace hl
