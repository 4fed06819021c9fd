#pragma once

#include <functional>
#include <memory>

#include "app/rules/SmsEnergy.h"
#include "engine/node/Node.h"

namespace hl {

class Label;
class Sprite;

// The counter pills (SMS and diamonds) as the status bar and the conversation header show them.
inline constexpr const char* kCountersLayout = "csb/counters.csb";

// The SMS counter of the conversation screen and the main screen: a white pill with the envelope
// icon and "count/50" (node "smsBtn" with the label "smsText"), the one-second refill tick while
// the count refills, and the long-press popup "smsPopup" (layout "csb/smspopup.csb") with the
// time until all SMS and the next SMS are back ("smsPopupAll", "smsPopupNext"). The counter sits
// at its own origin (the pill's centre); the popup opens below it.
//
// Touch: down grows the pill to 1.05; held 0.5 s it shows the popup (rereading the store); the
// release shrinks it back and removes a shown popup. A release while no popup is up is a short
// tap (the screen's own action, e.g. the shop's SMS page); a cancel never is.
class SmsCounter : public Node {
  public:
    SmsCounter(SaveStore& save, const Clock& clock);
    static std::shared_ptr<SmsCounter> create(SaveStore& save, const Clock& clock);

    // The screen opens: the catch-up of the periods that passed, the count shown, the refill
    // tick started when the count refills.
    void open();
    // A reply was sent: one SMS less, shown; the refill tick starts when it was not running.
    void spendOne();
    // Rereads and shows the stored count (the count changed elsewhere); starts the tick if needed.
    void refresh();
    // Stops the refill tick (leaving the screen; the node leaving the scene stops it too).
    void stopRefill();

    [[nodiscard]] bool refillRunning() const { return tickTimer_ != 0; }
    [[nodiscard]] bool popupShown() const { return popup_ != nullptr; }
    [[nodiscard]] long long shownCount() const { return shown_; }
    [[nodiscard]] SmsEnergy& energy() { return energy_; }

    // A short tap (a release with no popup shown): the screen's own action.
    void setOnShortTap(std::function<void()> fn) { onShortTap_ = std::move(fn); }
    // After every tick that credited an SMS (the conversation screen lifts its no-SMS cover).
    void setOnCredit(std::function<void(const SmsEnergy::Tick&)> fn) { onCredit_ = std::move(fn); }

    // The refill tick itself (the timer calls it every second; tests may call it).
    void tick();

    [[nodiscard]] const char* typeName() const override { return "SmsCounter"; }

  private:
    void show(long long count);
    void startRefill();
    void pressDown();
    void pressUp(bool released);
    void showPopup();
    void removePopup();
    void refreshPopup();

    SmsEnergy energy_;
    long long shown_ = 0;
    std::shared_ptr<Node> button_;
    std::shared_ptr<Label> text_;
    std::shared_ptr<Node> popup_;
    std::shared_ptr<Label> popupAll_;
    std::shared_ptr<Label> popupNext_;
    TimerKey tickTimer_ = 0;
    TimerKey holdTimer_ = 0;
    bool pressed_ = false;
    std::function<void()> onShortTap_;
    std::function<void(const SmsEnergy::Tick&)> onCredit_;
};

}  // namespace hl
