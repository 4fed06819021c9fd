/*
 * Runs the discovery page: it shows which entries have something new and opens their screens. The
 * constructor binds the layout, takes the first badge state from the save and hands it to
 * showBadges; update then polls the clock for due posts and for the shake and sweep times. Each
 * change of a badge is followed by refreshTabBadge, which sums the page up on the main screen's
 * tab. A tap on the circle, shake or sweep entry passes gateOpen first, and openScreen gives the
 * new screen to the main scene.
 */
#include "app/layers/FindLayer.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/items/RoundPortrait.h"
#include "app/layers/ShakeLayer.h"
#include "app/layers/SweepLayer.h"
#include "app/rules/Conversation.h"
#include "app/scenes/MainScene.h"
#include "app/utils/SaveStore.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Fixed texts of this page.
constexpr const char* kLockedText = "功能未开放";
constexpr const char* kNoGameText = "。。。没有";
constexpr const char* kCircleTitle = "朋友圈";
constexpr const char* kShakeTitle = "摇一摇";
constexpr const char* kSweepTitle = "扫一扫";
constexpr const char* kJingPinTitle = "精品店";
// The page's toast lasts its pop (0.2 s) and its stay (0.8 s); the entries wait for it.
constexpr double kToastSeconds = 1.0;

}  // namespace

FindLayer::FindLayer(GameContext& game, MainScene& main, float height)
    : game_(game), main_(main), role_(game.save().getRoleSex()) {
    setName("findLayer");
    setContentSize({640, height});
    ensureRoundPortraitFrames();  // a character's icon reads round
    layout_ = loadLayout("csb/findlayer.csb");
    // The entries hang from the top of the page; taller screens show more background below.
    layout_->setPosition(0, height - layout_->getContentSize().height);
    addChild(layout_);
    if (auto* bg = layout_->findByName("findBg")) {
        // The background is a child of the raised layout, so it is moved down by the same amount,
        // -164 in that example, to reach the page's bottom edge.
        bg->setContentSize({640, height});
        bg->setPositionY(-(height - layout_->getContentSize().height));
    }
    // Entries and badges may be missing from the layout; these pointers are then null and the code
    // tests them before use.
    circle_ = layout_->findByName<Widget>("circleEntry");
    shake_ = layout_->findByName<Widget>("shakeEntry");
    sweep_ = layout_->findByName<Widget>("sweepEntry");
    shakeBadge_ = layout_->findByName("shakeBadge");
    sweepBadge_ = layout_->findByName("sweepBadge");
    newPostIcon_ = layout_->findByName("newPostIcon");
    const long long now = game_.clock().nowSeconds();
    SaveStore& save = game_.save();
    shakeReadyTime_ = discovery::shakeReadyTime(game_.globals(), save.getShakeDate(role_),
                                                save.getShakeCounts(role_));
    sweepDate_ = save.getSweepDate(role_);
    // Needs no nodes itself, but showBadges right after it does, so the lookups above must come
    // first.
    badges_ = discovery::pageBadges(save, game_.globals(), role_, main_.guideId(), now);
    showBadges();
    bindEntries();
}

void FindLayer::bindEntries() {
    // Connects a named entry to a method of this page and skips names that the layout doesn't
    // have.
    auto bind = [this](const char* name, void (FindLayer::*fn)()) {
        if (auto* w = layout_->findByName<Widget>(name)) onTap(*w, [this, fn] { (this->*fn)(); });
    };
    bind("circleEntry", &FindLayer::onFriendBtnClick);
    bind("shakeEntry", &FindLayer::onShakeBtnClick);
    bind("sweepEntry", &FindLayer::onSweepBtnClick);
    bind("jingpinEntry", &FindLayer::onJingPinClick);
    // This entry has no screen and no guide threshold; a tap just shows the text.
    if (auto* game = layout_->findByName<Widget>("gameEntry"))
        onTap(*game, [] { showBox(kNoGameText); });
}

void FindLayer::showBadges() {
    if (shakeBadge_) shakeBadge_->setVisible(badges_.shakeBadge);
    if (sweepBadge_) sweepBadge_->setVisible(badges_.sweepBadge);
    // An id of 0 means no new post, so the icon and dot are left alone.
    if (badges_.newPostId > 0) showNewPost(badges_.newPostId);
    refreshTabBadge();
}

void FindLayer::showNewPost(long long id) {
    // The id is stored along with the display, because refreshTabBadge and onFriendBtnClick decide
    // by it.
    badges_.newPostId = id;
    if (auto* icon = dynamic_cast<ImageView*>(newPostIcon_)) {
        const CharacterRow* row = nullptr;
        if (const ContentTables* tables = game_.content().tables())
            row = tables->character(role_ + std::to_string(id));
        icon->loadTexture(row ? row->icon : "");  // shown at the file's size
        icon->setVisible(true);
    }
    if (auto* dot = layout_->findByName("newPostDot")) dot->setVisible(true);
}

// The tab's mark stays on while at least one of the three reasons holds. It reads the badges'
// visibility, so it has to be called after they are changed.
void FindLayer::refreshTabBadge() {
    const bool shown = badges_.newPostId > 0 || (shakeBadge_ && shakeBadge_->isVisible()) ||
                       (sweepBadge_ && sweepBadge_->isVisible());
    if (Node* tab = main_.findByName("findBadge")) tab->setVisible(shown);
}

void FindLayer::update() {
    GameContext& g = game_;
    // One clock reading serves the whole pass, so the post, shake and sweep checks agree on the
    // time.
    const long long now = g.clock().nowSeconds();
    if (auto who = discovery::publishDuePost(g.save(), g.app().notices(), g.content(), now)) {
        // A due post may belong to the other sex; it is published all the same but isn't shown on
        // this page.
        if (who->sex == role_) {
            showNewPost(who->id);
            // Saved under the role so that the mark outlasts this page object; opening the circle
            // writes 0 again.
            g.save().setNewFriendSmsId(role_, who->id);
            refreshTabBadge();
        }
    }
    GlobalState& globals = g.globals();
    if (!badges_.isCanShake) {
        if (globals.notifyChangeData) {
            shakeReadyTime_ = discovery::shakeReadyTime(globals, g.save().getShakeDate(role_),
                                                        g.save().getShakeCounts(role_));
            globals.notifyChangeData = false;
        }
        // The exact second counts as ready: a ready time of 500 passes at 500. Once the flag is
        // true, later passes skip this block.
        if (shakeReadyTime_ <= now) {
            badges_.isCanShake = true;
            if (shakeBadge_) shakeBadge_->setVisible(true);
            refreshTabBadge();
        }
    }
    if (!badges_.isCanSweep) {
        if (globals.notifyChangeData) {
            sweepDate_ = g.save().getSweepDate(role_);
            globals.notifyChangeData = false;
        }
        // The sweep works the same way, comparing the saved sweep date directly with the clock.
        if (sweepDate_ <= now) {
            badges_.isCanSweep = true;
            if (sweepBadge_) sweepBadge_->setVisible(true);
            refreshTabBadge();
        }
    }
}

// Returns true without side effects when the guide has come far enough. Otherwise it shows the
// locked text, blocks the entries while the toast is up and returns false, so callers must stop
// there.
bool FindLayer::gateOpen(long long threshold) {
    if (discovery::entryOpen(main_.guideId(), threshold)) return true;
    setEntriesEnabled(false);
    showBox(kLockedText);
    scheduleOnce([this] { setEntriesEnabled(true); }, kToastSeconds);
    return false;
}

void FindLayer::setEntriesEnabled(bool on) {
    // Covers the three entries that use gateOpen; the others stay usable during the toast.
    for (Widget* w : {circle_, shake_, sweep_}) {
        if (w) w->setEnabled(on);
    }
}

void FindLayer::openScreen(std::shared_ptr<Node> screen, const std::string& title, bool scaled) {
    if (scaled) {
        // Taller screens show the 1136-high screen larger, about the middle of the width.
        const float height = main_.getContentSize().height;
        // A height of 1420 gives 1420 / 1136 = 1.25. The 640 wide screen becomes 800 wide, and x =
        // 320 * (1 - 1.25) = -80 spreads the surplus evenly over both sides.
        const float s = height / 1136.f;
        screen->setScale(s);
        screen->setPosition(320 * (1 - s), 0);
    }
    main_.openSubScreen(std::move(screen), title);
}

void FindLayer::onFriendBtnClick() {
    if (!gateOpen(discovery::kCircleFromGuide)) return;
    if (badges_.newPostId > 0) {
        // Opening the circle counts as seeing the post, so the saved id, the page's copy, the icon
        // and the dot are cleared together. The tab's mark is worked out last, from the cleared
        // state.
        game_.save().setNewFriendSmsId(role_, 0);
        badges_.newPostId = 0;
        if (newPostIcon_) newPostIcon_->setVisible(false);
        if (auto* dot = layout_->findByName("newPostDot")) dot->setVisible(false);
        refreshTabBadge();
    }
    // The screen comes from a replaceable factory; while none is set, the tap is logged and
    // nothing opens.
    if (!makeFriendScene) {
        logLine("FindLayer", "onFriendBtnClick", kCircleTitle);
        return;
    }
    openScreen(makeFriendScene(), kCircleTitle, false);
}

void FindLayer::onShakeBtnClick() {
    if (!gateOpen(discovery::kShakeFromGuide)) return;
    // The screen is created after the gate has passed, so a refused tap builds nothing. It is
    // scaled to the page's height, unlike the circle and shop screens.
    openScreen(std::make_shared<ShakeLayer>(game_, main_), kShakeTitle, true);
}

void FindLayer::onSweepBtnClick() {
    if (!gateOpen(discovery::kSweepFromGuide)) return;
    openScreen(std::make_shared<SweepLayer>(game_, main_), kSweepTitle, true);
}

void FindLayer::onJingPinClick() {
    // This entry doesn't ask gateOpen; it depends only on whether its factory has been set.
    if (!makeJingPinShop) {
        logLine("FindLayer", "onJingPinClick", kJingPinTitle);
        return;
    }
    openScreen(makeJingPinShop(), kJingPinTitle, false);
}

}  // namespace hl
