#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/rules/HubRules.h"
#include "app/scenes/MainCounters.h"
#include "app/scenes/MainPages.h"
#include "app/scenes/MainScreenGuide.h"
#include "engine/node/Label.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"

namespace hl {

class GameContext;
class MainPageArea;
class MyApp;
class PageView;
class SmsCounter;
class StatusBar;
class TalkLayer;

// The hub between conversations: a header with the title, the back button, the settings button,
// the SMS counter and the diamond counter; a tab bar with four tabs (messages, contacts,
// discover, shop) and the unread badge; the page area with one page per tab, or one sub-screen
// in their place (curLayer). It runs the SMS refill while shown, refreshes its counters after
// rewards (relaodSmsAndDiaUI) and, on every entry, requests the interstitials and the rating
// prompt its checks call for. While it exists g_MainScene() refers to it.
//
// The pages come from a MainPages registry (message list, and the pages added there); each page
// that is a MainPage is updated every frame, refreshed by relaodSmsAndDiaUI, and (tab 4) turned
// to a shop sub-page by the shop entries. The tutorial reaches the screen through its
// MainScreenGuide. Node names: docs/nodes.md.
class MainScene final : public Scene, public SceneCallbacks {
  public:
    // `pageIndex` 1..4; `charId`: with page 2 the character whose friend profile opens, with
    // page 4 the shop's sub-page code (2 diamonds, 3 SMS, 4 free rewards). `pages`: the pages to
    // build (none: the game's pages); `guide`: the tutorial's seam (none: no steps shown).
    MainScene(GameContext& game, int pageIndex = 1, int charId = 1,
              const MainPages* pages = nullptr, std::unique_ptr<MainScreenGuide> guide = {});
    // The gift box's shop control from a conversation's detail card: the main screen on the
    // contacts tab with the gift shop open instead of the profile (scene arguments (2, n,
    // "giftShop")).
    static constexpr const char* kOpenGiftShop = "giftShop";
    ~MainScene() override;

    // The scene factory: arguments (page, character number or shop sub-page code).
    static BuiltScene build(GameContext& game, const SceneArgs& args, const MainPages& pages,
                            const MainScreenGuideFactory& guides);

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
    // The rating prompt over the whole screen (scaled in).
    void showRateLayer();
    // The shop's SMS (code 3) or diamonds (code 2) sub-page.
    void pushSmsAdLayer();
    void pushDiamondsAdLayer();

    // Rereads the stored SMS and diamonds, animates the gain and refreshes every page (the
    // message list delivers the pending answers).
    void relaodSmsAndDiaUI() override;
    // An achievement tier was claimed on the shop page: the tutorial may take its next step.
    void achievementClaimed();
    // The tutorial moved the guide position on (it wrote the store itself).
    void setGuideId(long long guideId) { guideId_ = guideId; }
    // Tells the tutorial of a moment on a sub-screen (see TutorialMoments.h); `spot` carries what
    // its steps need.
    void reachTutorial(TutorialMoment moment, const TutorialSpot& spot = {}) {
        guide_->reach(*this, moment, spot);
    }
    // Tab n as if it had been touched (the tutorial's taps).
    void touchTab(int n) { onTabTouched(n); }
    // The shop page turns to sub-page `code` (no sub-screen is closed, no tab marked).
    void showShopSubPage(int code);
    // A screen that spent diamonds shows the new stored count here.
    void setDiamondsNums(long long n) { counters_->setDiamonds(n); }
    // The slot of the contacts' help bubble (Image_frame): at most one is up over the pages. A
    // new one (or none) removes the one held.
    void setImageFrame(std::shared_ptr<Node> frame);
    [[nodiscard]] Node* imageFrame() const { return imageFrame_.get(); }

    [[nodiscard]] int pageIndex() const { return pageIndex_; }
    [[nodiscard]] int shopSubPage() const { return shopSubPage_; }
    [[nodiscard]] long long guideId() const { return guideId_; }
    // The tutorial's seam, for the sub-screens that have steps of their own (the friend circle).
    [[nodiscard]] MainScreenGuide& guide() const { return *guide_; }
    [[nodiscard]] Node* curLayer() const { return curLayer_.get(); }
    [[nodiscard]] TalkLayer* talklayer() const;
    [[nodiscard]] long long diamondsNums() const { return counters_->diamonds(); }
    [[nodiscard]] StatusBar& statusBar() const { return counters_->bar(); }
    [[nodiscard]] SmsCounter& smsCounter() const { return counters_->sms(); }
    [[nodiscard]] std::string diamondsText() const { return counters_->diamondsText(); }
    [[nodiscard]] std::string titleText() const { return title_->getString(); }
    [[nodiscard]] bool rolling() const { return counters_->rolling(); }
    [[nodiscard]] Node* page(int n) const;
    // The node a page factory put on tab n (nullptr: none registered).
    [[nodiscard]] Node* pageContent(int n) const;
    // What page factories may hand to their pages: the header, the unread badge of the
    // messages tab and its count text.
    [[nodiscard]] Node& header() const { return *mainui_; }
    [[nodiscard]] Node& unreadBadge() const { return *batch_; }
    [[nodiscard]] Label& unreadCount() const { return *batchText_; }
    [[nodiscard]] PageView& pageView() const;
    // The friend profile opened by the entry arguments (2, n), while it is up.
    [[nodiscard]] Node* friendlayer() const;

    [[nodiscard]] const char* typeName() const override { return "MainScene"; }

  private:
    static constexpr int kPopupZ = 50;  // the rating prompt and the diamond gain, over the header

    void buildHeader();
    void buildTabBar();
    void buildPages(const MainPages& pages);
    void forEachPage(const std::function<void(MainPage&)>& fn) const;
    void applyArguments(int charId);
    void openGiftShopOnEntry();
    void attachTabs();
    void onTabTouched(int n);
    // Closes a sub-screen and turns to the shop on sub-page `code` (2 diamonds, 3 SMS).
    void openShopSubPage(int code);
    void showUnreadBadgeFromStore();
    void announceFirstFrame();

    GameContext& game_;
    long long guideId_;
    std::string role_;
    int pageIndex_;
    int shopSubPage_ = 2;
    bool firstFrameShown_ = false;
    TimerKey handler_ = 0;
    std::unique_ptr<MainScreenGuide> guide_;

    std::shared_ptr<Node> mainui_, mainbtns_, batch_;
    std::unique_ptr<MainPageArea> area_;
    std::shared_ptr<Label> batchText_, title_, backTxt_;
    std::shared_ptr<Node> back_, setting_;
    std::unique_ptr<MainCounters> counters_;
    TouchListenerPtr settingListener_;
    std::shared_ptr<Node> tabs_[4];
    std::shared_ptr<Sprite> tabIcons_[4];
    std::shared_ptr<Node> curLayer_;
    std::shared_ptr<Node> imageFrame_;
    std::weak_ptr<Node> friendlayer_;
};

// The main screen while one exists, else nullptr.
[[nodiscard]] MainScene* g_MainScene();

// Registers "MainScene" with the application object, building `pages` (default: the game's
// pages) and handing each new screen the tutorial's seam from `guides` (none: no steps shown).
void registerMainScene(GameContext& game, MyApp& app, MainPages pages = gamePages(),
                       MainScreenGuideFactory guides = {});

}  // namespace hl
