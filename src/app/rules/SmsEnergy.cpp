/*
 * Computes the energy count from a stored number and a stored start time instead of a live timer.
 * Opening a screen credits the elapsed periods in bulk, the tick credits them one by one, and
 * spending starts the clock. Each of these changes the count and clock inside one transaction, and
 * a full count carries no clock.
 */
#include "app/rules/SmsEnergy.h"

#include <cstdio>
#include <cstdlib>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"

namespace hl {

std::string formatDuration(long long seconds) {
    // Negative input reads as "00:00:00"; hours are not wrapped, so 360000 gives "100:00:00".
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

long long SmsEnergy::count() const {
    return save_.getSmsNums();
}

std::optional<long long> SmsEnergy::refillClock() const {
    std::string text = save_.getSmsSaveDate();
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // A damaged clock (not a number, before 1970 or beyond the game's range) counts as none.
    if (*end != '\0' || value < 0 || value > kMaxStoredNumber) return std::nullopt;
    return value;
}

void SmsEnergy::clearClock() {
    save_.setSmsSaveDate(std::string());
}
void SmsEnergy::setClock(long long epochSeconds) {
    save_.setSmsSaveDate(epochSeconds);
}

bool SmsEnergy::catchUp() {
    SaveStore::Transaction action(save_);  // the count and its clock move together
    auto started = refillClock();
    if (!started) return false;
    long long n = count();
    if (n >= kFull) {
        clearClock();
        return false;
    }
    const long long now = clock_.nowSeconds();
    if (now < *started) {
        // The device clock went back: nothing is credited and the period starts again from now.
        setClock(now);
        return true;
    }
    long long periods = (now - *started) / kPeriod;
    n += periods;
    if (n >= kFull) {
        save_.setSmsNums(kFull);
        clearClock();
        return false;
    }
    save_.setSmsNums(n);
    // Moves by whole periods, not to now, so the started period is kept: 1500 seconds credit 2 and
    // leave 300 counted.
    setClock(*started + periods * kPeriod);
    return true;
}

bool SmsEnergy::spendOneSms() {
    SaveStore::Transaction action(save_);
    long long n = count() - 1;
    bool running = refillClock().has_value();
    // A running clock is left alone so progress towards the next SMS survives. Spending from 60
    // leaves 59 and starts none.
    if (!running && n < kFull) {
        setClock(clock_.nowSeconds());
        running = true;
    }
    save_.setSmsNums(n);
    return running && n < kFull;
}

SmsEnergy::Tick SmsEnergy::refillTick() {
    SaveStore::Transaction action(save_);
    Tick tick;
    tick.count = count();
    auto started = refillClock();
    if (!started || tick.count >= kFull) {
        // The second test also clears a damaged stored text, which refillClock reports as no
        // clock.
        if (started || !save_.getSmsSaveDate().empty()) clearClock();
        return tick;
    }
    const long long now = clock_.nowSeconds();
    if (now < *started) {
        setClock(now);
        tick.keepRunning = true;
        return tick;
    }
    if (now - *started >= kPeriod) {
        // Must be read before the increment below.
        tick.creditedFromZero = tick.count == 0;
        tick.credited = true;
        ++tick.count;
        save_.setSmsNums(tick.count);
        if (tick.count >= kFull) {
            clearClock();
            return tick;
        }
        // Only one period is consumed, so a clock 1300 seconds behind is credited over two ticks.
        setClock(*started + kPeriod);
    }
    tick.keepRunning = true;
    return tick;
}

std::string SmsEnergy::counterText() const {
    return std::to_string(count()) + "/50";
}

SmsEnergy::RefillTimes SmsEnergy::refillTimes() const {
    long long n = count();
    auto started = refillClock();
    if (n >= kFull || !started) return {"已回满", "已回满"};
    long long next = kPeriod - (clock_.nowSeconds() - *started);
    if (next < 0) next = 0;
    if (next > kPeriod) next = kPeriod;
    // The SMS under way counts through next, hence the minus 1: at 47 with 200 seconds elapsed, 2
    // * 600 + 400 = 1600, "00:26:40".
    long long all = kPeriod * (kFull - n - 1) + next;
    return {formatDuration(all), formatDuration(next)};
}

}  // namespace hl
