#include "app/scenes/MainScene.h"

#include <array>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/ShopLayer.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/TalkLayer.h"
#include "app/rules/SmsEnergy.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/widgets/ListView.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

MainScene* currentMainScene = nullptr;

constexpr float kHeaderHeight = 136;
constexpr float kTabBarHeight = 100;
// The list's height on a 1136-high screen; the page area is the same.
constexpr float kPageHeight = 1136 - kHeaderHeight - kTabBarHeight;

// Titles while a tab is selected, and after a sub-screen closes (tab 2 reads "通信录" there).
const std::array<std::string, 4> kTabTitles{"信息", "通讯录", "发现", "商城"};
const std::array<std::string, 4> kBackTitles{"信息", "通信录", "发现", "商城"};
const std::array<std::string, 4> kTabFrames{"btn_talk", "btn_keep", "btn_find", "btn_shop"};
const char* const kSettingTitle = "设置";
const char* const kGainSound = "sound/gold.mp3";

int clampPage(int n) {
    return n < 1 || n > 4 ? 1 : n;
}

}  // namespace

MainScene* g_MainScene() {
    return currentMainScene;
}

MainScene::MainScene(GameContext& game, int pageIndex, int charId)
    : game_(game),
      guideId_(game.save().getGuideType()),
      role_(game.save().getRoleSex()),
      pageIndex_(clampPage(pageIndex)) {
    currentMainScene = this;
    setName("MainScene");
    addRect(*this, kPageBackground, {0, 0}, getContentSize(), "background", -10);
    buildHeader();
    buildCounters();
    buildTabBar();
    buildPages();
    showPage(pageIndex_);
    applyArguments(charId);
    attachTabs();
    updateBtnImage(pageIndex_);
    handler_ = schedule(
        [this](double) {
            if (!firstFrameShown_) announceFirstFrame();
            if (talklayer_) talklayer_->update();
        },
        0);
}

void MainScene::announceFirstFrame() {
    // The start-up measurement (scripts/measure-startup) times the process to this line.
    firstFrameShown_ = true;
    logLine("MainScene", "firstFrame", "主界面第一帧");
}

MainScene::~MainScene() {
    if (currentMainScene == this) currentMainScene = nullptr;
}

void MainScene::buildHeader() {
    const float top = getContentSize().height;
    mainui_ = Node::create();
    mainui_->setName("mainui");
    mainui_->setContentSize({640, kHeaderHeight});
    mainui_->setPosition(0, top - kHeaderHeight);
    addChild(mainui_, 10);
    auto bar = addSprite(*mainui_, "#bg_title.png", {0, 0}, "headerBg");
    bar->setAnchorPoint({0, 0});
    if (float h = bar->getContentSize().height; h > 0) bar->setScaleY(kHeaderHeight / h);

    title_ = addLabel(*mainui_, kTabTitles[0], 30, {255, 255, 255, 255}, {320, kHeaderHeight - 44},
                      {0.5f, 0.5f}, "title");

    back_ = Node::create();
    back_->setName("backBtn");
    back_->setContentSize({150, 64});
    back_->setAnchorPoint({0, 0.5f});
    back_->setPosition(12, kHeaderHeight - 44);
    mainui_->addChild(back_);
    addSprite(*back_, "#btn_back.png", {24, 32}, "backIcon");
    backTxt_ =
        addLabel(*back_, kTabTitles[0], 24, {255, 255, 255, 255}, {50, 32}, {0, 0.5f}, "backTxt");
    back_->setVisible(false);
    makeZoomButton(*back_, 1.1f, [this] { backEvent(); });

    setting_ = addSprite(*mainui_, "#btn_setting.png", {596, kHeaderHeight - 44}, "settingBtn");
    if (setting_->getContentSize().width <= 0) setting_->setContentSize({48, 48});
    settingListener_ = makeZoomButton(*setting_, 1.1f, [this] {
        title_->setString(kSettingTitle);
        backEvent();
        settingListener_->enabled = false;
        showLoginLayer();
    });
}

void MainScene::buildCounters() {
    diamondsNums_ = game_.save().getDiamondsNums();

    auto pill = [this](const std::string& name, Vec2 pos, const std::string& icon) {
        auto node = Node::create();
        node->setName(name);
        node->setContentSize({150, 46});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(pos);
        mainui_->addChild(node);
        addSprite(*node, "#bg_count.png", {75, 23}, "pill");
        addSprite(*node, icon, {28, 23}, "icon");
        return node;
    };
    // The SMS counter: catch-up, the refill tick rereading the store, the long-press popup.
    smsCounter_ = SmsCounter::create(game_.save(), game_.clock());
    smsCounter_->setPosition(100, 26);
    mainui_->addChild(smsCounter_, 2);
    smsCounter_->setOnShortTap([this] {
        if (counterBusy_) return;
        counterBusy_ = true;
        pushSmsAdLayer();
        counterBusy_ = false;
    });
    smsCounter_->open();
    diamondBtn_ = pill("diamondBtn", {540, 26}, "#i_diamond.png");
    diamondsTxt_ = addLabel(*diamondBtn_, std::to_string(diamondsNums_), 22, kBodyText, {90, 23},
                            {0.5f, 0.5f}, "diamondsTxt");

    Node* diamond = diamondBtn_.get();
    makePressable(*diamondBtn_, {[diamond] { diamond->setScale(1.05f); },
                                 [this, diamond] {
                                     diamond->setScale(1);
                                     if (counterBusy_) return;
                                     counterBusy_ = true;
                                     pushDiamondsAdLayer();
                                     counterBusy_ = false;
                                 },
                                 [diamond] { diamond->setScale(1); }});
}

void MainScene::buildTabBar() {
    mainbtns_ = Node::create();
    mainbtns_->setName("mainbtns");
    mainbtns_->setContentSize({640, kTabBarHeight});
    addChild(mainbtns_, 10);
    auto bg = addSprite(*mainbtns_, "#bg_tabbar.png", {0, 0}, "tabBarBg");
    bg->setAnchorPoint({0, 0});
    if (bg->getContentSize().width <= 0)
        addRect(*mainbtns_, {255, 255, 255, 255}, {0, 0}, {640, kTabBarHeight});
    for (int i = 0; i < 4; ++i) {
        auto tab = Node::create();
        tab->setName("tab" + std::to_string(i + 1));
        tab->setContentSize({160, kTabBarHeight});
        tab->setPosition(160.f * static_cast<float>(i), 0);
        mainbtns_->addChild(tab);
        tabIcons_[i] = addSprite(*tab, "#" + kTabFrames[static_cast<std::size_t>(i)] + "_off.png",
                                 {80, 50}, "icon");
        tabs_[i] = tab;
    }
    batch_ = addSprite(*mainbtns_, "#bg_batch.png", {122, 80}, "unreadBadge", 5);
    batchText_ =
        addLabel(*batch_, "", 18, {255, 255, 255, 255}, {18, 18}, {0.5f, 0.5f}, "unreadCount");
    batch_->setVisible(false);
    for (const char* badge : {"findBadge", "shopBadge"}) {
        auto dot = addSprite(*mainbtns_, "#i_batch.png", {0, 80}, badge, 5);
        dot->setPositionX(std::string(badge) == "findBadge" ? 440 : 600);
        dot->setVisible(false);
    }
}

void MainScene::buildPages() {
    const float height = kPageHeight + static_cast<float>(game_.app().offsetY());
    // Only the tabs and the shop's entries turn the pages: no swipes.
    pv_ = PageView::create({640, height});
    pv_->setName("pageView");
    pv_->setPosition(0, kTabBarHeight);
    pv_->setSwipeEnabled(false);
    pv_->addScrollEventListener([this](ScrollView*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AutoscrollEnded) hideOtherPages();
    });
    addChild(pv_, 1);
    for (int i = 0; i < 4; ++i) {
        auto page = Node::create();
        page->setName("page" + std::to_string(i + 1));
        page->setContentSize({640, height});
        pv_->addPage(page);
        pages_[i] = page;
    }
    talklayer_ =
        std::make_shared<TalkLayer>(game_, mainui_.get(), batch_.get(), batchText_.get(), height);
    pages_[0]->addChild(talklayer_);
    buildShop(height);
    // The contacts and discover pages are added by their own screens' code.
}

void MainScene::buildShop(float height) {
    ShopHost host;
    host.showDiamonds = [this](long long n) { setDiamondsNums(n); };
    host.showSms = [this] { smsCounter_->refresh(); };
    host.rewardRefresh = [this] { relaodSmsAndDiaUI(); };
    host.shopBadge = mainbtns_->findByName("shopBadge");
    shoplayer_ = std::make_shared<ShopLayer>(game_, role_, std::move(host), height);
    pages_[3]->addChild(shoplayer_);
}

int MainScene::shopSubPage() const {
    return shoplayer_->currentCode();
}

Node* MainScene::page(int n) const {
    return n >= 1 && n <= 4 ? pages_[n - 1].get() : nullptr;
}

void MainScene::applyArguments(int charId) {
    if (pageIndex_ == 2) {
        // The friend profile of (partner sex, charId) opens on top as `friendlayer`.
        logLine("MainScene", "init", "好友资料 " + role_ + std::to_string(charId));
    } else if (pageIndex_ == 4) {
        if (charId == 2) {
            pushDiamondsAdLayer();
        } else if (charId == 3) {
            pushSmsAdLayer();
        } else {
            shoplayer_->gotoPage(charId);
        }
    }
}

void MainScene::attachTabs() {
    for (int i = 0; i < 4; ++i) {
        makePressable(*tabs_[i], {[this, i] { onTabTouched(i + 1); }, nullptr, nullptr});
    }
}

void MainScene::onTabTouched(int n) {
    if (n == 4) {
        if (pageIndex_ == 4) return;
        updateBtnImage(4);
        showPage(4);
        shoplayer_->gotoPage(2);
        return;
    }
    updateBtnImage(n);
    showPage(n);
}

void MainScene::updateBtnImage(int n) {
    pageIndex_ = clampPage(n);
    for (int i = 0; i < 4; ++i) {
        bool on = i + 1 == pageIndex_;
        tabIcons_[i]->setSpriteFrame("#" + kTabFrames[static_cast<std::size_t>(i)] +
                                     (on ? "_on.png" : "_off.png"));
    }
    title_->setString(kTabTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
    backTxt_->setString(kTabTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
}

void MainScene::showPage(int n, bool animated) {
    const std::size_t index = static_cast<std::size_t>(clampPage(n) - 1);
    // The page turned from and the page turned to show during the turn; the others stay hidden
    // (an off-screen page takes no taps and costs no drawing).
    pages_[shownPage_]->setVisible(true);
    pages_[index]->setVisible(true);
    shownPage_ = index;
    pv_->scrollToPage(index, animated ? PageView::kTurnSeconds : 0);
}

void MainScene::hideOtherPages() {
    for (std::size_t i = 0; i < 4; ++i)
        pages_[i]->setVisible(i == shownPage_);
}

void MainScene::openSubScreen(std::shared_ptr<Node> layer, const std::string& title) {
    if (curLayer_) backEvent();
    batch_->setVisible(false);
    mainbtns_->setVisible(false);
    pv_->setVisible(false);
    title_->setString(title);
    addChild(layer, 5);
    curLayer_ = std::move(layer);
    back_->setVisible(true);
}

void MainScene::backEvent() {
    if (!curLayer_) return;
    title_->setString(kBackTitles[static_cast<std::size_t>(pageIndex_ - 1)]);
    curLayer_->removeFromParent();
    curLayer_.reset();
    back_->setVisible(false);
    settingListener_->enabled = true;
    mainbtns_->setVisible(true);
    pv_->setVisible(true);
    showUnreadBadgeFromStore();
}

void MainScene::showUnreadBadgeFromStore() {
    long long unread = game_.save().getNewMessageNums(role_);
    batch_->setVisible(unread > 0);
    if (unread > 0) batchText_->setString(std::to_string(unread));
}

void MainScene::showLoginLayer() {
    // The profile panel's content comes with its own screen; until then the sub-screen is an
    // empty panel, so the settings button, the title and the back button already work.
    auto panel = Node::create();
    panel->setName("loginLayer");
    panel->setContentSize({640, pv_->getContentSize().height});
    panel->setPosition(0, kTabBarHeight);
    addRect(*panel, kPageBackground, {0, 0}, panel->getContentSize(), "panelBg");
    std::string title = title_->getString();
    openSubScreen(panel, title);
}

void MainScene::pushSmsAdLayer() {
    openShopSubPage(3);
}

void MainScene::pushDiamondsAdLayer() {
    openShopSubPage(2);
}

void MainScene::openShopSubPage(int code) {
    backEvent();
    showPage(4, true);
    shoplayer_->gotoPage(code);
    updateBtnImage(4);
}

void MainScene::setDiamondsNums(long long n) {
    diamondsNums_ = n;
    diamondsTxt_->setString(std::to_string(n));
}

void MainScene::relaodSmsAndDiaUI() {
    smsCounter_->refresh();
    const long long old = diamondsNums_;
    diamondsNums_ = game_.save().getDiamondsNums();
    if (diamondsNums_ > old) {
        if (roll_.running()) roll_.rollTo(roll_.value(), diamondsNums_);
        showDiamondGain(diamondsNums_ - old);
    } else if (!roll_.running()) {
        diamondsTxt_->setString(std::to_string(diamondsNums_));
    }
    shoplayer_->reloadView();
    if (talklayer_) talklayer_->reloadViewAndData();
}

void MainScene::showDiamondGain(long long gain) {
    const float midY = getContentSize().height / 2;
    auto diamond = addSprite(*this, "#i_diamonds_blue.png", {290, midY}, "diamondGain", 50);
    Size size = diamond->getContentSize();
    addLabel(*diamond, "x" + std::to_string(gain), 28, {58, 80, 200, 255},
             {size.width + 8, size.height / 2}, {0, 0.5f}, "gainText");
    if (Engine* engine = Engine::current()) engine->sound().playEffect(kGainSound);
    Vec2 target = convertToNodeSpace(diamondBtn_->convertToWorldSpace({28, 23}));
    diamond->setScale(0.1f);
    diamond->runAction(Sequence::create(
        ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.1, 1.1f), DelayTime::create(0.1),
        Spawn::create(ScaleTo::create(0.4, 0.6f), MoveTo::create(0.4, target)),
        FadeOut::create(0.2), CallFunc::create([this] { startRoll(); }), RemoveSelf::create()));
}

void MainScene::startRoll() {
    if (roll_.running()) {
        if (roll_.target() != diamondsNums_) roll_.rollTo(roll_.value(), diamondsNums_);
    } else {
        long long shown = std::atoll(diamondsTxt_->getString().c_str());
        roll_.rollTo(shown, diamondsNums_);
    }
    if (!roll_.running()) {
        diamondsTxt_->setString(std::to_string(diamondsNums_));
        return;
    }
    if (rollHandler_ == 0) rollHandler_ = schedule([this](double) { rollStep(); }, 0);
}

void MainScene::rollStep() {
    diamondsTxt_->setString(std::to_string(roll_.step()));
    if (!roll_.running()) {
        unschedule(rollHandler_);
        rollHandler_ = 0;
    }
}

void MainScene::onEnter() {
    Scene::onEnter();
    HubEntry entry = enterMainScreen(game_.globals(), game_.app().dm(), guideId_);
    if (entry.ratingPrompt) logLine("MainScene", "onEnter", "评价提示");
}

void MainScene::onExit() {
    if (handler_ != 0) unschedule(handler_);
    if (rollHandler_ != 0) unschedule(rollHandler_);
    handler_ = rollHandler_ = 0;
    smsCounter_->stopRefill();
    if (talklayer_) talklayer_->stopCountdowns();
    if (currentMainScene == this) currentMainScene = nullptr;
    Scene::onExit();
}

}  // namespace hl
