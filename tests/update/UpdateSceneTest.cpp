// The update screen on a headless engine against a real heartline-server on 127.0.0.1: the
// queries, the confirm dialog, the progress of each module, and the one start of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GameContext.h"
#include "engine/core/Scheduler.h"
#include "engine/render/FrameCapture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "update/UpdateScene.h"
#include "update/UpdateServerFixture.h"

namespace hl {
namespace {

using test::readFileText;
namespace fs = std::filesystem;

// A test prepares the server's files, calls enter() once the server address is known, then moves
// time with step() and presses buttons with tap(). The scene reports back through starts, the
// labels and the bar samples.
class UpdateSceneTest : public ::testing::Test {
  protected:
    UpdateSceneTest() : files_(std::string(HEARTLINE_BINARY_DIR)) {
        // The sink captures this and appends to log, so it has to be taken out again before the
        // fixture goes away.
        previousSink_ = setLogSink([this](const std::string& line) { log.push_back(line); });
        const std::string bin = HEARTLINE_BINARY_DIR;
        files_.setDefaultRoot(bin);
        files_.addSearchPath(bin + "/");
        files_.addSearchPath(bin + "/res/");
        engine_ = std::make_unique<Engine>(files_, scheduler_);
        engine_->director().setWindowSize(640, 1136);
        // Inside the server fixture's root, whose destructor removes it along with the rest.
        dataDir = updates.root / "game";
        fs::create_directories(dataDir / "download");
    }
    ~UpdateSceneTest() override {
        // The order matters: the scene refers to the game context, and the context to the
        // scheduler and clock, so scenes go first, then the game, then the engine. The log sink is
        // restored last, as the lines logged on the way still go to this object.
        if (engine_) engine_->director().clearScenes();
        game.reset();
        engine_.reset();
        setLogSink(previousSink_);
    }

    // The game context on real desktop stores, and the update screen entered.
    void enter(const std::string& serverUrl) {
        // The public key belongs to the key pair that the fixture signs with, so modules made by
        // updates.sign() can be verified.
        nlohmann::json values{{"update_server_host", serverUrl},
                              {"update_public_key", updates.publicKey},
                              {"integrity_key", "k"}};
        Settings settings(values);
        GameContext::Config config;
        config.dataDir = dataDir.string();
        GameServices services = makeDesktopServices(config.dataDir, settings, clock_, nullptr);
        game = std::make_unique<GameContext>(config, settings, std::move(services), clock_,
                                             scheduler_);
        // Stored before the scene exists, so it finds these values as if an earlier run had saved
        // them.
        for (const auto& [key, value] : kvBefore)
            game->kv().set(key, value);
        auto s = std::make_shared<UpdateScene>(*game, [this] { ++starts; });
        // A plain pointer beside the director's shared ownership: it is valid until the scenes are
        // cleared, and whoever clears them before the test ends has to reset it.
        scene = s.get();
        engine_->director().present(s, {});
        step(1.0 / 60);
    }
    // Frames of 1/60 s covering `seconds` of virtual time; while a transfer runs, frames wait
    // for it in real time (as the headless driver does) without moving the clock.
    void step(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not
        // lose one: 0.1 s gives 6 frames, 5 s gives 300.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Waiting comes before the clock moves, so a slow transfer uses up no virtual time and
            // does not bring the fallback timer closer.
            waitForTransfers();
            clock_.advance(1.0 / 60);
            engine_->director().step(1.0 / 60);
            samples.push_back(scene->barPercent());
        }
    }
    void waitForTransfers() {
        // Real time, unlike clock_. The limit of 15 seconds keeps a stuck transfer from hanging
        // the test; the frames then go on and the test's own checks fail.
        auto begin = std::chrono::steady_clock::now();
        while (game->globals().backgroundJobs > 0 &&
               std::chrono::steady_clock::now() - begin < std::chrono::seconds(15)) {
            // A frame of length 0 lets the screen take in progress while its timers stand still.
            // The bar is sampled after it, which gives many values within one virtual frame.
            engine_->director().step(0);
            if (scene) samples.push_back(scene->barPercent());
            // One picture of the bar half-way through the first module.
            if (shootHalfWay && samples.back() > 35 && samples.back() < 65) {
                shoot("update_progress.png");
                shootHalfWay = false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Looks for a visible node, so a dialog that is merely hidden counts as gone.
    bool dialogShown() const { return engine_->director().findVisible("updateDialog") != nullptr; }
    // Returns false when no visible node has that name, which tests use to show that a button has
    // gone. Otherwise it touches the middle of the node's box: from 100 with a width of 80, that
    // is x = 140.
    bool tap(const std::string& name) {
        Node* n = engine_->director().findVisible(name);
        if (!n) return false;
        Rect r = n->getWorldBoundingBox();
        Vec2 c{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
        // Each tap gets a new touch id, and its end uses the same one.
        engine_->director().touchBegan(++touch_, c);
        engine_->director().touchEnded(touch_, c);
        // Runs a frame so that the effect can be checked on return. If the tap starts a transfer,
        // this frame or a later one also waits for it.
        step(1.0 / 60);
        return true;
    }
    // The current frame, drawn with the software renderer, into build/<preset>/screenshots/.
    void shoot(const std::string& file) {
        const std::string dir = std::string(HEARTLINE_BINARY_DIR) + "/screenshots/";
        FileUtils::createDirectory(dir);
        auto image = FrameCapture().capture(director());
        // Ends this helper alone: the calling test is marked as failed but goes on.
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(savePng(*image, dir + file)) << file;
    }
    // Searches the lines gathered since the fixture was built, so in a test that enters several
    // times a match may come from an earlier round.
    bool logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    test::UpdateServerFixture updates;
    fs::path dataDir;
    std::vector<std::pair<std::string, std::string>> kvBefore;
    std::unique_ptr<GameContext> game;
    UpdateScene* scene = nullptr;
    int starts = 0;
    bool shootHalfWay = false;
    std::vector<float> samples;
    std::vector<std::string> log;

    Director& director() { return engine_->director(); }

  private:
    FileUtils files_;
    Scheduler scheduler_;
    VirtualClock clock_{1797998400};
    std::unique_ptr<Engine> engine_;
    LogSink previousSink_;
    int touch_ = 0;
};

TEST_F(UpdateSceneTest, TwoModulesDownloadOneAfterTheOtherWithTheBarRestartingAtZero) {
    // Noise hardly compresses, so the package stays near 12000 bytes and its transfer lasts long
    // enough to be sampled.
    const std::string chat = test::noise(12000, 1);
    updates.sign("content", "1.0.1", {{"json/chat.json", chat}}, "res/json");
    updates.sign("layouts", "1.1.0", {{"csb/a.csb", test::noise(12000, 2)}}, "res/csb");
    updates.startServer(8000);  // slow enough to see the bar move
    enter(updates.server->url());
    EXPECT_EQ(scene->labelText(), "正在初始化...");
    step(0.1);
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(scene->updateList().size(), 2u);
    EXPECT_EQ(starts, 0);
    shoot("update_dialog.png");
    // Sampling and the picture are set up before the tap, because the tap runs a frame itself and
    // the download may already progress in it.
    samples.clear();
    shootHalfWay = true;
    ASSERT_TRUE(tap("updateOkBtn"));
    EXPECT_FALSE(dialogShown());
    // At most 600 frames, 10 virtual seconds, so a download that never finishes ends in a failed
    // check and not in an endless loop.
    for (int i = 0; i < 600 && scene->labelText() != "初始化成功"; ++i)
        step(1.0 / 60);
    step(0.1);
    EXPECT_EQ(scene->labelText(), "初始化成功");
    EXPECT_EQ(starts, 1);
    // The index counts from 0, so 2 is one past the last of the two modules.
    EXPECT_EQ(scene->curDownLoadIndex(), 2);
    // The bar rose for the first module, fell back to 0 for the second, and rose again.
    std::size_t peak = 0;
    // Walks up while the samples do not fall. With 0, 40, 90, 0, 60 it stops at index 2, and the
    // sample after it is the 0 of the second module.
    while (peak + 1 < samples.size() && samples[peak + 1] >= samples[peak])
        ++peak;
    // Without a fall, peak would be the last index and the read of peak + 1 below would run past
    // the end.
    ASSERT_LT(peak + 1, samples.size());
    EXPECT_GT(samples[peak], 50.f);
    EXPECT_EQ(samples[peak + 1], 0.f);
    EXPECT_GT(samples.back(), 50.f);
    // The module's local path res/json is joined with the file's path in the package,
    // json/chat.json, hence json twice.
    EXPECT_TRUE(readFileText(dataDir / "download" / "res" / "json" / "json" / "chat.json") == chat);
    EXPECT_EQ(readFileText(dataDir / "download" / "res" / "csb" / "csb" / "a.csb").size(), 12000u);
    // A missing entry is parsed as JSON null, whose size is 0, so the next line fails plainly
    // instead of the parser throwing.
    auto local = nlohmann::json::parse(game->kv().get("local_version_info").value_or("null"));
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[1]["version"], "1.1.0");
    EXPECT_EQ(game->kv().get("big_version"), "1");
    // Nothing starts the game a second time: not the fallback timer, not a late tap.
    step(6);
    EXPECT_EQ(starts, 1);
}

TEST_F(UpdateSceneTest, CancelStartsTheGameWithoutDownloadingAndASecondTapDoesNothing) {
    // Compared as text, 1.2.10 would come before 1.2.9, since '1' is less than '9'. The dialog
    // below appears just if the parts are compared as numbers.
    updates.sign("content", "1.2.10", {{"chat.json", "new"}}, "res/json");
    updates.startServer();
    // 1.2.10 is newer than 1.2.9: it is offered.
    kvBefore = {
        {"local_version_info",
         R"([{"id": "content", "version": "1.2.9", "server_path": "packages/old.zip", "local_path": "res/json"}])"}};
    enter(updates.server->url());
    step(0.1);
    ASSERT_TRUE(dialogShown());
    Node* ok = director().findVisible("updateOkBtn");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(tap("updateCancelBtn"));
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(tap("updateOkBtn")) << "the dialog is gone";
    step(6);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(fs::exists(dataDir / "download" / "res" / "json" / "chat.json"));
    // Cancelling must not record the offered version as installed.
    EXPECT_EQ(game->kv().get("local_version_info").value_or("").find("1.2.10"), std::string::npos);
}

TEST_F(UpdateSceneTest, EveryAnswerThatOffersNothingStartsTheGameAtOnce) {
    struct Case {
        const char* why;
        bool check;
        int bigVersion;
        const char* version;
    };
    // The first two cases offer 1.0.1, which another test shows being offered, so the check flag
    // or the package number alone must stop it. The third changes just the module's version.
    for (const Case& c : {Case{"no check wanted", false, 1, "1.0.1"},
                          Case{"a newer whole package", true, 2, "1.0.1"},
                          Case{"a new module at the built-in version", true, 1, "1.0.0"}}) {
        // The old server is stopped and its files removed, so that no module or setting of the
        // case before is served again.
        updates.server.reset();
        fs::remove_all(updates.updates());
        updates.sign("content", c.version, {{"chat.json", "new"}}, "res/json");
        updates.setConfig(c.check, c.bigVersion);
        updates.startServer();
        starts = 0;
        enter(updates.server->url());
        // 12 frames are far below five seconds, so the start comes from the answer and not from
        // the fallback timer.
        step(0.2);
        EXPECT_EQ(starts, 1) << c.why;
        EXPECT_FALSE(dialogShown()) << c.why;
        // Scenes are cleared while their game context still exists, and the pointer is reset
        // because waitForTransfers() tests it before reading the bar.
        director().clearScenes();
        scene = nullptr;
        game.reset();
    }
    EXPECT_TRUE(logged("[UpdateScene:onRequestFinished]: please download whole package"));
}

TEST_F(UpdateSceneTest, WithoutAnAnswerTheFallbackTimerStartsTheGameAfterFiveSeconds) {
    updates.startServer();
    // Starting a server and stopping it yields an address whose port was just in use, so the
    // connection fails without a made-up port number.
    const std::string url = updates.server->url();
    updates.server->stop();  // nobody listens on that port any more
    enter(url);
    // enter() has already run one frame, so 301 have passed when nothing may have started yet, and
    // 313 when exactly one start must have happened.
    step(5.0);
    EXPECT_EQ(starts, 0);
    step(0.2);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(logged("[UpdateScene:performTimeOutStart]: timeout start!"));
    EXPECT_EQ(scene->labelText(), "正在初始化...");
}

}  // namespace
}  // namespace hl
