#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Random.h"

namespace hl {

class Clock;

// The answer-quality particle effects, by quality: appear 1, appear 2, follow 1, follow 2, end.
struct ParticleSet {
    std::vector<std::string> good, medium, bad;
};

// The game's shared globals: created at start, before the application object, and alive for the
// process (a test builds them fresh with its game context).
struct GlobalState {
    int vedioResultType = 0;       // purpose of the rewarded video last requested (1 to 8)
    int vedioResultId = 0;         // character whose failure cooldown a type-7 video shortens
    bool vedioResultFlag = false;  // a cooldown reward arrived; the waiting screen consumes it
    std::string Cur_version = "0";
    std::string g_imei = "unknown";
    std::string g_version = "unknown";
    std::string g_channel = "ios_ios";
    bool first_login = true;  // the once-per-launch interstitial has not been shown yet
    int push_ad_counts = 0;   // main-screen entries since its last interstitial
    // Shake cooldown in minutes by shake count.
    std::array<int, 10> shake_interval{0, 10, 30, 60, 120, 180, 360, 540, 720, 0};
    bool notifyChangeData = false;  // a stored shake/sweep/failure time changed
    ParticleSet plistRes = defaultParticleFiles();
    ParticleSet plistData;  // the definitions the loading scene read from plistRes
    bool touchIntervalFlag = false;
    // Jobs the game started off the loop that are still running (the loading scene's image
    // decoding); while above 0 a headless frame does not move the virtual clock.
    int backgroundJobs = 0;

    // How toasts and message dialogs reach the screen; the engine installs them, tests capture.
    std::function<void(const std::string&)> showBoxFn;
    std::function<void(const std::string&)> showDialogFn;

    static ParticleSet defaultParticleFiles();

    // The shake cooldown in minutes for a shake count (the last value beyond the table).
    [[nodiscard]] int shakeIntervalFor(long long shakeCount) const;
};

// Days between two yymmddHH stamps, counted by calendar date at local noon (hours ignored).
[[nodiscard]] int compare(long long stampA, long long stampB);

// The daily liking roll: 1-40 → 50, 41-70 → 60, 71-84 → 40, 85-95 → 30, 96-100 → 20.
[[nodiscard]] int likingDegreeForRoll(int n);
[[nodiscard]] int setLikingDegreeByDate(const RandomInt& random);

}  // namespace hl
