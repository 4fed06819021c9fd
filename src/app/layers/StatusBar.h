#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/rules/HubRules.h"
#include "engine/node/Sprite.h"

namespace hl {

class Label;
class SaveStore;
class SmsCounter;
class Clock;

// The player's counters as every screen with a header shows them: the SMS counter (node
// "smsBtn", see SmsCounter) and the diamond counter (a pill "diamondBtn" with the gem icon and the
// count "diamondText"; both pills are csb/counters.csb), with the diamond roll that counts the
// shown number up to the stored one a step a frame, and the flying gem of a diamond gain. The bar
// is a plain node at its own origin; the screen places the two counters with placeSms /
// placeDiamonds in the bar's space and gives them their actions.
//
// A new screen: create it with the store and the clock, add it to its header, place the counters,
// set onSmsTap / onDiamondTap, call open() when the screen is built, refresh() or gainFromStore()
// when the stored values changed elsewhere, and stop() in its exit handler.
class StatusBar : public Node {
  public:
    StatusBar(SaveStore& save, const Clock& clock);
    static std::shared_ptr<StatusBar> create(SaveStore& save, const Clock& clock);

    void placeSms(Vec2 centre);
    void placeDiamonds(Vec2 centre);
    // Short tap on the SMS counter (a long press shows its refill popup instead).
    void onSmsTap(std::function<void()> fn);
    // Release on the diamond counter; the pill grows to 1.05 while held.
    void onDiamondTap(std::function<void()> fn);

    // The screen was built: the SMS catch-up and refill tick, the stored diamonds shown.
    void open();
    // Leaving the screen: the refill tick and the roll stop.
    void stop();

    // Shows `count` diamonds now (a running roll is dropped).
    void showDiamonds(long long count);
    // Rolls the shown count from `from` to `to`, a step a frame; shown at once when no roll is
    // needed.
    void rollDiamonds(long long from, long long to);
    // Moves a running roll's target to `to`.
    void retargetRoll(long long to);

    // How a screen's gain gem looks and flies: added to `layer` at `start` (layer space), with
    // the "x<gain>" label; it pops up, waits `hold` seconds, shrinks onto the diamond counter
    // and fades, then `arrived` runs.
    struct GainFlight {
        std::string name;
        std::string textName;
        Vec2 start;
        int z = 0;
        float fontSize = 28;
        bool labelBeside = true;  // beside the gem's right edge; else under it
        double hold = 0.1;
        Vec2 target;  // the point of the diamond counter it flies to (pill space)
    };
    void flyGain(Node& layer, const GainFlight& flight, long long gain,
                 std::function<void()> arrived);

    [[nodiscard]] SmsCounter& sms() const { return *sms_; }
    [[nodiscard]] Node& diamondButton() const { return *diamondBtn_; }
    [[nodiscard]] long long diamondsShown() const { return shown_; }
    [[nodiscard]] std::string diamondText() const;
    [[nodiscard]] bool rolling() const { return roll_.running(); }
    [[nodiscard]] const DiamondRoll& roll() const { return roll_; }
    // The diamond counter's point `inPill` in world space (where gains fly to).
    [[nodiscard]] Vec2 diamondWorld(Vec2 inPill) const;
    [[nodiscard]] Vec2 diamondCentreWorld() const;
    // The diamond icon's centre in the pill, where a gain lands on the main screen.
    [[nodiscard]] Vec2 diamondIconPoint() const;

    [[nodiscard]] const char* typeName() const override { return "StatusBar"; }

  private:
    void buildDiamondCounter();
    void setDiamondText(long long value);
    void rollStep();

    SaveStore& save_;
    std::shared_ptr<SmsCounter> sms_;
    std::shared_ptr<Sprite> diamondBtn_;
    std::shared_ptr<Label> diamondText_;
    std::shared_ptr<Sprite> diamondIcon_;
    std::function<void()> diamondTap_;
    long long shown_ = 0;
    DiamondRoll roll_;
    TimerKey rollTimer_ = 0;
};

}  // namespace hl
