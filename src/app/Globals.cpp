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

long long localNoonOf(long long stamp) {
    std::string digits = std::to_string(stamp);
    if (digits.size() < 6) return 0;
    std::tm fields{};
    fields.tm_year = 2000 + std::stoi(digits.substr(0, 2)) - 1900;
    fields.tm_mon = std::stoi(digits.substr(2, 2)) - 1;
    fields.tm_mday = std::stoi(digits.substr(4, 2));
    fields.tm_hour = 12;
    return Clock::fromLocal(fields);
}

}  // namespace

int compare(long long stampA, long long stampB) {
    // Rounded: a daylight-saving change between the two dates must not cost a day.
    return static_cast<int>(std::lround((localNoonOf(stampA) - localNoonOf(stampB)) / 86400.0));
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
