#pragma once

#include <optional>
#include <string>

namespace hl {

class Clock;
class SaveStore;

// SMS are the game's energy: a reply costs one, and the count refills by one every 600 seconds
// up to 50 while a screen with the counter is shown, catching up on opening for the time that
// passed. The count and the refill clock live in the save store ("smsnums", "smssavedate"); this
// class holds nothing between calls, so two screens may share the store.
class SmsEnergy {
  public:
    static constexpr long long kFull = 50;
    static constexpr long long kPeriod = 600;

    SmsEnergy(SaveStore& save, const Clock& clock) : save_(save), clock_(clock) {}

    // On opening a screen: credits the whole periods since the refill clock. Returns whether the
    // refill timer must run.
    bool catchUp();

    // A reply was sent: one SMS less; starting the refill clock when it was not running. Returns
    // whether the refill timer must run.
    bool spendOneSms();

    struct Tick {
        long long count = 0;
        bool credited = false;          // one SMS was added this tick
        bool creditedFromZero = false;  // ... and the count had been 0
        bool keepRunning = false;       // the refill timer goes on
    };
    // The screen's one-second tick: rereads the store, credits at most one SMS.
    Tick refillTick();

    [[nodiscard]] long long count() const;
    // The refill clock; nullopt when no refill runs.
    [[nodiscard]] std::optional<long long> refillClock() const;
    // "49/50".
    [[nodiscard]] std::string counterText() const;

    // The refill-times popup's two values: all refilled, next SMS ("已回满" when full).
    struct RefillTimes {
        std::string all;
        std::string next;
    };
    [[nodiscard]] RefillTimes refillTimes() const;

  private:
    void clearClock();
    void setClock(long long epochSeconds);

    SaveStore& save_;
    const Clock& clock_;
};

// A duration as two-digit hours, minutes and seconds: 3725 → "01:02:05".
[[nodiscard]] std::string formatDuration(long long seconds);

}  // namespace hl
