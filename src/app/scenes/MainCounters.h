#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hl {

class GameContext;
class Node;
class SmsCounter;
class StatusBar;

// The main screen's counters: the SMS and diamond status bar in the header, the shop pages its
// taps open, and the diamond gain flying in after a reward with the counter's roll. `host` is the
// screen the gain flies over; the bar sits in `header` at its "smsPlace" and "diamondPlace".
class MainCounters {
  public:
    struct Shops {
        std::function<void()> sms;
        std::function<void()> diamonds;
    };
    MainCounters(GameContext& game, Node& host, Node& header, Shops shops, int popupZ);

    // Rereads the stored SMS and diamonds; a diamond gain flies in and the counter rolls to it.
    void reload();
    // A screen that spent diamonds shows the new stored count here.
    void setDiamonds(long long n);
    void stop();

    [[nodiscard]] long long diamonds() const { return diamonds_; }
    [[nodiscard]] StatusBar& bar() const { return *status_; }
    [[nodiscard]] SmsCounter& sms() const;
    [[nodiscard]] std::string diamondsText() const;
    [[nodiscard]] bool rolling() const;

  private:
    void onTap(const std::function<void()>& open);
    void showGain(long long gain);
    void startRoll();

    GameContext& game_;
    Node& host_;
    int popupZ_;
    long long diamonds_ = 0;
    bool busy_ = false;  // a counter tap is being handled
    std::shared_ptr<StatusBar> status_;
};

}  // namespace hl
