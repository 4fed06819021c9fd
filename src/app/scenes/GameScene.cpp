#include "app/scenes/GameScene.h"

#include <cmath>
#include <cstdlib>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/items/ContentTables.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/DetailLayer.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/OutcomeShow.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/AnswerDelivery.h"
#include "app/rules/DateOutcome.h"
#include "app/rules/ReplyAids.h"
#include "app/scenes/ConversationAids.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// The header, footer and background; the options panel is csb/chooseui.csb (OptionsPanel).
constexpr const char* kScreenLayout = "csb/gameui.csb";

// The header while the detail card is open, and after it closes.
constexpr const char* kCardTitle = "详细信息";
constexpr const char* kCardBack = "返回";
constexpr const char* kBackText = "信息";

// Cards lie over the transcript and the panel, under the header (its back button closes them);
// toasts over the header, the outcome over everything.
enum Z {
    kZBack = -10,
    kZTranscript = 0,
    kZPanel = 10,
    kZFooter = 20,
    kZCard = 25,
    kZHeader = 30,
    kZOutcome = 300,
    kZWatcher = 1000
};

int parseCharId(const SceneArgs& args) {
    if (!args.empty()) {
        if (auto* text = std::get_if<std::string>(&args[0])) return std::atoi(text->c_str());
    }
    return sceneArgInt(args, 0, 1);
}

}  // namespace

GameScene::GameScene(GameContext& game, int charId, bool instantReplies,
                     std::unique_ptr<ConversationGuide> guide)
    : game_(game),
      charId_(charId),
      sex_(game.save().getRoleSex()),
      key_(sex_ + std::to_string(charId)),
      instant_(instantReplies),
      smsEnergy_(game.save(), game.clock()),
      guide_(guide ? std::move(guide) : std::make_unique<ConversationGuide>()) {
    const ContentTables* tables = game.content().tables();
    row_ = tables ? tables->character(key_) : nullptr;
    if (!row_) logLine("GameScene", "init", "没有角色 " + key_ + " 的资料");
    std::vector<int> times = row_ ? row_->result_times : std::vector<int>(10, 3);
    conversation_ = std::make_unique<Conversation>(
        Conversation::Deps{game.save(), game.app().notices(), game.content(), smsEnergy_}, sex_,
        charId, instantReplies, times);
    height_ = static_cast<float>(CONFIG_SCREEN_HEIGHT + game.app().offsetY());
    ensureSheets();
    buildFromLayouts();

    const bool finished = conversation_->isFinished();
    showCover(finished ? "2" : "3");
    showOptions();
    applyRemoveHide();
    header_->status().open();
    updateHeart();
    if (finished || conversation_->awaitingAnswer()) {
        panel_->keepCover();
    } else {
        hideCover();
        panel_->showSecondBack(false);
    }
}

GameScene::~GameScene() = default;

BuiltScene GameScene::build(GameContext& game, const SceneArgs& args,
                            const ConversationGuideFactory& guides) {
    const int id = parseCharId(args);
    const bool instant = sceneArgInt(args, 1, 0) != 0;
    auto scene = std::make_shared<GameScene>(game, id, instant, guides ? guides() : nullptr);
    return {scene, scene.get()};
}

void registerGameScene(GameContext& game, MyApp& app, ConversationGuideFactory guides) {
    app.registerScene("GameScene", [&game, guides](const SceneArgs& args) {
        return GameScene::build(game, args, guides);
    });
}

void GameScene::ensureSheets() {
    Engine* engine = game_.engine();
    if (!engine) return;
    SpriteFrameCache& frames = engine->spriteFrames();
    const std::pair<const char*, std::string> sheets[] = {
        {"i_frame2.png", "img/ui2.plist"},
        {"bg_impress.png", "img/ui3.plist"},
        {"fukisashi_u_l.png", "img/ui_" + sex_ + ".plist"},
    };
    for (const auto& [frame, plist] : sheets) {
        if (!frames.find(frame)) frames.addSpriteFrames(plist);
    }
}

// ---- building ---------------------------------------------------------------------------

// The fixed parts come from the layout files; each part keeps its own depth in the scene.
void GameScene::buildFromLayouts() {
    auto gameui = loadScreenLayout(kScreenLayout);
    gameui->fitToHeight(height_);
    setContentSize(gameui->getContentSize());
    takeFromLayout(*gameui, "background", kZBack);
    auto header = takeFromLayout(*gameui, "header", kZHeader);
    auto footer = takeFromLayout(*gameui, "footer", kZFooter);
    // The footer covers the closed panel's body; touches on it go nowhere.
    blockTouches(*footer);
    buildPanel();
    buildTranscript(footer->getContentSize().height + panel_->barHeight(), header->getPositionY());
    bindHeader(*header);
    buildOutcomeShow();
    buildAids();
}

std::shared_ptr<Node> GameScene::takeFromLayout(Node& layout, const std::string& name, int z) {
    auto node = bindNode<Node>(layout, name);
    node->removeFromParent();
    addChild(node, z);
    return node;
}

void GameScene::buildTranscript(float bottom, float top) {
    GameLayer::Deps deps{game_.save(), game_.clock(), game_.content(), row_, game_.engine()};
    gameLayer_ = GameLayer::create(deps, sex_, charId_, {getContentSize().width, top - bottom});
    gameLayer_->setName("transcript");
    gameLayer_->setPosition(0, bottom);
    transcriptY_ = bottom;
    // The detail card (opened from an avatar) is not part of this screen yet: the tap is ignored.
    // The character's avatar opens the detail card over the conversation.
    gameLayer_->setOnAvatarTap(
        [this] { openCard(std::make_shared<DetailLayer>(game_, *this, charId_, 0)); });
    addChild(gameLayer_, kZTranscript);

    // A touch released outside the panel while it is open closes it. This watcher is in front of
    // everything and never swallows, so the controls still get their touches.
    auto watcher = Node::create();
    watcher->setContentSize(getContentSize());
    auto listener = std::make_shared<TouchListener>();
    listener->swallow = false;
    listener->onBegan = [this](const Touch&) { return chooseSwitch_; };
    listener->onEnded = [this](const Touch& t) {
        Rect area = panel_->getWorldBoundingBox();
        if (chooseSwitch_ && !area.contains(t.location)) closePanel();
    };
    watcher->addTouchListener(listener);
    addChild(watcher, kZWatcher);
}

void GameScene::bindHeader(Node& header) {
    header_ = std::make_unique<ConversationHeader>(header, game_.save(), game_.clock());
    header_->onBack([this] { onBack(); });
    header_->setTitle(row_ ? row_->name : key_);
    onTouchDown(*bindNode<Node>(header, "heartBar"),
                [this] { header_->showImpressionToast(*this, height_, kToastZ); });
    StatusBar& status = header_->status();
    status.onSmsTap([this] { leaveTo({4, 3}, "slideInL", 0.5); });
    status.onDiamondTap([this] { leaveTo({4, 2}, "slideInL", 0.4); });
    status.sms().setOnCredit([this](const SmsEnergy::Tick& t) { onSmsCredited(t); });
}

void GameScene::buildOutcomeShow() {
    outcome_ = OutcomeShow::create(
        height_, [this](const std::string& path, bool always) { playSound(path, always); });
    addChild(outcome_, kZOutcome);
}

void GameScene::buildAids() {
    ConversationAids::Hooks hooks{
        .showDelivery = [this](const Conversation::Delivery& d) { showInstantDelivery(d); },
        .toDiamondShop =
            [this] {
                leaveTo({4, 2}, "slideInL", 0.3);
            }};
    aids_ = std::make_unique<ConversationAids>(
        ConversationAids::Parts{game_, *conversation_, *panel_, statusBar(), *this},
        std::move(hooks), height_, kToastZ);
}

// The aids' callbacks from the rewarded videos and the tutorial.
void GameScene::instantReplyFree() {
    aids_->instantReplyFree();
}

void GameScene::secondBackResult() {
    aids_->instantReplyVideoEnded();
}

void GameScene::removeBadResult() {
    aids_->removeWorst();
}

StatusBar& GameScene::statusBar() const {
    return header_->status();
}

// The panel's controls call the screen's rules; the aids carry their video mark when paid by video.
void GameScene::buildPanel() {
    OptionsPanel::Actions actions{
        .chooseBar = [this] { onChooseBar(); },
        .arrow = [this] { togglePanel(); },
        .help =
            [this] {
                if (chooseSwitch_) closePanel();
                guide_->helpRequested(*this);
            },
        .secondBack = [this] { aids_->onInstantReply(); },
        .option = [this](int button) { onOption(button); },
        .barEnabled = [this] { return !outcomeStarted_; },
        .secondBackEnabled = [this] { return !outcomeStarted_ && !aids_->busy(); }};
    const auto& data = game_.app().dm().data();
    panel_ = OptionsPanel::create(std::move(actions), instantReplyByVideo(data),
                                  removeWorstByVideo(data), sex_);
    addChild(panel_, kZPanel);
}

// ---- lifecycle -------------------------------------------------------------------------

void GameScene::onEnter() {
    Scene::onEnter();
    // Notices fall due on the game's one-second tick: polling on the frames the loop wakes for
    // keeps an idle conversation from drawing or waking 60 times a second.
    scheduleUpdateOnWake();
    guide_->entered(*this, game_.save().getGuideType());
}

void GameScene::onExit() {
    unscheduleUpdate();
    header_->status().stop();
    // The game may be gone already (a restart ends it before its screens); the stage is not.
    if (director()) director()->engine()->sound().stopAllEffects();
    Scene::onExit();
}

void GameScene::update(double dt) {
    (void)dt;
    const int before = game_.app().getTableSize();
    checkNotices();
    // One notice a poll: when one was taken the next may be ready too.
    if (game_.app().getTableSize() < before && director()) director()->requestFrame();
}

Vec2 GameScene::heartCentre() const {
    const Node* plate = findByName("heartBg");
    return plate ? plate->getWorldBoundingBox().center() : header_->heartWorld();
}

Vec2 GameScene::toggleBarCentre() const {
    // On the screen's middle line, at the bar's height (the middle of the screen without one).
    const Node* bar = findByName("chooseBar");
    const Size screen = getContentSize();
    return {screen.width / 2, bar ? bar->getWorldBoundingBox().center().y : screen.height / 2};
}

void GameScene::onBack() {
    if (card_) {
        closeCard();
        return;
    }
    leaveTo({1}, "slideInL", 0.3);
}

void GameScene::openCard(std::shared_ptr<Node> card) {
    closeCard();
    if (!card) return;
    addChild(card, kZCard);
    card_ = std::move(card);
    header_->setTitle(kCardTitle);
    header_->setBackText(kCardBack);
    TutorialSpot spot;
    spot.host = this;
    spot.charId = charId_;
    if (auto* detail = dynamic_cast<DetailLayer*>(card_.get())) spot.avatar = detail->picBtn();
    reachTutorial(TutorialMoment::DetailCardOpened, spot);
}

void GameScene::closeCard() {
    if (!card_) return;
    card_->removeFromParent();
    card_.reset();
    header_->setTitle(row_ ? row_->name : key_);
    header_->setBackText(kBackText);
}

bool GameScene::leaveTo(const SceneArgs& args, const std::string& transition, double seconds) {
    if (isEnterScene_) return false;
    isEnterScene_ = true;
    if (game_.app().enterScene("MainScene", args, transition, seconds)) return true;
    isEnterScene_ = false;  // not there yet: the player stays here and may try again
    return false;
}

}  // namespace hl
