/*
 * Builds the conversation screen and wires its parts together; the rules and most of the behaviour
 * live in those parts. The constructor creates the conversation, loads sprite sheets, builds the
 * parts in a fixed order and lastly lets the replies restore the stored state. Afterwards taps go
 * from the panel to the options, replies and aids, and update() polls for arrivals. The parts
 * reach one another through callbacks that look up this scene's members when they run. Every exit
 * to the main screen goes through leaveTo(), whose flag lets one leave happen at a time.
 */
#include "app/scenes/GameScene.h"

#include <cstdlib>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/items/ContentTables.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/DetailLayer.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/ReplyAids.h"
#include "app/scenes/ConversationAids.h"
#include "app/scenes/ConversationArrivals.h"
#include "app/scenes/ConversationCard.h"
#include "app/scenes/ConversationOptions.h"
#include "app/scenes/ConversationOutcome.h"
#include "app/scenes/ConversationReplies.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// The header, footer and background; the options panel is csb/chooseui.csb (OptionsPanel).
constexpr const char* kScreenLayout = "csb/gameui.csb";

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
    // The watcher for outside touches lies above everything else, so cards and the outcome do not
    // hide touches from it. It swallows none, and they still reach what is below.
    kZWatcher = 1000
};

int parseCharId(const SceneArgs& args) {
    if (!args.empty()) {
        // The id may come as text or as a number: "3" and 3 both give character 3, and no
        // arguments give character 1.
        if (auto* text = std::get_if<std::string>(&args[0])) return std::atoi(text->c_str());
    }
    return sceneArgInt(args, 0, 1);
}

}  // namespace

// The key joins sex and id, as in "girl3". It is built from sex_, so sex_ must be declared before
// key_ in the class: members are initialised in declaration order. A null guide is replaced by the
// default one that does nothing, so the rest of the code calls guide_ without a test.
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
    // Without a character row the conversation still gets ten result times, each 3, so it can be
    // created and run.
    std::vector<int> times = row_ ? row_->result_times : std::vector<int>(10, 3);
    conversation_ = std::make_unique<Conversation>(
        Conversation::Deps{game.save(), game.app().notices(), game.content(), smsEnergy_}, sex_,
        charId, instantReplies, times);
    height_ = static_cast<float>(CONFIG_SCREEN_HEIGHT + game.app().offsetY());
    // The sheets come before the layouts, so the frames are in the cache when the parts are built.
    ensureSheets();
    buildFromLayouts();
    // Has to be last: it works on the panel, the options and the header, which the line above
    // creates.
    replies_->resume();
}

GameScene::~GameScene() = default;

BuiltScene GameScene::build(GameContext& game, const SceneArgs& args,
                            const ConversationGuideFactory& guides) {
    const int id = parseCharId(args);
    // The second argument is a switch: any number but 0 turns instant replies on, and leaving it
    // out means off.
    const bool instant = sceneArgInt(args, 1, 0) != 0;
    // Each scene gets a guide of its own from the factory. An empty factory passes nullptr, which
    // the constructor turns into the default guide.
    auto scene = std::make_shared<GameScene>(game, id, instant, guides ? guides() : nullptr);
    return {scene, scene.get()};
}

void registerGameScene(GameContext& game, MyApp& app, ConversationGuideFactory guides) {
    // The game is held by reference and must outlive the registration; the factory is copied.
    app.registerScene("GameScene", [&game, guides](const SceneArgs& args) {
        return GameScene::build(game, args, guides);
    });
}

// ---- building ----------------------------------------------------------------------------------

void GameScene::ensureSheets() {
    Engine* engine = game_.engine();
    if (!engine) return;
    SpriteFrameCache& frames = engine->spriteFrames();
    // One frame stands for its whole sheet: if it is already in the cache, the sheet was loaded
    // earlier and is not read again. The third sheet depends on the partner's sex, for example
    // img/ui_girl.plist.
    const std::pair<const char*, std::string> sheets[] = {
        {"i_frame2.png", "img/ui2.plist"},
        {"bg_impress.png", "img/ui3.plist"},
        {"fukisashi_u_l.png", "img/ui_" + sex_ + ".plist"},
    };
    for (const auto& [frame, plist] : sheets) {
        if (!frames.find(frame)) frames.addSpriteFrames(plist);
    }
}

// The fixed parts come from the layout files; each part keeps its own depth in the scene.
void GameScene::buildFromLayouts() {
    auto gameui = loadScreenLayout(kScreenLayout);
    // The layout is stretched before its parts are taken out, so they keep the positions that fit
    // this screen's height.
    gameui->fitToHeight(height_);
    setContentSize(gameui->getContentSize());
    takeFromLayout(*gameui, "background", kZBack);
    auto header = takeFromLayout(*gameui, "header", kZHeader);
    auto footer = takeFromLayout(*gameui, "footer", kZFooter);
    // The footer covers the closed panel's body; touches on it go nowhere.
    blockTouches(*footer);
    // The order of these calls matters. The transcript needs the panel's bar height, the outcome
    // and the aids need the header, and the arrivals and replies take references to the options,
    // which are made with the transcript.
    buildPanel();
    // The transcript fills the gap between the closed panel's bar and the header. With a footer of
    // 100, a bar of 60 and the header at 1000 it starts at 160 and is 840 high.
    buildTranscript(footer->getContentSize().height + panel_->barHeight(), header->getPositionY());
    bindHeader(*header);
    buildOutcomeShow();
    buildAids();
    buildArrivals();
    buildReplies();
}

std::shared_ptr<Node> GameScene::takeFromLayout(Node& layout, const std::string& name, int z) {
    auto node = bindNode<Node>(layout, name);
    // The local pointer keeps the node alive between leaving the layout and joining the scene.
    node->removeFromParent();
    addChild(node, z);
    return node;
}

// The panel's controls call the screen's rules; the aids carry their video mark when paid by video.
void GameScene::buildPanel() {
    // These callbacks name options_, aids_ and replies_, which do not exist yet. They look them up
    // when a control is used, so no control may fire before the build is complete.
    OptionsPanel::Actions actions{
        .chooseBar = [this] { onChooseBar(); },
        .arrow = [this] { options_->toggle(); },
        .help =
            [this] {
                // The open panel is closed first, so the help prompt appears over the screen in
                // its resting state.
                if (options_->isOpen()) options_->close();
                guide_->helpRequested(*this);
            },
        .secondBack = [this] { aids_->onInstantReply(); },
        .option = [this](int button) { replies_->choose(button); },
        .barEnabled = [this] { return !outcomeStarted(); },
        .secondBackEnabled = [this] { return !outcomeStarted() && !aids_->busy(); }};
    const auto& data = game_.app().dm().data();
    // The two flags are read once here, so a later change in the data does not reach a panel
    // already built.
    panel_ = OptionsPanel::create(std::move(actions), instantReplyByVideo(data),
                                  removeWorstByVideo(data), sex_);
    addChild(panel_, kZPanel);
}

void GameScene::buildTranscript(float bottom, float top) {
    GameLayer::Deps deps{game_.save(), game_.clock(), game_.content(), row_, game_.engine()};
    gameLayer_ = GameLayer::create(deps, sex_, charId_, {getContentSize().width, top - bottom});
    gameLayer_->setName("transcript");
    gameLayer_->setPosition(0, bottom);
    // The character's avatar opens the detail card over the conversation.
    gameLayer_->setOnAvatarTap(
        [this] { openCard(std::make_shared<DetailLayer>(game_, *this, charId_, 0)); });
    addChild(gameLayer_, kZTranscript);

    ConversationOptions::Hooks hooks{
        .opened = [this] { guide_->panelOpened(*this, game_.save().getGuideType()); },
        .locked = [this] { return outcomeStarted(); }};
    // `bottom` is the same height the transcript was just placed at, so closing the panel brings
    // it back exactly there.
    options_ = std::make_unique<ConversationOptions>(
        ConversationOptions::Parts{game_, *conversation_, *panel_, *gameLayer_, key_, charId_},
        std::move(hooks), bottom);
    // Added to the scene itself, so the watcher takes the whole screen's size and sees touches
    // anywhere on it.
    options_->closeOnTouchOutside(*this, kZWatcher);
}

void GameScene::bindHeader(Node& header) {
    header_ = std::make_unique<ConversationHeader>(header, game_.save(), game_.clock());
    header_->onBack([this] { onBack(); });
    header_->setTitle(title());
    onTouchDown(*bindNode<Node>(header, "heartBar"),
                [this] { header_->showImpressionToast(*this, height_, kToastZ); });
    StatusBar& status = header_->status();
    // Both counters lead to main screen page 4 and differ in the second argument: 3 from the SMS
    // counter, 2 from the diamonds.
    status.onSmsTap([this] { leaveTo({4, 3}, "slideInL", 0.5); });
    status.onDiamondTap([this] { leaveTo({4, 2}, "slideInL", 0.4); });
    // arrivals_ is created later in the build. It is looked up when a credit is reported, so the
    // SMS counter must not report one before buildArrivals() has run.
    status.sms().setOnCredit([this](const SmsEnergy::Tick& t) { arrivals_->onSmsCredited(t); });
    // The card holder keeps references to this scene and the header, so it is made once the header
    // exists.
    card_ = std::make_unique<ConversationCard>(*this, *header_, title(), kZCard,
                                               [this](Node& card) { cardOpened(card); });
}

void GameScene::buildOutcomeShow() {
    ConversationOutcome::Hooks hooks{
        .moodEnded = [this] { guide_->moodEffectEnded(*this, game_.save().getGuideType()); },
        .leave =
            [this](const SceneArgs& args, const std::string& transition, double seconds) {
                // Lowering the flag lets the outcome leave even if another leave has already
                // raised it; leaveTo() would otherwise refuse.
                isEnterScene_ = false;
                leaveTo(args, transition, seconds);
            }};
    outcome_ = std::make_unique<ConversationOutcome>(
        ConversationOutcome::Parts{game_, *conversation_, *header_, *this, row_, sex_, charId_},
        std::move(hooks), height_, kZOutcome);
}

void GameScene::buildAids() {
    ConversationAids::Hooks hooks{
        .showDelivery =
            [this](const Conversation::Delivery& d) { arrivals_->showInstantDelivery(d); },
        .toDiamondShop =
            [this] {
                leaveTo({4, 2}, "slideInL", 0.3);
            }};
    // statusBar() reads header_, so bindHeader() must have run by now.
    aids_ = std::make_unique<ConversationAids>(
        ConversationAids::Parts{game_, *conversation_, *panel_, statusBar(), *this},
        std::move(hooks), height_, kToastZ);
}

void GameScene::buildArrivals() {
    ConversationArrivals::Hooks hooks{
        .answerArrived = [this] { guide_->answerArrived(*this, game_.save().getGuideType()); },
        .outcomeStarted = [this] { return outcomeStarted(); }};
    // The arrivals write to the same panel, transcript and options as the replies, and take them
    // by reference. Those parts must therefore exist first and live as long.
    arrivals_ = std::make_unique<ConversationArrivals>(
        ConversationArrivals::Parts{game_, *conversation_, *panel_, *gameLayer_, *options_},
        std::move(hooks), key_, sex_);
}

void GameScene::buildReplies() {
    ConversationReplies::Hooks hooks{
        .chosen = [this] { guide_->optionChosen(*this, game_.save().getGuideType()); }};
    // The outcome is passed in as well, because a closing line sent by the replies starts it
    // directly.
    replies_ = std::make_unique<ConversationReplies>(
        ConversationReplies::Parts{game_, *conversation_, *panel_, *header_, *gameLayer_, *options_,
                                   *outcome_},
        std::move(hooks), instant_);
}

// The header's title: the character's name.
std::string GameScene::title() const {
    // Without a character row the key itself, such as "girl3", serves as the title.
    return row_ ? row_->name : key_;
}

// ---- lifecycle ---------------------------------------------------------------------------------

void GameScene::onEnter() {
    Scene::onEnter();
    // Notices fall due on the game's one-second tick: polling on the frames the loop wakes for
    // keeps an idle conversation from drawing or waking 60 times a second.
    scheduleUpdateOnWake();
    // The guide type is read at the moment of the call, here and in the other hooks, so the
    // tutorial gets the stored value of that moment and not the one from when the screen was
    // built.
    guide_->entered(*this, game_.save().getGuideType());
}

void GameScene::onExit() {
    // Polling and the status bar's own work stop before the base class takes the scene down, so
    // neither goes on for a screen that is no longer shown.
    unscheduleUpdate();
    header_->status().stop();
    // The game may be gone already (a restart ends it before its screens); the stage is not.
    if (director()) director()->engine()->sound().stopAllEffects();
    Scene::onExit();
}

void GameScene::update(double dt) {
    (void)dt;
    // One notice a poll: when one was taken the next may be ready too.
    if (arrivals_->poll() && director()) director()->requestFrame();
}

// ---- the player's controls ---------------------------------------------------------------------

// The bar opens the options; over open options it runs the remove aid, once.
void GameScene::onChooseBar() {
    if (!options_->isOpen()) {
        options_->open();
    } else if (conversation_->removeFlag()) {
        // The remove aid has been used already, so the bar simply closes the options.
        options_->close();
    } else {
        aids_->onRemoveAid();
    }
}

void GameScene::onBack() {
    // An open card takes the first tap on back; the next one leaves the screen.
    if (card_->layer()) {
        card_->close();
        return;
    }
    leaveTo({1}, "slideInL", 0.3);
}

// The detail card tells the tutorial where its avatar is.
void GameScene::cardOpened(Node& card) {
    TutorialSpot spot;
    spot.host = this;
    spot.charId = charId_;
    // A card of another type has no avatar to offer, and spot.avatar then keeps its initial value.
    if (auto* detail = dynamic_cast<DetailLayer*>(&card)) spot.avatar = detail->picBtn();
    reachTutorial(TutorialMoment::DetailCardOpened, spot);
}

// Returns true if the main screen was entered. The flag goes up before the call and stays up on
// success, so a second tap during the transition is refused.
bool GameScene::leaveTo(const SceneArgs& args, const std::string& transition, double seconds) {
    if (isEnterScene_) return false;
    isEnterScene_ = true;
    if (game_.app().enterScene("MainScene", args, transition, seconds)) return true;
    isEnterScene_ = false;  // not there yet: the player stays here and may try again
    return false;
}

// ---- what the tutorial, the rewarded videos and tests call -------------------------------------

void GameScene::openPanel() {
    options_->open();
}

void GameScene::closePanel() {
    options_->close();
}

bool GameScene::panelOpen() const {
    return options_->isOpen();
}

void GameScene::openCard(std::shared_ptr<Node> card) {
    card_->open(std::move(card));
}

void GameScene::closeCard() {
    card_->close();
}

Node* GameScene::cardLayer() const {
    return card_->layer();
}

void GameScene::instantReplyFree() {
    aids_->instantReplyFree();
}

void GameScene::secondBackResult() {
    aids_->instantReplyVideoEnded();
}

void GameScene::removeBadResult() {
    // Goes straight to removing the worst answer, whereas a tap on the bar goes through
    // onRemoveAid().
    aids_->removeWorst();
}

void GameScene::relaodSmsAndDiaUI() {
    outcome_->reloadCounters();
}

Vec2 GameScene::heartCentre() const {
    // The plate behind the heart gives the centre when it is found by name; otherwise the header's
    // own heart position is used.
    const Node* plate = findByName("heartBg");
    return plate ? plate->getWorldBoundingBox().center() : header_->heartWorld();
}

Vec2 GameScene::toggleBarCentre() const {
    // On the screen's middle line, at the bar's height (the middle of the screen without one).
    const Node* bar = findByName("chooseBar");
    const Size screen = getContentSize();
    return {screen.width / 2, bar ? bar->getWorldBoundingBox().center().y : screen.height / 2};
}

bool GameScene::outcomeStarted() const {
    // The panel and the options hold callbacks that ask this, and they are built before outcome_.
    // Until it exists the answer is false.
    return outcome_ && outcome_->started();
}

const std::string& GameScene::coverSkin() const {
    return panel_->coverSkin();
}

long long GameScene::diamondsShown() const {
    // This is the number on the counter, which can lag behind the stored one while a gain is still
    // flying or rolling.
    return statusBar().diamondsShown();
}

bool GameScene::rolling() const {
    return statusBar().rolling();
}

StatusBar& GameScene::statusBar() const {
    return header_->status();
}

}  // namespace hl
