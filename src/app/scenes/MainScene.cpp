/*
 * Assembles the main screen from header, counters, tab bar and page area, and routes taps between
 * them. A tab touch updates the tab icons and titles and turns the page area; a sub-screen takes
 * the place of area and tab bar until backEvent() restores them. pageIndex_ and curLayer_ carry
 * the state: the selected tab and the one open sub-screen, if there is one. The guide is told of
 * entering, tab touches, sub-screens and claimed achievements, after the screen has changed. A
 * wake timer drives the pages' update() from construction until onExit().
 */
#include "app/scenes/MainScene.h"

#include <array>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/FindLayer.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/LoginLayer.h"
#include "app/layers/RateLayer.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/layers/TalkLayer.h"
#include "app/rules/Contacts.h"
#include "app/rules/SmsEnergy.h"
#include "app/scenes/MainPageArea.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

// Set by the constructor and cleared by onExit() or the destructor, but only while it still points
// at the scene being left. A new main scene built before the old one goes therefore stays
// registered. It owns nothing.
MainScene* currentMainScene = nullptr;

constexpr const char* kHeaderLayout = "csb/mainui.csb";
constexpr const char* kTabBarLayout = "csb/mainbtns.csb";

// Titles while a tab is selected, and after a sub-screen closes (tab 2 reads "通信录" there).
const std::array<std::string, 4> kTabTitles{"信息", "通讯录", "发现", "商城"};
const std::array<std::string, 4> kBackTitles{"信息", "通信录", "发现", "商城"};
const std::array<std::string, 4> kTabFrames{"btn_talk", "btn_keep", "btn_find", "btn_shop"};
const char* const kSettingTitle = "设置";

// Page numbers outside 1..4 become 1, so pageIndex_ - 1 is a valid index into the title arrays.
int clampPage(int n) {
    return n < 1 || n > 4 ? 1 : n;
}

}  // namespace

MainScene* g_MainScene() {
    return currentMainScene;
}

// The order of the steps matters: the counters bind into the header, buildPages() measures header
// and tab bar, and applyArguments() needs the finished pages. A null guide is replaced by a plain
// MainScreenGuide, so guide_ can be called without a check.
MainScene::MainScene(GameContext& game, int pageIndex, int charId, const MainPages* pages,
                     std::unique_ptr<MainScreenGuide> guide)
    : game_(game),
      guideId_(game.save().getGuideType()),
      role_(game.save().getRoleSex()),
      pageIndex_(clampPage(pageIndex)),
      guide_(guide ? std::move(guide) : std::make_unique<MainScreenGuide>()) {
    currentMainScene = this;
    setName("MainScene");
    addRect(*this, kPageBackground, {0, 0}, getContentSize(), "background", -10);
    buildHeader();
    counters_ = std::make_unique<MainCounters>(
        game_, *this, *mainui_,
        MainCounters::Shops{.sms = [this] { pushSmsAdLayer(); },
                            .diamonds = [this] { pushDiamondsAdLayer(); }},
        kPopupZ);
    buildTabBar();
    buildPages(pages ? *pages : gamePages());
    showPage(pageIndex_);
    applyArguments(charId);
    attachTabs();
    updateBtnImage(pageIndex_);
    // Answers fall due on the game's one-second tick: polling on the frames the loop wakes for
    // keeps the idle screen from waking 60 times a second; one taken, the next may be ready.
    handler_ = scheduleOnWake([this](double) {
        if (!firstFrameShown_) announceFirstFrame();
        // A drop in the table size, say from 3 to 2, shows that a page took an answer. Only then
        // is another frame requested; with an unchanged size the loop may go idle.
        const int before = game_.app().getTableSize();
        forEachPage([](MainPage& page) { page.update(); });
        if (game_.app().getTableSize() < before && director()) director()->requestFrame();
    });
}

BuiltScene MainScene::build(GameContext& game, const SceneArgs& args, const MainPages& pages,
                            const MainScreenGuideFactory& guides) {
    // The arguments are the page number, the character or shop code, and an optional string; the
    // first two fall back to 1.
    auto scene = std::make_shared<MainScene>(game, sceneArgInt(args, 0, 1), sceneArgInt(args, 1, 1),
                                             &pages, guides ? guides() : nullptr);
    const auto* extra = args.size() > 2 ? std::get_if<std::string>(&args[2]) : nullptr;
    // Done after construction, because the gift shop is opened through the finished discover page.
    if (extra && *extra == kOpenGiftShop) scene->openGiftShopOnEntry();
    return {scene, scene.get()};
}

void registerMainScene(GameContext& game, MyApp& app, MainPages pages,
                       MainScreenGuideFactory guides) {
    // The closure keeps the pages and the guide factory for the whole run, so each entry builds a
    // new scene, with its own guide, from the same set.
    app.registerScene("MainScene", [&game, pages = std::move(pages),
                                    guides = std::move(guides)](const SceneArgs& args) {
        return MainScene::build(game, args, pages, guides);
    });
}

// Pages hidden behind another tab or a sub-screen are called too, and the sub-screen comes last.
// One that is not a MainPage is skipped.
void MainScene::forEachPage(const std::function<void(MainPage&)>& fn) const {
    area_->forEachPage(fn);
    if (auto* sub = dynamic_cast<MainPage*>(curLayer_.get())) fn(*sub);
}

// Called from the wake timer; firstFrameShown_ keeps it to one run per scene. LoadingScene relies
// on it for startIsOver() on all but a first login.
void MainScene::announceFirstFrame() {
    // The start-up measurement (scripts/measure-startup) times the process to this line.
    firstFrameShown_ = true;
    logLine("MainScene", "firstFrame", "主界面第一帧");
    // The start is over once this frame is out: sound and network load behind the screen.
    scheduleOnce([] { startIsOver(); }, 0);
}

MainScene::~MainScene() {
    if (currentMainScene == this) currentMainScene = nullptr;
}

void MainScene::buildHeader() {
    auto header = loadScreenLayout(kHeaderLayout);
    // Puts the header's top edge on the screen's: on a screen 1136 high, a header 100 high stands
    // at y 1036.
    header->setPosition(0, getContentSize().height - header->getContentSize().height);
    addChild(header, 10);
    mainui_ = header;
    title_ = bindNode<Label>(*header, "title");
    title_->setString(kTabTitles[0]);
    back_ = bindNode<Node>(*header, "backBtn");
    backTxt_ = bindNode<Label>(*header, "backTxt");
    onTapZoom(*back_, 1.1f, [this] { backEvent(); });
    setting_ = bindNode<Sprite>(*header, "settingBtn");
    settingListener_ = onTapZoom(*setting_, 1.1f, [this] {
        title_->setString(kSettingTitle);
        // backEvent() switches the settings button back on when it closes a sub-screen, so the
        // button is disabled after it, not before. showLoginLayer() then finds nothing open, and
        // the button stays off until the panel is closed.
        backEvent();
        settingListener_->enabled = false;
        showLoginLayer();
    });
}

void MainScene::buildTabBar() {
    auto bar = loadScreenLayout(kTabBarLayout);
    addChild(bar, 10);
    mainbtns_ = bar;
    for (int i = 0; i < 4; ++i) {
        tabs_[i] = bindNode<Node>(*bar, "tab" + std::to_string(i + 1));
        // A tab without an "icon" child gets a sprite that is in no tree, so updateBtnImage() can
        // set frames on all four without a check.
        auto* icon = tabs_[i]->getChildByName<Sprite>("icon");
        tabIcons_[i] =
            icon ? std::static_pointer_cast<Sprite>(icon->shared_from_this()) : Sprite::create();
    }
    batch_ = bindNode<Sprite>(*bar, "unreadBadge");
    batchText_ = bindNode<Label>(*bar, "unreadCount");
}

void MainScene::buildPages(const MainPages& pages) {
    // The page area stands on the screen's bottom and reaches up to the header's "pagesTop"
    // (1010 high on the design screen, taller by the screen's extra height): its top lies under
    // the header and its bottom under the tab bar. A page's content fills the part between.
    const float bottom = mainbtns_->getContentSize().height;
    // For instance, with the header at y 1000, a tab bar 100 high and "pagesTop" at 10 in the
    // header, the contents get 900 and the whole area is 1010 high.
    const float height = mainui_->getPositionY() - bottom;
    const float top =
        mainui_->getPositionY() + bindNode<Node>(*mainui_, "pagesTop")->getPositionY();
    area_ = std::make_unique<MainPageArea>(*this, Size{getContentSize().width, top});
    area_->fill(pages, game_, bottom, height);
}

// Only a weak reference is kept, so a profile that has been destroyed reads as null.
Node* MainScene::friendlayer() const {
    return friendlayer_.lock().get();
}

void MainScene::openGiftShopOnEntry() {
    // A profile opened by the entry arguments would lie over the gift shop, so it is closed first.
    if (auto page = friendlayer_.lock()) page->removeFromParent();
    friendlayer_.reset();
    if (auto* discover = dynamic_cast<FindLayer*>(pageContent(3))) discover->onJingPinClick();
}

Node* MainScene::pageContent(int n) const {
    return area_->content(n);
}

TalkLayer* MainScene::talklayer() const {
    return dynamic_cast<TalkLayer*>(area_->content(1));
}

Node* MainScene::page(int n) const {
    return area_->page(n);
}

PageView& MainScene::pageView() const {
    return area_->view();
}

// The meaning of charId depends on the page: on 2 it is a character, on 4 a shop sub-page. There
// 2, 3 and 4 select themselves and anything else, such as the default 1, opens 2. Pages 1 and 3
// ignore it.
void MainScene::applyArguments(int charId) {
    if (pageIndex_ == 2) {
        // The friend profile of (partner sex, charId) opens on top as `friendlayer`; only a
        // character dated successfully has one.
        if (contacts::inList(game_.save().getKeepList(role_), charId))
            friendlayer_ = FriendInfo::open(game_, *this, role_, charId);
    } else if (pageIndex_ == 4) {
        if (charId == 2) {
            pushDiamondsAdLayer();
        } else if (charId == 3) {
            pushSmsAdLayer();
        } else {
            showShopSubPage(charId == 4 ? 4 : 2);
        }
    }
}

void MainScene::attachTabs() {
    for (int i = 0; i < 4; ++i) {
        onTouchDown(*tabs_[i], [this, i] { onTabTouched(i + 1); });
    }
}

void MainScene::onTabTouched(int n) {
    // A tab reached under the profile of the entry arguments (the tutorial's holes) closes it.
    if (auto profile = friendlayer_.lock()) profile->removeFromParent();
    friendlayer_.reset();
    if (n == 4) {
        // Touching the shop tab while it is selected changes nothing, keeps the open sub-page and
        // does not notify the guide. This must be tested before updateBtnImage(), which overwrites
        // pageIndex_.
        if (pageIndex_ == 4) return;
        updateBtnImage(4);
        showPage(4);
        showShopSubPage(2);
    } else {
        updateBtnImage(n);
        showPage(n);
    }
    guide_->tabSelected(*this, n, guideId_);
}

// More than a repaint: this is where pageIndex_ changes after construction, and backEvent() later
// picks its title by it.
void MainScene::updateBtnImage(int n) {
    pageIndex_ = clampPage(n);
    for (int i = 0; i < 4; ++i) {
        // For n = 3 the third icon becomes "#btn_find_on.png" and the other three take their
        // "_off.png" frames.
        bool on = i + 1 == pageIndex_;
        tabIcons_[i]->setSpriteFrame("#" + kTabFrames[static_cast<std::size_t>(i)] +
                                     (on ? "_on.png" : "_off.png"));
    }
    title_->setString(kTabTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
    backTxt_->setString(kTabTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
}

void MainScene::showPage(int n, bool animated) {
    area_->show(n, animated);
}

// At most one sub-screen is open, so an earlier one is closed first, which also notifies the guide
// of the closing. The new title has to be set after that, because backEvent() writes the tab's
// title.
void MainScene::openSubScreen(std::shared_ptr<Node> layer, const std::string& title) {
    if (curLayer_) backEvent();
    batch_->setVisible(false);
    mainbtns_->setVisible(false);
    area_->setVisible(false);
    title_->setString(title);
    // Order 5 lies above the page area at 1 and below the header at 10, so title and back button
    // stay in view.
    addChild(layer, 5);
    curLayer_ = std::move(layer);
    back_->setVisible(true);
    guide_->subScreenOpened(*this, guideId_);
}

// Does nothing when no sub-screen is open, which lets the settings button and openShopSubPage()
// call it unconditionally.
void MainScene::backEvent() {
    if (!curLayer_) return;
    title_->setString(kBackTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
    curLayer_->removeFromParent();
    curLayer_.reset();
    back_->setVisible(false);
    settingListener_->enabled = true;
    mainbtns_->setVisible(true);
    area_->setVisible(true);
    // openSubScreen() hid the badge, and the count may have changed since, so it is read again
    // from the store.
    showUnreadBadgeFromStore();
    guide_->subScreenClosed(*this, guideId_);
}

void MainScene::showUnreadBadgeFromStore() {
    long long unread = game_.save().getNewMessageNums(role_);
    batch_->setVisible(unread > 0);
    // At zero the badge is hidden, so its old number can stay as it is.
    if (unread > 0) batchText_->setString(std::to_string(unread));
}

void MainScene::showLoginLayer() {
    auto panel = std::make_shared<LoginLayer>(game_);
    panel->setPosition(0, static_cast<float>(game_.app().offsetY()));
    openSubScreen(panel, "设置");
}

void MainScene::showRateLayer() {
    auto rate = std::make_shared<RateLayer>(game_);
    const Size size = rate->getContentSize();
    rate->setAnchorPoint({0.5f, 0.5f});
    // With the anchor in its middle, half its own size puts the layer's lower left corner at the
    // origin: 640 by 1136 stands at 320, 568. The growth from 0.3 to full size thus spreads from
    // the centre.
    rate->setPosition(size.width / 2, size.height / 2);
    rate->setScale(0.3f);
    rate->runAction(ScaleTo::create(0.2, 1.0f));
    addChild(rate, kPopupZ);
}

void MainScene::pushSmsAdLayer() {
    openShopSubPage(3);
}

void MainScene::pushDiamondsAdLayer() {
    openShopSubPage(2);
}

// Closing the sub-screen first makes the page area visible again before it turns. updateBtnImage()
// has to follow backEvent(), which writes the title of the tab being left.
void MainScene::openShopSubPage(int code) {
    backEvent();
    showPage(4, true);
    showShopSubPage(code);
    updateBtnImage(4);
}

void MainScene::showShopSubPage(int code) {
    // Remembered even if tab 4 holds no page that can turn to it.
    shopSubPage_ = code;
    if (auto* shop = dynamic_cast<MainPage*>(area_->content(4))) shop->gotoPage(code);
}

void MainScene::achievementClaimed() {
    guide_->achievementClaimed(*this, guideId_);
}

// Holds at most one frame: a new one removes the old, and null just clears it. Order 20 puts it
// above header and tab bar.
void MainScene::setImageFrame(std::shared_ptr<Node> frame) {
    if (imageFrame_) imageFrame_->removeFromParent();
    imageFrame_ = std::move(frame);
    if (imageFrame_) addChild(imageFrame_, 20);
}

void MainScene::onEnter() {
    Scene::onEnter();
    // Runs on entering, not in the constructor; the rating prompt is added before the guide is
    // told, so the guide finds it already in place.
    HubEntry entry = enterMainScreen(game_.globals(), game_.app().dm(), guideId_);
    if (entry.ratingPrompt) showRateLayer();
    guide_->entered(*this, guideId_);
}

void MainScene::onExit() {
    // The timer goes first, so no page gets update() after its stop().
    if (handler_ != 0) unschedule(handler_);
    handler_ = 0;
    counters_->stop();
    forEachPage([](MainPage& page) { page.stop(); });
    if (currentMainScene == this) currentMainScene = nullptr;
    Scene::onExit();
}

// Every page is refreshed after the counters (the message list delivers the pending answers).
void MainScene::relaodSmsAndDiaUI() {
    counters_->reload();
    // Includes an open sub-screen, so values it shows are refreshed together with the pages behind
    // it.
    forEachPage([](MainPage& page) { page.reloadView(); });
}

}  // namespace hl
