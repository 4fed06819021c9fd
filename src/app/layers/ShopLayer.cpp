/*
 * Builds the shop from its layout and keeps the sub-tabs, the page view and the selector mark in
 * step. The constructor looks up the nodes, fits the heights, fills the lists, attaches the tabs
 * and then opens the diamonds page. Each later change of sub-page goes through selectSubPage,
 * which shows the pages involved and starts the turn; when the scroll ends, hideOtherSubPages
 * leaves just the page of current_ visible.
 */
#include "app/layers/ShopLayer.h"

#include <array>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/ShopAchievementLayer.h"
#include "app/layers/ShopCardPages.h"
#include "app/layers/ShopVideo.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kShopLayout = "csb/shoplayer.csb";
constexpr int kFirstCode = 2;
// Sub-pages in sub-tab order: the layout's page and list, the frame stem, the touch event.
struct SubPage {
    const char* page;
    const char* list;
    const char* frame;
    const char* event;
};
// Entry i belongs to code i + 2 and shares its index with btns_, pages_ and the page view's pages,
// so the order here must match the layout.
const std::array<SubPage, 3> kSubPages{{
    {"diaLayer", "diaList", "btn_gold", "in_zs"},
    {"smsLayer", "smsList", "btn_sms", "in_dx"},
    {"achLayer", "achList", "btn_receive", "in_mf"},
}};

// Code 2 gives 0 and code 4 gives 2. A code below 2 would wrap to a huge index, so the range must
// be checked before the call.
std::size_t indexOf(int code) {
    return static_cast<std::size_t>(code - kFirstCode);
}

}  // namespace

ShopLayer::ShopLayer(GameContext& game, std::string role, ShopHost host, float height)
    : game_(game), role_(std::move(role)), host_(std::move(host)) {
    setName("shopLayer");
    setContentSize({640, height});
    layout_ = loadLayout(kShopLayout);
    addChild(layout_);
    pv_ = layout_->findByName<PageView>("shopPages");
    i_select_ = layout_->findByName<Sprite>("i_select");
    achBadge_ = layout_->findByName("achBadge");
    for (std::size_t i = 0; i < 3; ++i) {
        btns_[i] = layout_->findByName<Button>("subTab" + std::to_string(i + kFirstCode));
        pages_[i] = layout_->findByName(kSubPages[i].page);
    }
    // Without the page view the sub-page objects stay null and the tabs get no handlers, which is
    // why reloadView and selectSubPage test their pointers.
    if (!pv_) {
        logLine("ShopLayer", "init",
                std::string(kShopLayout) + ": no shopPages; the shop is empty");
        return;
    }
    // Needed before the first selectSubPage, because tabFrame picks the picture of sub-tab 4 from
    // it. It is read once, so a later change of the switch does not alter the tab.
    freeRewardsVideo_ = freeDiamondsOffered(game.app().dm().data(), "sp_place_freezs");
    fitHeight(height);
    buildSubPages();
    attachSubTabs();
    pv_->addScrollEventListener([this](ScrollView*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AutoscrollEnded) hideOtherSubPages();
    });
    selectSubPage(kFirstCode, false);
    // selectSubPage has just asked for a timed turn; this asks for the same page with no duration,
    // and the direct hide call does not wait for the scroll event.
    pv_->scrollToPage(0, 0);
    hideOtherSubPages();
}

// Defined here, where the sub-page classes are complete, because the unique_ptr members cannot
// delete the types that the header only declares.
ShopLayer::~ShopLayer() = default;

void ShopLayer::fitHeight(float height) {
    // The layout is drawn for the design screen's shop area; taller screens give the extra room to
    // the background and the page view (their pins, the tab bar on top) and to each page and its
    // list.
    const float extra = height - layout_->getContentSize().height;
    // The extra is measured before this call, which may change the layout's own height. With a
    // layout 900 high and a page of 1000, each sub-page and list grows by 100 and keeps its width.
    layout_->fitToHeight(height);
    auto grow = [extra](Node* node) {
        const Size size = node->getContentSize();
        node->setContentSize({size.width, size.height + extra});
    };
    for (std::size_t i = 0; i < 3; ++i) {
        if (pages_[i]) grow(pages_[i]);
        if (auto* list = layout_->findByName<ListView>(kSubPages[i].list)) grow(list);
    }
}

void ShopLayer::buildSubPages() {
    auto* diaList = layout_->findByName<ListView>("diaList");
    auto* smsList = layout_->findByName<ListView>("smsList");
    auto* achList = layout_->findByName<ListView>("achList");
    if (diaList)
        diaLayer_ =
            std::make_unique<ShopDiamondsLayer>(game_, *diaList, layout_->findByName("diaEmpty"));
    if (smsList)
        smsLayer_ = std::make_unique<ShopSmsLayer>(
            game_, *smsList, host_, [this](const std::string& text) { showToast(text); });
    // The host is taken by value, so this page holds its own copy of the callbacks, as the SMS
    // page does.
    if (achList)
        achLayer_ = std::make_unique<ShopAchievementLayer>(
            game_, *achList, RewardBadges{host_.shopBadge, achBadge_}, host_);
}

void ShopLayer::attachSubTabs() {
    for (std::size_t i = 0; i < 3; ++i) {
        if (!btns_[i]) continue;
        const int code = static_cast<int>(i) + kFirstCode;
        // A sub-tab acts on touch-down.
        onTouchDown(*btns_[i], [this, code] { selectSubPage(code, true); });
    }
}

// Code 3 gives "#btn_sms_0.png" when selected and "#btn_sms_1.png" otherwise; code 4 changes its
// stem while the video card is offered.
std::string ShopLayer::tabFrame(int code, bool selected) const {
    std::string stem = kSubPages[indexOf(code)].frame;
    if (code == 4 && freeRewardsVideo_) stem = "btn_free";
    return "#" + stem + (selected ? "_0.png" : "_1.png");
}

void ShopLayer::gotoPage(int code) {
    selectSubPage(code, false);
}

void ShopLayer::selectSubPage(int code, bool touched) {
    if (code < kFirstCode || code > 4) code = kFirstCode;
    const std::size_t index = indexOf(code);
    // The page turned from and the one turned to both show while the area turns.
    if (pages_[indexOf(current_)]) pages_[indexOf(current_)]->setVisible(true);
    if (pages_[index]) pages_[index]->setVisible(true);
    // Changed only after the old page was shown, since the line that shows it reads current_. If
    // another tab is touched during a turn, the end of the scroll keeps the latest choice.
    current_ = code;
    if (pv_) pv_->scrollToPage(index, PageView::kTurnSeconds);
    // All three tabs are redrawn, so the one selected before returns to its unselected picture.
    for (int c = kFirstCode; c <= 4; ++c) {
        if (Button* b = btns_[indexOf(c)]) b->loadTextureNormal(tabFrame(c, c == code));
    }
    if (i_select_ && btns_[index]) i_select_->setPositionX(btns_[index]->getPositionX());
    if (touched) game_.analytics().event(kSubPages[index].event, kSubPages[index].event);
}

void ShopLayer::hideOtherSubPages() {
    for (std::size_t i = 0; i < 3; ++i) {
        if (pages_[i]) pages_[i]->setVisible(i == indexOf(current_));
    }
}

void ShopLayer::reloadView() {
    if (achLayer_) achLayer_->reloadView();
}

void ShopLayer::showToast(const std::string& text) {
    auto frame = NineSlice::create("#i_frame2.png");
    frame->setName("shopToast");
    auto label = Label::create(text, 22);
    label->setName("shopToastText");
    label->setTextColor({255, 255, 255, 255});
    Size size = frame->getContentSize();
    const float needed = label->getContentSize().width + 60;
    // The frame only ever widens: a label 300 wide needs 360, which leaves 30 on each side. The
    // size is read again afterwards so that the label is centred in the final frame.
    if (needed > size.width) frame->setContentSize({needed, size.height});
    size = frame->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    frame->addChild(label);
    frame->setAnchorPoint({0.5f, 0.5f});
    // The upper middle of the screen, over the sub-page area.
    frame->setPosition(bindNode<Node>(*layout_, "shopToastPlace")->getPosition());
    frame->setScale(0.5f);
    // The toast pops to 1.3, settles at 1.1, stays half a second and removes itself after about
    // 0.7 seconds in all, so no pointer to it is kept.
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.3f), ScaleTo::create(0.1, 1.1f),
                                      DelayTime::create(0.5), RemoveSelf::create()));
    addChild(frame, 200);
}

}  // namespace hl
