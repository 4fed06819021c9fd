#pragma once

#include <memory>
#include <string>

#include "app/rules/Discovery.h"
#include "engine/layout/Layout.h"
#include "engine/widgets/Button.h"

namespace hl {

class GameContext;
class Label;
class TalkItem;

// The introduction card of one character (layout "csb/detail2.csb"), a modal card over the
// screen that opened it: the half-body picture, name, sex, age and description, and one start
// button whose meaning is the card mode — re-date now for 20 diamonds while the failure
// countdown runs (the countdown "后重约" ticks and turns the card into the free re-date when it
// ends), re-date for free, unlock a sweep find for 100 diamonds, meet the shake find, or look
// only. Starting resets the character's conversation and enters it. The card removes itself.
// Node names: "roleIntro", "startBtn" ("startImage", "costText"), "closeBtn", "videoBtn",
// "countdownText", "offerPanel", "nameText", "aboutText", "pic"; the places
// "countdownAlonePlace" and "startImageCostPlace".
class RoleIntro : public Node {
  public:
    // `row`: the message-list row a failed character's card was opened from (may be null).
    RoleIntro(GameContext& game, int charId, std::shared_ptr<TalkItem> row,
              discovery::CardMode mode);

    // Makes the card and adds it to `host` above its other content.
    static std::shared_ptr<RoleIntro> open(GameContext& game, Node& host, int charId,
                                           std::shared_ptr<TalkItem> row, discovery::CardMode mode);

    void onExit() override;

    // The one-second tick of the re-date countdown (mode 1).
    void Countdown();
    // The shake tutorial's start: accepts the shake find and enters the conversation.
    void onShakeEvent();
    // The re-date tutorial's start: the fresh-date reset and the conversation.
    void onYueEvent();
    // The card's toast; with `toShop` the shop's diamonds page opens after it.
    void showBox(const std::string& text, bool toShop);

    [[nodiscard]] discovery::CardMode mode() const { return mode_; }
    [[nodiscard]] long long fialTime() const { return fialTime_; }
    [[nodiscard]] const char* typeName() const override { return "RoleIntro"; }

  private:
    void fill();
    void fillParticulars();
    void startCountdown();
    void showRemaining(long long remaining);
    void switchToFreeRedate();
    void onStartTap();
    void onVideoTap();
    void stopTimer();
    void enterConversation();
    void close();

    GameContext& game_;
    int charId_;
    std::weak_ptr<TalkItem> row_;
    discovery::CardMode mode_;
    std::string role_;
    long long failedCd_ = 0;  // seconds
    long long fialTime_ = 0;
    TimerKey timer_ = 0;
    std::shared_ptr<Layout> layout_;
    Button* start_ = nullptr;
    Node* startImage_ = nullptr;
    Node* costText_ = nullptr;
    Node* costIcon_ = nullptr;
    Label* countdown_ = nullptr;
    Node* offer_ = nullptr;
    float countdownAloneX_ = 0;
    float startPlainX_ = 0;
    float startCostX_ = 0;
};

}  // namespace hl
