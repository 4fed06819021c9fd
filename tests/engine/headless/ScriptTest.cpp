// The headless script: parsing, the failures that must exit 1 with the line number, and a run of
// the gallery that ends in a screenshot.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>

#include "engine/gallery/GalleryScene.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/headless/Script.h"
#include "engine/node/Label.h"
#include "engine/runtime/EngineApp.h"
#include "engine/runtime/GameHost.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// The message is compared whole, so a change of wording in the parser has to be made here too.
struct ParseError {
    const char* script;
    const char* message;
};

class BadScripts : public ::testing::TestWithParam<ParseError> {};

TEST_P(BadScripts, NameTheLine) {
    std::string error;
    EXPECT_FALSE(parseScript(GetParam().script, error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadScripts,
    ::testing::Values(
        ParseError{"# start\nwait 1\n\njump 3\n", "line 4: unknown command 'jump'"},
        ParseError{"tap\n", "line 1: wrong number of arguments for 'tap'"},
        ParseError{"wait soon\n", "line 1: 'soon' is not a number"},
        ParseError{"wait 1\ntap 10 y\n", "line 2: tap takes a node name or X Y"},
        ParseError{"video maybe\n", "line 1: video takes ok or fail"},
        ParseError{"wait nan\n", "line 1: 'nan' is not a number"},
        ParseError{"wait inf\n", "line 1: 'inf' is not a number"},
        ParseError{"skip 1e300\n", "line 1: '1e300' is not a number"},
        ParseError{"skip 0x10\n", "line 1: '0x10' is not a number"},
        ParseError{"skip 2000000000\n", "line 1: '2000000000' is not a number"},
        ParseError{"skip -60\n", "line 1: skip cannot move the clock back"},
        ParseError{"wait 1000000000\n", "line 1: more than a day of frames; use skip"},
        ParseError{"wait 1 0\n", "line 1: frames per second must be above 0 and at most 1000"},
        ParseError{"wait -1\n", "line 1: seconds cannot be negative"},
        ParseError{"wait-for talkItem1 1e9\n", "line 1: '1e9' is not a number"},
        ParseError{"press 1 2 100000\n", "line 1: more than a day of frames; use skip"}));

TEST(Script, TypeKeepsEverythingAfterTheOneSpaceAndKvTakesTheRestOfTheLine) {
    std::string error;
    // After `type` come three spaces: the first separates, the other two belong to the text.
    // `expect-kv` splits off the key and keeps the spaces inside the value; with no value it has a
    // single argument, which is how a script says that the key should be absent.
    auto s =
        parseScript("type   两个 空格\nexpect-kv role_name 小 明\nexpect-kv empty_key\n", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ((*s)[0].args, std::vector<std::string>{"  两个 空格"});
    EXPECT_EQ((*s)[1].args, (std::vector<std::string>{"role_name", "小 明"}));
    EXPECT_EQ((*s)[2].args, std::vector<std::string>{"empty_key"});
}

// Scripts share steps: an included file's commands take the include's place with its
// arguments for $1..$9; includes inside it are relative to its own folder; a loop, a missing file
// and a bad line inside are errors naming the include.
TEST(Script, IncludePutsAnotherScriptsStepsInPlace) {
    const auto dir = std::filesystem::temp_directory_path() / "hl-script-include";
    // The folder name is fixed, so whatever an earlier run left behind has to go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "steps");
    auto write = [&dir](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a script is loaded from it.
        std::ofstream(dir / name) << text;
    };
    // Arguments are filled in level by level: `2 0.5` turns `optionBtn$1` into `optionBtn2`, and
    // the `$2` handed to wait.txt becomes that file's own `$1`, giving `wait 0.5`.
    write("main.txt", "wait 1\ninclude steps/stage.txt 2 0.5\nexpect-visible done\n");
    write("steps/stage.txt", "# one stage\ntap optionBtn$1\ninclude wait.txt $2\n");
    write("steps/wait.txt", "wait $1\n");
    std::string error;
    auto s = loadScript((dir / "main.txt").string(), error);
    ASSERT_TRUE(s) << error;
    // wait, tap, wait and expect-visible. The include lines and the comment leave no command
    // behind.
    ASSERT_EQ(s->size(), 4u);
    EXPECT_EQ((*s)[1].name, "tap");
    EXPECT_EQ((*s)[1].args, std::vector<std::string>{"optionBtn2"});
    // `line` is the line in the outermost script, here that of the include, while `where` carries
    // the path down into the included files. A command written in the main script has an empty
    // `where`.
    EXPECT_EQ((*s)[1].line, 2);
    EXPECT_EQ((*s)[1].where, " (steps/stage.txt line 2)");
    EXPECT_EQ((*s)[2].args, std::vector<std::string>{"0.5"});
    EXPECT_EQ((*s)[2].where, " (steps/stage.txt line 3 (wait.txt line 1))");
    EXPECT_EQ((*s)[3].line, 3);
    EXPECT_EQ((*s)[3].where, "");

    // The messages run from the outermost include inward, each level adding its file and line. A
    // file that includes itself has to be caught by name, or loading would not end.
    const std::pair<const char*, const char*> bad[] = {
        {"include steps/loop.txt\n", "line 1: steps/loop.txt: line 1: loop.txt includes itself"},
        {"wait 1\ninclude steps/none.txt\n", "line 2: cannot read steps/none.txt"},
        {"include steps/broken.txt\n", "line 1: steps/broken.txt: line 2: unknown command 'jump'"},
    };
    write("steps/loop.txt", "include loop.txt\n");
    write("steps/broken.txt", "wait 1\njump\n");
    // `error` is reused for every case, so a failing load must replace the old text rather than
    // add to it.
    for (const auto& [text, message] : bad) {
        write("bad.txt", text);
        EXPECT_FALSE(loadScript((dir / "bad.txt").string(), error)) << text;
        EXPECT_EQ(error, message);
    }
    // The top script has no including line to name, and its path depends on the machine, so just
    // part of the message is checked.
    EXPECT_FALSE(loadScript((dir / "absent.txt").string(), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A host that shows one scene with a button that switches to a second scene.
class ButtonHost final : public GameHost {
  public:
    // Runs again on `restart`, so it builds a fresh scene each time and keeps nothing from the
    // last one. The handlers hold `stage` by reference, so the stage has to outlive the scenes
    // shown on it.
    void launch(SceneStage& stage, Scheduler&) override {
        ++launches;
        auto scene = Scene::create();
        auto button = Label::create("开始", 30);
        button->setName("startBtn");
        button->setPosition(320, 300);
        auto l = std::make_shared<TouchListener>();
        // The listener belongs to the button, so capturing the shared pointer would make the
        // button keep itself alive. The raw pointer is valid as long as the button can be touched.
        Node* b = button.get();
        l->onBegan = [b](const Touch& t) { return b->hitTest(t.location); };
        l->onEnded = [&stage](const Touch&) {
            auto next = Scene::create();
            auto done = Label::create("欢迎回来", 30);
            done->setName("welcome");
            next->addChild(done);
            // The new scene comes in through a 0.3 s fade, so a script should use `wait-for
            // welcome` rather than expect it at once.
            stage.present(next, {"fade", 0.3});
        };
        button->addTouchListener(l);
        scene->addChild(button);
        stage.present(scene, {});
    }
    void shutdown() override { ++shutdowns; }
    // One key has a value and every other is absent, which gives `expect-kv` both outcomes to
    // test.
    std::optional<std::string> savedValue(const std::string& key) override {
        if (key == "smsnums") return "50";
        return std::nullopt;
    }
    void videoResult(bool ok) override { videos.push_back(ok); }
    void shake() override { ++shakes; }

    int launches = 0, shutdowns = 0, shakes = 0;
    std::vector<bool> videos;
};

// Parses the text, launches the host on the bed's director and then lets the driver run the
// commands on the virtual clock. Returns the driver's exit code, or -1 when the text doesn't
// parse, which can't be mistaken for the 0 and 1 that the tests expect.
int runScript(EngineTestBed& bed, GameHost& host, const std::string& text) {
    std::string error;
    auto script = parseScript(text, error);
    EXPECT_TRUE(script) << error;
    // EXPECT_TRUE records the failure but goes on, so this return is what prevents the dereference
    // below.
    if (!script) return -1;
    host.launch(bed.director(), bed.scheduler);
    HeadlessDriver driver(bed.engine(), host, bed.clock);
    return driver.run(*script);
}

TEST(Script, DrivesTheGameThroughTapsWaitsAndExpectations) {
    EngineTestBed bed;
    ButtonHost host;
    const double start = bed.clock.now();
    int rc = runScript(bed, host,
                       "expect-visible startBtn\n"
                       "tap startBtn\n"
                       "wait-for welcome 1\n"
                       "expect-text 欢迎\n"
                       "expect-hidden startBtn\n"
                       "expect-kv smsnums 50\n"
                       "expect-kv missing\n"
                       "video ok\n"
                       "shake\n"
                       "skip 3600\n"
                       "restart\n"
                       "expect-visible startBtn\n");
    EXPECT_EQ(rc, 0);
    // One launch comes from runScript and one from `restart`, which also accounts for the single
    // shutdown.
    EXPECT_EQ(host.launches, 2);
    EXPECT_EQ(host.shutdowns, 1);
    EXPECT_EQ(host.shakes, 1);
    EXPECT_EQ(host.videos, std::vector<bool>{true});
    // `skip 3600` moves the clock by its full hour. Less than one second is left for everything
    // else, so `wait-for welcome 1` has to return as soon as the label shows instead of using up
    // its limit.
    EXPECT_GT(bed.clock.now() - start, 3600);
    EXPECT_LT(bed.clock.now() - start, 3601);
}

// A host that records what reaches it of a shake and of set-kv; a phone or a desktop.
class ShakeHost final : public GameHost {
  public:
    // `bySensor` picks the role: true is the phone, which has no shake button, and false the
    // desktop, which has one.
    explicit ShakeHost(bool bySensor) : bySensor_(bySensor) {}
    void launch(SceneStage& stage, Scheduler&) override {
        auto scene = Scene::create();
        if (!bySensor_) {
            auto button = Label::create("摇一摇", 30);
            button->setName("shakeBtn");
            button->setPosition(320, 200);
            auto l = std::make_shared<TouchListener>();
            Node* b = button.get();
            l->onBegan = [b](const Touch& t) { return b->hitTest(t.location); };
            l->onEnded = [this](const Touch&) { ++buttonTaps; };
            button->addTouchListener(l);
            scene->addChild(button);
        }
        // Registered in both roles, so the desktop test can prove that no sample arrives there.
        // `clock` is read on each sample and must be set before the script runs.
        stage.setAccelerometerListener([this](double x, double y, double z) {
            samples.push_back(x + y + z);
            times.push_back(clock->now());
        });
        stage.present(scene, {});
    }
    void shutdown() override {}
    std::optional<std::string> savedValue(const std::string& key) override {
        auto it = kv.find(key);
        return it == kv.end() ? std::nullopt : std::optional(it->second);
    }
    // Stores into the same map that savedValue() reads, so a `set-kv` can be checked by an
    // `expect-kv` further down the script.
    bool setSavedValue(const std::string& key, const std::string& value) override {
        kv[key] = value;
        return true;
    }
    void videoResult(bool) override {}
    void shake() override { ++shakes; }
    // Tells the driver how a `shake` line should arrive: as accelerometer samples when true, as a
    // tap on the button when false.
    [[nodiscard]] bool shakesBySensor() const override { return bySensor_; }

    const VirtualClock* clock = nullptr;
    int shakes = 0, buttonTaps = 0;
    std::vector<double> samples, times;
    std::map<std::string, std::string> kv;

  private:
    bool bySensor_;
};

TEST(Script, ShakeSendsSamplesPastTheGateOnPhonesAndTapsTheButtonOnTheDesktop) {
    EngineTestBed phoneBed;
    ShakeHost phone(true);
    phone.clock = &phoneBed.clock;
    EXPECT_EQ(runScript(phoneBed, phone, "shake\nset-kv guidetype 17\nexpect-kv guidetype 17\n"),
              0);
    ASSERT_EQ(phone.samples.size(), 3u);
    // The jolt is more than 0.1 s after the resting sample and crosses 1200 by far.
    EXPECT_GT(phone.times[1] - phone.times[0], 0.1);
    // The change of x + y + z per second, times 100. A jump of 3 within 0.2 s would give 1500 and
    // pass; the same jump spread over 0.3 s would give 1000 and not.
    EXPECT_GT((phone.samples[1] - phone.samples[0]) / (phone.times[1] - phone.times[0]) * 100,
              1200);
    // The samples stand in for the direct call, so the phone must not be told of the same shake
    // twice.
    EXPECT_EQ(phone.shakes, 0);

    EngineTestBed deskBed;
    ShakeHost desk(false);
    desk.clock = &deskBed.clock;
    EXPECT_EQ(runScript(deskBed, desk, "shake\n"), 0);
    EXPECT_EQ(desk.buttonTaps, 1);
    EXPECT_TRUE(desk.samples.empty());
}

// `line` may be just a piece of the console line: the first case spells out the prefix, the others
// begin at the line number.
struct Failure {
    const char* script;
    const char* line;
};

class FailingLines : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingLines, ExitOneNamingTheLine) {
    EngineTestBed bed;
    ButtonHost host;
    // These scripts are well formed and fail while running. A parsing mistake in one of them would
    // return -1, so it couldn't pass for the expected failure.
    EXPECT_EQ(runScript(bed, host, GetParam().script), 1);
    EXPECT_TRUE(bed.logged(GetParam().line)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FailingLines,
    ::testing::Values(
        Failure{"wait 1\ntap closeBtn\n",
                "[Headless:script]: line 2: no visible node named 'closeBtn'"},
        Failure{"expect-visible welcome\n", "line 1: expected 'welcome' to be visible"},
        Failure{"wait 0.1\nwait-for welcome 0.5\n",
                "line 2: 'welcome' did not become visible within 0.5 s"},
        Failure{"expect-kv smsnums 49\n", "line 1: expected smsnums = '49', found '50'"},
        Failure{"type 你好\n", "line 1: no text field has the focus"},
        Failure{"expect-text 再见\n", "line 1: no visible text '再见'"}));

TEST(Script, WaitMovesTheClockByExactlyItsTime) {
    EngineTestBed bed;
    ButtonHost host;
    const double start = bed.clock.now();
    // 2.5 s plus 1 s, the second part at its own 30 frames per second. EXPECT_DOUBLE_EQ allows a
    // few units in the last place, so rounding errors must not build up over the many frames.
    EXPECT_EQ(runScript(bed, host, "wait 2.5\nwait 1 30\n"), 0);
    EXPECT_DOUBLE_EQ(bed.clock.now() - start, 3.5);
}

TEST(Gallery, HeadlessRunWritesANonBlankScreenshotAndADump) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("hl-gallery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "gallery.txt";
    // The screenshot and dump are written to absolute paths in the same folder, so they can be
    // read back whatever the working directory is.
    std::ofstream(script) << "wait 0.5\nscreenshot " << (dir / "gallery.png").string() << "\ndump "
                          << (dir / "tree.json").string() << "\nexpect-text 控件展示\n";
    EngineOptions options;
    options.headless = true;
    options.gallery = true;
    options.script = script.string();
    options.resDir = dir.string();
    FileUtils files(dir.string());
    files.setDefaultRoot(dir.string());
    files.addSearchPath(dir.string());
    VirtualClock clock(0);
    // runEngine needs a host, but with `gallery` set the gallery is what gets shown: the script's
    // expect-text looks for a text that this host doesn't have.
    ButtonHost unused;
    ASSERT_EQ(runEngine(options, unused, clock, files), 0);

    std::string error;
    auto shot = loadImageFile((dir / "gallery.png").string(), &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 1136);
    std::set<std::uint32_t> colours;
    // Every seventh pixel both ways is sampled. A blank picture would give one colour, far from
    // the 50 that must be exceeded.
    for (int y = 0; y < shot->height; y += 7) {
        for (int x = 0; x < shot->width; x += 7) {
            const std::uint8_t* p = shot->at(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 50u) << "the screenshot looks blank";
    auto tree = FileUtils::readFile((dir / "tree.json").string());
    ASSERT_TRUE(tree);
    // Matches the raw text, so it depends on the dump putting one space after the colon.
    EXPECT_NE(tree->find("\"name\": \"paragraph\""), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl
