#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/MyApp.h"
#include "app/SceneCallbacks.h"
#include "app/rules/Conversation.h"
#include "app/rules/HubRules.h"
#include "app/rules/SmsEnergy.h"
#include "app/scenes/ConversationGuide.h"
#include "engine/node/Scene.h"

namespace hl {

class GameContext;
class ConversationAids;
class ConversationArrivals;
class ConversationCard;
class ConversationHeader;
class GameLayer;
class OptionsPanel;
class ConversationOptions;
class ConversationOutcome;
class ConversationReplies;
class StatusBar;
struct CharacterRow;

// The conversation screen: one character's transcript, the options panel with its reply aids,
// the header with the impression heart and the SMS and diamond counters, the mood effect after
// each reply and the date's outcome with the success screen. Entered with (character number,
// instant replies). The rules live in Conversation, SmsEnergy, DateOutcome and ReplyAids; every
// change is written to the store before it is shown, so the screen may be left at any moment and
// a reopened screen resumes from the store. Node names: docs/nodes.md.
class GameScene final : public Scene, public SceneCallbacks {
  public:
    GameScene(GameContext& game, int charId, bool instantReplies,
              std::unique_ptr<ConversationGuide> guide);
    ~GameScene() override;

    // The scene factory: arguments (character number as a number or text, instant replies).
    static BuiltScene build(GameContext& game, const SceneArgs& args,
                            const ConversationGuideFactory& guides);

    void onEnter() override;
    void onExit() override;
    void update(double dt) override;

    // ---- SceneCallbacks (rewarded videos, rewards from elsewhere) ----------------------
    void secondBackResult() override;
    void removeBadResult() override;
    void relaodSmsAndDiaUI() override;

    // ---- what the tutorial and tests call --------------------------------------------
    void openPanel();
    void closePanel();
    // The card laid over the conversation (the detail card opened from an avatar): at most one,
    // a new one replaces it; the back button closes it instead of leaving the screen.
    void openCard(std::shared_ptr<Node> card);
    void closeCard();
    [[nodiscard]] Node* cardLayer() const;
    // The tutorial's free instant reply: no diamonds, the same toast.
    void instantReplyFree();
    // Tells the tutorial of a moment on this screen (the detail card entering it).
    void reachTutorial(TutorialMoment moment, const TutorialSpot& spot = {}) {
        guide_->reach(*this, moment, spot);
    }
    // Where the spotlight prompt's holes go: the impression heart and the panel's toggle bar.
    [[nodiscard]] Vec2 heartCentre() const;
    [[nodiscard]] Vec2 toggleBarCentre() const;
    [[nodiscard]] GameLayer& transcript() { return *gameLayer_; }
    [[nodiscard]] Conversation& conversation() { return *conversation_; }
    [[nodiscard]] bool panelOpen() const;
    [[nodiscard]] const std::string& coverSkin() const;
    [[nodiscard]] long long diamondsShown() const;
    [[nodiscard]] bool rolling() const;
    [[nodiscard]] StatusBar& statusBar() const;

    [[nodiscard]] const char* typeName() const override { return "GameScene"; }

  private:
    // building
    void buildFromLayouts();
    std::shared_ptr<Node> takeFromLayout(Node& layout, const std::string& name, int z);
    void buildTranscript(float bottom, float top);
    void bindHeader(Node& header);
    void buildPanel();
    void buildOutcomeShow();
    void buildAids();
    void buildArrivals();
    void buildReplies();
    void cardOpened(Node& card);
    [[nodiscard]] std::string title() const;
    void ensureSheets();

    void onChooseBar();
    bool leaveTo(const SceneArgs& args, const std::string& transition, double seconds);
    void onBack();

    [[nodiscard]] bool outcomeStarted() const;

    static constexpr int kToastZ = 200;  // toasts lie over the header

    GameContext& game_;
    int charId_;
    std::string sex_;
    std::string key_;
    const CharacterRow* row_ = nullptr;
    bool instant_;
    SmsEnergy smsEnergy_;
    std::unique_ptr<Conversation> conversation_;
    std::unique_ptr<ConversationGuide> guide_;
    float height_ = 1136;

    std::shared_ptr<GameLayer> gameLayer_;
    std::shared_ptr<OptionsPanel> panel_;
    std::unique_ptr<ConversationHeader> header_;
    std::unique_ptr<ConversationAids> aids_;
    std::unique_ptr<ConversationOptions> options_;
    std::unique_ptr<ConversationOutcome> outcome_;
    std::unique_ptr<ConversationArrivals> arrivals_;
    std::unique_ptr<ConversationReplies> replies_;
    std::unique_ptr<ConversationCard> card_;

    bool isEnterScene_ = false;
};

// Registers "GameScene" with the application object; `guides` makes the tutorial's overlays for
// each new screen (none: the chain's steps are not shown).
void registerGameScene(GameContext& game, MyApp& app, ConversationGuideFactory guides = {});

}  // namespace hl
