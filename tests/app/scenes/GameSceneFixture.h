#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/LoadingScene.h"
#include "app/utils/SaveStore.h"
#include "engine/core/Scheduler.h"
#include "engine/headless/Gestures.h"
#include "engine/node/Scene.h"
#include "engine/render/FrameCapture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "items/ContentFixture.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioDevice.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/http/HttpClient.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/record/RecordStore.h"
#include "platform/shell/Shell.h"
#include "platform/window/Window.h"
#include "support/FailingStore.h"
#include "support/StoreViews.h"

namespace hl::test {

// Remembers every effect it was asked to play (full paths).
class RecordingAudio final : public AudioDevice {
  public:
    int playEffect(const std::string& path, bool) override {
        played.push_back(path);
        return static_cast<int>(played.size());
    }
    void stopEffect(int) override {}
    void stopAllEffects() override { ++stopAll; }
    [[nodiscard]] bool muted() const override { return false; }
    [[nodiscard]] int count(const std::string& part) const {
        int n = 0;
        for (const auto& p : played)
            n += p.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> played;
    int stopAll = 0;
};

// The real game screens on a headless engine: in-memory stores that survive restart(), a fake
// shell and analytics, a virtual clock moved with the frames, the packaged art of the build tree
// and the small content fixture of tests/app/items (every script: stage s has its 10-point option
// on button s % 3 + 1 and its -5 option one button before it).
class GameSceneBed {
  public:
    GameSceneBed() : files_(std::string(HEARTLINE_BINARY_DIR)) {
        previousSink_ = setLogSink([this](const std::string& line) { log.push_back(line); });
        const std::string bin = HEARTLINE_BINARY_DIR;
        files_.setDefaultRoot(bin);
        files_.addSearchPath(bin + "/");
        files_.addSearchPath(bin + "/res/");
        Engine::Devices devices;
        auto a = std::make_unique<RecordingAudio>();
        audio = a.get();
        devices.audio = std::move(a);
        engine_ = std::make_unique<Engine>(files_, scheduler, std::move(devices));
        engine_->director().setWindowSize(640, 1136);
    }
    ~GameSceneBed() {
        stop();
        engine_.reset();
        setLogSink(previousSink_);
        // A screen that binds a node its layout file lacks works on with a stand-in; in the
        // packaged files that is a fault (a name changed on one side only).
        for (const auto& line : log)
            EXPECT_EQ(line.find("[Layout:bind]"), std::string::npos) << line;
    }

    // Builds the game (the record is loaded, the scenes registered) without entering a scene.
    GameContext& start() {
        stop();
        content =
            realContent ? ContentTables::load(files_) : ContentTables::fromTexts(fixture.texts());
        GameServices services;
        services.kv = std::make_unique<KvView>(failing);
        services.records = std::make_unique<RecordView>(records);
        auto s = std::make_unique<FakeShell>();
        shell = s.get();
        services.shell = std::move(s);
        auto an = std::make_unique<FakeAnalytics>();
        an->params = onlineParams;
        analytics = an.get();
        services.analytics = std::move(an);
        services.content = content;
        if (realHttp) services.http = makeCurlHttpClient();
        GameContext::Config config;
        config.platform = platform;
        game = std::make_unique<GameContext>(config, Settings{settings}, std::move(services), clock,
                                             scheduler, random);
        game->setStage(&director());
        MyApp& app = game->createApp();
        connectScenes(*game, app, tutorial);
        return *game;
    }

    // Registers the shared sprite sheets as the loading screen does, and the interface sheet of
    // the `sex` cast unless it is empty.
    void loadSpriteSheets(const std::string& sex = "girl") {
        for (const auto& sheet : LoadingScene::spriteSheets())
            engine().spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        if (!sex.empty())
            engine().spriteFrames().addSpriteFrames("img/ui_" + sex + ".plist",
                                                    "img/ui_" + sex + ".png");
    }

    // Builds the game for a returning player (past the first login) of the `sex` cast.
    GameContext& startReturning(const std::string& sex = "girl") {
        start();
        save().setFirstLogin(false);
        save().setRoleSex(sex);
        return *game;
    }

    // Writes character 2's girl transcript as `stages` stages played on the second reply, each
    // answered with its closing line, all at 12:00, standing at `curIndex`.
    void playSecondRepliesOfCharacter2(int stages, int curIndex) {
        std::string process = "1", times = "12:00";
        for (int s = 0; s < stages; ++s) {
            process += "#" + std::to_string(4 * s + 2) + "#" + std::to_string(4 * s + 5);
            times += "#12:00#12:00";
        }
        save().setText("girlprocess2", process);
        save().setText("girltimeprocess2", times);
        save().setCurIndexByNPC("girl", "curIndex2", curIndex);
    }

    // Opens the conversation with character `id` and lets its slide-in finish.
    void open(int id, bool instant = false) {
        if (!game) start();
        game->app().enterScene("GameScene", {id, instant}, "slideInR", 0.2);
        run(0.25);
    }

    void stop() {
        if (!game) return;
        director().clearScenes();
        game->shutdown();
        game.reset();
    }

    // Closes the game in order and starts it again `secondsAway` later (stores stay).
    GameContext& restart(double secondsAway = 0) {
        stop();
        clock.advance(secondsAway);
        return start();
    }

    // Steps 60 fps frames covering `seconds`; the clock ends exactly `seconds` later.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        const double start = clock.now();
        for (int i = 0; i < frames; ++i) {
            clock.set(start + (i + 1) / 60.0);
            director().step(1.0 / 60);
        }
    }

    Node* find(const std::string& name) const { return director().findVisible(name); }
    Node* findAny(const std::string& name) const {
        Scene* scene = director().runningScene();
        return scene ? scene->findByName(name) : nullptr;
    }
    bool visible(const std::string& name) const { return find(name) != nullptr; }

    // Touches as the headless scripts play them (engine/headless/Gestures.h): the centre of the
    // visible node `name` down and up, then one frame.
    bool tap(const std::string& name) { return gestures().tapNode(name); }
    void tapAt(float x, float y) { gestures().tap({x, y}); }
    // Drags a finger from `from` to `to` over `seconds`, one move a frame, lifts it, one frame.
    void drag(Vec2 from, Vec2 to, double seconds) {
        gestures().drag(from, to, static_cast<int>(seconds * 60 + 0.5));
    }
    void press(const std::string& name, double seconds) {
        Node* n = find(name);
        ASSERT_NE(n, nullptr) << name;
        gestures().press(n->getWorldBoundingBox().center(), static_cast<int>(seconds * 60 + 0.5));
    }
    Gestures& gestures() {
        if (!gestures_)
            gestures_ = std::make_unique<Gestures>(director(), [this](int n) { run(n / 60.0); });
        return *gestures_;
    }

    // Steps zero-length frames until the game's HTTP requests have ended (real time, at most
    // `limitSeconds`), as the headless driver does: the virtual clock stands still meanwhile.
    bool waitForHttp(double limitSeconds = 10) {
        auto begin = std::chrono::steady_clock::now();
        while (game->globals().backgroundJobs > 0) {
            director().step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
            if (spent.count() > limitSeconds) return false;
        }
        return true;
    }

    // The running frame as build/<preset>/screenshots/FILE, for review.
    void screenshot(const std::string& file) {
        auto image = FrameCapture().capture(director());
        ASSERT_TRUE(image);
        const std::string dir = std::string(HEARTLINE_BINARY_DIR) + "/screenshots/";
        std::filesystem::create_directories(dir);
        (void)savePng(*image, dir + file);
    }

    [[nodiscard]] bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    SaveStore& save() { return game->save(); }
    MyApp& app() { return game->app(); }
    Director& director() const { return engine_->director(); }
    Engine& engine() { return *engine_; }

    SdlSystem sdl{true};
    VirtualClock clock{1797998400};  // 2026-12-23 12:00 in Asia/Shanghai
    Scheduler scheduler;
    MemoryKeyValueStore kv;
    FailingStore failing{kv};  // the game writes through this: tests turn failures on
    MemoryRecordStore records;
    ContentFixture fixture;
    std::shared_ptr<const ContentSource> content;
    bool realContent = false;  // the packaged tables of the build tree instead of the fixture
    std::map<std::string, std::string> onlineParams;
    nlohmann::json settings = nlohmann::json::object();  // the game's settings for start()
    bool realHttp = false;  // libcurl to a real server on 127.0.0.1 instead of no network
    Platform platform = Platform::Linux;  // as the game runs (--platform)
    bool tutorial = false;                // the tutorial's steps over the screens
    RandomInt random = deviceRandom();
    FakeShell* shell = nullptr;
    FakeAnalytics* analytics = nullptr;
    RecordingAudio* audio = nullptr;
    std::unique_ptr<GameContext> game;
    std::vector<std::string> log;

  private:
    FileUtils files_;
    std::unique_ptr<Engine> engine_;
    LogSink previousSink_;
    std::unique_ptr<Gestures> gestures_;
};

}  // namespace hl::test
