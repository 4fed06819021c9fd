#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentSource.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/record/RecordStore.h"
#include "platform/shell/Shell.h"
#include "support/FailingStore.h"
#include "support/StoreViews.h"

namespace hl::test {

// 2026-12-23 12:00:00 in Asia/Shanghai (the tests run with TZ=Asia/Shanghai).
inline constexpr double kNoonDec23 = 1797998400;

// A tiny script fixture: lines keyed by character key and line number.
class FixtureContent final : public ContentSource {
  public:
    std::map<std::string, std::map<int, std::vector<std::string>>> lines;
    std::map<std::string, std::vector<long long>> postDelays;

    std::optional<std::vector<std::string>> scriptLine(const std::string& key,
                                                       int line) const override {
        auto script = lines.find(key);
        if (script == lines.end()) return std::nullopt;
        auto it = script->second.find(line);
        if (it == script->second.end()) return std::nullopt;
        return it->second;
    }
    std::optional<long long> circlePostDelay(const std::string& key, int post) const override {
        auto it = postDelays.find(key);
        if (it == postDelays.end() || post < 1 || post > static_cast<int>(it->second.size())) {
            return std::nullopt;
        }
        return it->second[static_cast<std::size_t>(post - 1)];
    }
};

// A whole game context on in-memory stores, fake shell and analytics, a virtual clock and a
// scheduler the test steps. Stores survive restart() like files on disk do.
class TestGame {
  public:
    explicit TestGame(double now = kNoonDec23, Platform platform = Platform::Linux)
        : clock(now), platform_(platform) {
        content = std::make_shared<FixtureContent>();
    }
    ~TestGame() { stop(); }

    // Builds the context and the application object (the record is loaded).
    GameContext& start(double windowW = 640, double windowH = 1136) {
        stop();
        GameServices services;
        services.kv = std::make_unique<KvView>(failing);
        services.records = std::make_unique<RecordView>(records, &onRecordSaved);
        auto s = std::make_unique<FakeShell>();
        s->version = shellVersion;
        shell = s.get();
        services.shell = std::move(s);
        auto a = std::make_unique<FakeAnalytics>();
        a->params = onlineParams;
        analytics = a.get();
        services.analytics = std::move(a);
        services.content = content;
        if (realHttp) services.http = makeCurlHttpClient();
        GameContext::Config config;
        config.platform = platform_;
        config.windowWidth = windowW;
        config.windowHeight = windowH;
        game = std::make_unique<GameContext>(config, Settings{settings}, std::move(services), clock,
                                             scheduler,
                                             [this](int lo, int hi) { return roll(lo, hi); });
        game->createApp();
        return *game;
    }

    void stop() {
        if (game) game->shutdown();
        game.reset();
    }

    // Closes the game in order and starts it again after `secondsAway` (the stores stay).
    GameContext& restart(double secondsAway = 0) {
        stop();
        clock.advance(secondsAway);
        return start();
    }

    // Steps `seconds` of 60 fps frames, moving the clock with them.
    void run(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        const double start = clock.now();  // no drift: frame i ends at start + i/60 exactly
        for (int i = 0; i < frames; ++i) {
            clock.set(start + (i + 1) / 60.0);
            scheduler.update(1.0 / 60);
        }
    }

    // Steps zero-length frames until the game's HTTP requests have ended (real time, at most
    // `limitSeconds`); the virtual clock stands still meanwhile.
    bool waitForHttp(double limitSeconds = 10) {
        auto start = std::chrono::steady_clock::now();
        while (game->globals().backgroundJobs > 0) {
            scheduler.update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            if (spent.count() > limitSeconds) return false;
        }
        return true;
    }

    SaveStore& save() { return game->save(); }
    MyApp& app() { return game->app(); }
    DataManager& dm() { return game->app().dm(); }

    VirtualClock clock;
    Scheduler scheduler;
    MemoryKeyValueStore kv;
    FailingStore failing{kv};  // the game writes through this: tests turn failures on
    MemoryRecordStore records;
    std::function<void()> onRecordSaved;  // after each record write that reached `records`
    std::shared_ptr<FixtureContent> content;
    std::map<std::string, std::string> onlineParams;
    nlohmann::json settings = nlohmann::json::object();  // the game's settings for start()
    bool realHttp = false;  // libcurl to a real server on 127.0.0.1 instead of no network
    std::string shellVersion;
    std::vector<int> rolls;  // consumed in order by the random source; 1 when empty
    FakeShell* shell = nullptr;
    FakeAnalytics* analytics = nullptr;
    std::unique_ptr<GameContext> game;

  private:
    int roll(int lo, int hi) {
        if (rolls.empty()) return lo;
        int n = rolls.front();
        rolls.erase(rolls.begin());
        return std::clamp(n, lo, hi);
    }

    Platform platform_;
};

}  // namespace hl::test
