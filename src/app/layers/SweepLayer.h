#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/rules/Discovery.h"
#include "engine/layout/Layout.h"
#include "engine/widgets/Button.h"

namespace hl {

class GameContext;
class Label;
class MainScene;

// The scan-nearby screen (layout "csb/sweeplayer.csb"), a sub-screen of the main screen: a radar
// turns six times in 12 s and reveals up to three of the characters 11 to 18 not yet unlocked,
// each a button that opens the introduction card in unlock mode. From the first reveal the next
// scan waits two hours (20 diamonds start one at once, a video takes an hour off); a countdown
// that ends while the screen is open scans again by itself.
// Node names: "radar", "radarBg", "slot1".."slot5", "find1".."find3", "countdownText",
// "rescanBtn" ("rescanText", "videoBtn"), "emptyText".
class SweepLayer : public Node {
  public:
    SweepLayer(GameContext& game, MainScene& main);

    void onExit() override;

    // Runs a scan (nothing when finds are stored; "附近没人咯！" for an empty pool).
    void saosaosao();
    // Reveals find number `i` (1-based) after its delay, then the next.
    void show(std::size_t i);
    // The one-second tick of the cooldown.
    void Countdown();

    [[nodiscard]] bool scanning() const { return scanning_; }
    [[nodiscard]] const std::vector<int>& finds() const { return finds_; }
    [[nodiscard]] const char* typeName() const override { return "SweepLayer"; }

  private:
    void applyVideoOffer();
    void openCooldown();
    void showCountdown();
    void endRadar();
    void addFindButton(std::size_t slot, int id, bool animated);
    void removeFindButtons();
    void onRescanTap();
    void stopTimer();
    void stopSound();

    GameContext& game_;
    MainScene& main_;
    std::string role_;
    long long sweepDate_ = 0;
    std::vector<int> finds_;
    bool scanning_ = false;
    bool rescanBusy_ = false;
    int soundId_ = 0;
    TimerKey timer_ = 0;
    std::shared_ptr<Layout> layout_;
    Node* radar_ = nullptr;
    Label* countdown_ = nullptr;
    Button* rescan_ = nullptr;
    std::vector<std::shared_ptr<Node>> findButtons_;
};

}  // namespace hl
