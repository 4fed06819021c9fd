#include "app/Globals.h"

#include <cmath>
#include <ctime>

#include "platform/clock/Clock.h"

namespace hl {

ParticleSet GlobalState::defaultParticleFiles() {
    auto set = [](const std::string& a, const std::string& b) {
        return std::vector<std::string>{
            "res/particle/Appear_" + a + "_1.plist", "res/particle/Appear_" + a + "_2.plist",
            "res/particle/Follow_" + a + "_1.plist", "res/particle/Follow_" + a + "_2.plist",
            "res/particle/End_" + b + ".plist"};
    };
    return {set("Good", "Good"), set("Medium", "Medium"), set("bad", "bad")};
}

int GlobalState::shakeIntervalFor(long long shakeCount) const {
    if (shakeCount < 0) return shake_interval.front();
    if (shakeCount >= static_cast<long long>(shake_interval.size())) return shake_interval.back();
    return shake_interval[static_cast<std::size_t>(shakeCount)];
}

namespace {

struct StampDate {
    int year = 0;  // two digits, 0..99, or past 99 once moved into the next century
    int month = 0;
    int day = 0;
};

// A yymmddHH stamp as a number: the leading zeros of years 2000-2009 and 2100-2109 are gone, so
// it is read from the right.
StampDate dateOf(long long stamp) {
    if (stamp < 0) return {};
    const long long days = stamp / 100;  // yymmdd
    return {static_cast<int>(days / 10000), static_cast<int>(days / 100 % 100),
            static_cast<int>(days % 100)};
}

long long localNoonOf(const StampDate& d) {
    std::tm fields{};
    fields.tm_year = 2000 + d.year - 1900;
    fields.tm_mon = d.month - 1;
    fields.tm_mday = d.day;
    fields.tm_hour = 12;
    return Clock::fromLocal(fields);
}

}  // namespace

int compare(long long stampA, long long stampB) {
    StampDate a = dateOf(stampA), b = dateOf(stampB);
    // Two-digit years: stamps compared are days apart, never half a century, so a year that is
    // far below the other is in the next century (99 then 00 is 2099 then 2100).
    if (a.year - b.year > 50) b.year += 100;
    if (b.year - a.year > 50) a.year += 100;
    // Rounded: a daylight-saving change between the two dates must not cost a day.
    return static_cast<int>(std::lround((localNoonOf(a) - localNoonOf(b)) / 86400.0));
}

int likingDegreeForRoll(int n) {
    if (n <= 40) return 50;
    if (n <= 70) return 60;
    if (n <= 84) return 40;
    if (n <= 95) return 30;
    return 20;
}

int setLikingDegreeByDate(const RandomInt& random) {
    return likingDegreeForRoll(random(1, 100));
}

}  // namespace hl
