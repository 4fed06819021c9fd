/*
 * Builds the profile page and ties its parts together. The constructor reads the character row,
 * the highest impression and the liking record, then makes the picture, the layout and the liking
 * meter in that order, since each step uses what the one before made. A null liking record is the
 * shared switch that hides the meter and the gift button. The bad mood flag locks chat and zoom
 * through setGray() and renew(). Entering the stage closes the banner and tells the tutorial;
 * leaving it brings the banner back.
 */
#include "app/layers/FriendInfo.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/FriendsTutorial.h"
#include "app/layers/GameEffects.h"
#include "app/layers/LikingMeter.h"
#include "app/layers/ProfileDetailPanel.h"
#include "app/layers/ProfileLook.h"
#include "app/layers/ProfilePicture.h"
#include "app/rules/Contacts.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/friendinfo.csb";
// About 1.07, so a pressed button grows by roughly seven percent.
constexpr float kPressGrow = 0.75f / 0.7f;  // the buttons' press look
constexpr std::uint8_t kVeilOpacity = 150;
constexpr int kAdKindBanner = 3;

// The reaction zones, design units from the bottom left of the screen.
constexpr Rect kShyZone{200, 400, 100, 100};
constexpr Rect kNothappyZone{400, 650, 100, 100};

}  // namespace

FriendInfo::FriendInfo(GameContext& game, std::string sex, int charId)
    : game_(game), sex_(std::move(sex)), charId_(charId) {
    setName("friendInfo");
    // The extra height is split evenly above and below: an offset of 50 gives a page of 1236, and
    // bindLayout() raises the layout by the same 50.
    screenHeight_ = 1136 + 2 * static_cast<float>(game_.app().offsetY());
    setContentSize({640, screenHeight_});
    if (const ContentTables* tables = game_.content().tables())
        row_ = tables->character(sex_ + std::to_string(charId_));
    {
        // The braces limit the save transaction to the impression lookup; it ends before the
        // liking record is fetched.
        SaveStore::Transaction action(game_.save());
        maxImpression_ = contacts::profileImpression(game_.save(), sex_, charId_);
    }
    ldTbl_ = game_.app().dm().getLikingDegree(sex_, charId_);
    // Characters up to this number have no liking degree. Dropping the pointer here is enough,
    // because the code that uses the record tests it for null first.
    if (charId_ <= contacts::kLikingFrom) ldTbl_ = nullptr;
    // Decided once, when the page is built: a gift that lifts the degree from 95 to 100 does not
    // switch the touch reactions on for the page already open.
    reactions_ = ldTbl_ && ldTbl_->degree == 100;
    buildPicture();
    bindLayout();
    addJoyfulUi();
}

// Defaulted here, not in the header, because the unique_ptr members need the complete types of the
// picture, the meter and the detail panel to delete them.
FriendInfo::~FriendInfo() = default;

std::shared_ptr<FriendInfo> FriendInfo::open(GameContext& game, Node& host, const std::string& sex,
                                             int charId) {
    auto page = std::make_shared<FriendInfo>(game, sex, charId);
    page->setPosition(0, 0);
    host.addChild(page, 150);
    return page;
}

// The veil sits at order 1, below the layout at 5, so it dims the picture while the buttons stay
// bright.
void FriendInfo::buildPicture() {
    picture_ = std::make_unique<ProfilePicture>(*this, row_, screenHeight_);
    picture_->build();
    veil_ = LayerColor::create({0, 0, 0, kVeilOpacity}, 640, screenHeight_);
    veil_->setName("badMoodVeil");
    veil_->setVisible(false);
    addChild(veil_, 1);
    ProfilePicture::Hooks hooks;
    // The picture must not move under an open gift box; boxClosed() makes dragging possible again.
    hooks.mayDrag = [this] { return boxWidget_ == nullptr; };
    hooks.onTouchAt = [this](Vec2 at) {
        if (!reactions_) return;
        if (kShyZone.contains(at)) showShy();
        if (kNothappyZone.contains(at)) showNothappy();
    };
    picture_->buildDragArea(std::move(hooks));
}

Node* FriendInfo::background() const {
    return picture_->background();
}

float FriendInfo::picScale() const {
    return picture_->scale();
}

void FriendInfo::bindLayout() {
    layout_ = loadScreenLayout(kLayout);
    layout_->setPosition(0, static_cast<float>(game_.app().offsetY()));
    addChild(layout_, 5);
    bindButtons();
    picture_->bindZoomButtons(*layout_);
    fillProfileImpression(*layout_, maxImpression_, sex_);
    paintProfileSkin(*layout_, sex_);
    bindTabs();
    slideInProfilePanels(*layout_);
}

void FriendInfo::bindTabs() {
    marker_ = bindNode<Node>(*layout_, "tabMarker").get();
    for (int k = 1; k <= 3; ++k) {
        auto tab = bindNode<Button>(*layout_, "tab" + std::to_string(k));
        // The tab number is captured by value, since the loop variable is gone when the tap comes.
        // Tabs 1 to 3 map to pages 0 to 2; the first also cuts running effects and plays the
        // character's sound, if the row has one.
        onTouchDown(*tab, [this, k] {
            if (k == 1) {
                if (Engine* e = game_.engine()) {
                    e->sound().stopAllEffects();
                    if (row_ && !row_->sound2.empty()) e->sound().playEffect(row_->sound2);
                }
            }
            showDetail(k - 1);
        });
    }
}

void FriendInfo::bindButtons() {
    onTapZoom(*bindNode<Button>(*layout_, "closeBtn"), 1.1f, [this] { close(); });
    chat_ = bindNode<Button>(*layout_, "chatBtn").get();
    onTapZoom(*chat_, kPressGrow, [this] {
        // The lock is tested here as well as shown on the button, so a tap in bad mood neither
        // tells the tutorial nor changes the scene.
        if (grey_) return;
        // Told before the scene change, because the moment goes to the scene that is running at
        // the time of the call.
        reachFriendsTutorial(game_, TutorialMoment::ProfileChatTapped, {});
        game_.app().enterScene("GameScene", {charId_, true}, "slideInR", 0.2);
    });
    onTapZoom(*bindNode<Button>(*layout_, "shareBtn"), kPressGrow, [this] {
        if (game_.platform() == Platform::Ios) game_.shell().shareweibo();
    });
}

void FriendInfo::doomPic(bool in) {
    picture_->zoomStep(in);
}

void FriendInfo::showShy() {
    AnimationNode& f = picture_->figure();
    // The figure returns to its looping idle once the reaction ends. If the skeleton lacks the
    // reaction, play() calls back at once and the idle simply starts.
    f.play("Shy", false, [&f] { f.play("Standby", true); });
}

void FriendInfo::showNothappy() {
    AnimationNode& f = picture_->figure();
    f.play("Nothappy", false, [&f] { f.play("Standby", true); });
}

// Must stay the exact mirror of renew(): flag, chat button, picture lock and veil change together.
// It needs all of them built, so it may run only after bindLayout().
void FriendInfo::setGray() {
    grey_ = true;
    setProfileButtonLocked(*chat_, true);
    picture_->setLocked(true);
    veil_->setVisible(true);
}

void FriendInfo::renew() {
    grey_ = false;
    setProfileButtonLocked(*chat_, false);
    picture_->setLocked(false);
    veil_->setVisible(false);
}

void FriendInfo::onEnter() {
    Node::onEnter();
    game_.app().dm().CloseBanner();
    if (!tutorialTold_) {
        // Set before the call, so entering the stage again does not repeat the moment.
        tutorialTold_ = true;
        onEnterTutorial();
    }
}

void FriendInfo::onExit() {
    // The banner comes back when the page goes, not when the game itself has closed (a restart
    // ends the game before its screens).
    const bool gameRuns = GameContext::exists() && &GameContext::current() == &game_;
    if (gameRuns && game_.hasApp()) game_.app().dm().PlayVideo(kAdKindBanner);
    if (director()) director()->engine()->sound().stopAllEffects();
    Node::onExit();
}

// The parent may hold the last reference, so nothing may touch the page's members after this call.
void FriendInfo::close() {
    removeFromParent();
}

}  // namespace hl
