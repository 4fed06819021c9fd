#pragma once

#include <memory>
#include <string>

#include "app/SceneCallbacks.h"
#include "app/rules/HubRules.h"
#include "engine/node/Label.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"

namespace hl {

class GameContext;
class PageView;
class ShopLayer;
class SmsCounter;
class TalkLayer;

// The hub between conversations: a header with the title, the back button, the settings button,
// the SMS counter and the diamond counter; a tab bar with four tabs (messages, contacts,
// discover, shop) and the unread badge; the page area with one page per tab, or one sub-screen
// in their place (curLayer). It runs the SMS refill while shown, refreshes its counters after
// rewards (relaodSmsAndDiaUI) and, on every entry, requests the interstitials and the rating
// prompt its checks call for. While it exists g_MainScene() refers to it.
//
// Node names: "mainui" (header), "title", "backBtn", "settingBtn", "smsBtn" with "smsText" (the SMS
// counter, its popup "smsPopup"), "diamondBtn" with "diamondsTxt", "mainbtns" (tab bar),
// "tab1".."tab4", "unreadBadge" with "unreadCount", "pageView" with "page1".."page4", "diamondGain"
// (the gain animation).
class MainScene final : public Scene, public SceneCallbacks {
  public:
    // `pageIndex` 1..4; `charId`: with page 2 the character whose friend profile opens, with
    // page 4 the shop's sub-page code (2 diamonds, 3 SMS, 4 free rewards).
    MainScene(GameContext& game, int pageIndex = 1, int charId = 1);
    ~MainScene() override;

    void onEnter() override;
    void onExit() override;

    // Marks tab n: its "on" icon, the others "off"; title and back text follow. The page is not
    // switched.
    void updateBtnImage(int n);
    // Shows page n of the page area (at once, or with the page-turn animation of the page view).
    void showPage(int n, bool animated = false);
    // Opens `layer` in place of the pages with `title`; an open sub-screen is closed first.
    void openSubScreen(std::shared_ptr<Node> layer, const std::string& title);
    // Closes the open sub-screen; nothing when none is open.
    void backEvent();
    // The profile panel as the sub-screen.
    void showLoginLayer();
    // The shop's SMS (code 3) or diamonds (code 2) sub-page.
    void pushSmsAdLayer();
    void pushDiamondsAdLayer();

    // Rereads the stored SMS and diamonds, animates the gain and delivers the pending answers.
    void relaodSmsAndDiaUI() override;
    // A screen that spent diamonds shows the new stored count here.
    void setDiamondsNums(long long n);

    [[nodiscard]] int pageIndex() const { return pageIndex_; }
    // The shop's sub-page code (2 diamonds, 3 SMS, 4 free rewards).
    [[nodiscard]] int shopSubPage() const;
    [[nodiscard]] ShopLayer* shoplayer() const { return shoplayer_.get(); }
    [[nodiscard]] long long guideId() const { return guideId_; }
    [[nodiscard]] Node* curLayer() const { return curLayer_.get(); }
    [[nodiscard]] TalkLayer* talklayer() const { return talklayer_.get(); }
    [[nodiscard]] long long diamondsNums() const { return diamondsNums_; }
    [[nodiscard]] SmsCounter& smsCounter() const { return *smsCounter_; }
    [[nodiscard]] std::string diamondsText() const { return diamondsTxt_->getString(); }
    [[nodiscard]] std::string titleText() const { return title_->getString(); }
    [[nodiscard]] bool rolling() const { return rollHandler_ != 0; }
    [[nodiscard]] Node* page(int n) const;
    [[nodiscard]] PageView& pageView() const { return *pv_; }

    [[nodiscard]] const char* typeName() const override { return "MainScene"; }

  private:
    void buildHeader();
    void buildCounters();
    void buildTabBar();
    void buildPages();
    void buildShop(float height);
    void applyArguments(int charId);
    void attachTabs();
    void onTabTouched(int n);
    // Closes a sub-screen and turns to the shop on sub-page `code` (2 diamonds, 3 SMS).
    void openShopSubPage(int code);
    void showDiamondGain(long long gain);
    void startRoll();
    void rollStep();
    void showUnreadBadgeFromStore();
    void hideOtherPages();
    void announceFirstFrame();

    GameContext& game_;
    long long guideId_;
    std::string role_;
    int pageIndex_;
    long long diamondsNums_ = 0;
    DiamondRoll roll_;
    bool counterBusy_ = false;  // a counter tap is being handled
    bool firstFrameShown_ = false;
    TimerKey handler_ = 0, rollHandler_ = 0;

    std::shared_ptr<Node> mainui_, mainbtns_, batch_;
    std::shared_ptr<PageView> pv_;
    std::size_t shownPage_ = 0;  // the page the page area shows or turns to
    std::shared_ptr<Label> batchText_, title_, backTxt_, diamondsTxt_;
    std::shared_ptr<Node> back_, setting_, diamondBtn_;
    std::shared_ptr<SmsCounter> smsCounter_;
    TouchListenerPtr settingListener_;
    std::shared_ptr<Node> tabs_[4];
    std::shared_ptr<Sprite> tabIcons_[4];
    std::shared_ptr<Node> pages_[4];
    std::shared_ptr<TalkLayer> talklayer_;
    std::shared_ptr<ShopLayer> shoplayer_;
    std::shared_ptr<Node> curLayer_;
};

// The main screen while one exists, else nullptr.
[[nodiscard]] MainScene* g_MainScene();

}  // namespace hl
