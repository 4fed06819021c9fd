// The skeleton player against a tiny figure written to the test's resource folder: timing of
// one-shot, looping and queued animations, the completion listener, time scale, mixing, keys,
// skins, and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/runtime/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// One bone "box" carrying one 40 x 40 square; regions "red" and "blue" in a 80 x 40 picture.
constexpr const char* kFigure = R"({
  "size": { "width": 100, "height": 100 },
  "bones": [ { "name": "root" }, { "name": "box", "parent": "root", "x": 0, "y": 50 } ],
  "slots": [ { "name": "box", "bone": "box", "attachment": "square" } ],
  "skins": { "default": { "box": { "square": { "region": "red" } } },
             "blue": { "box": { "square": { "region": "blue" } } } },
  "animations": {
    "idle": { "duration": 1.0, "bones": { "box": { "translate": [ { "time": 0, "x": 0, "y": 0 } ] } } },
    "jump": { "duration": 0.5,
      "bones": { "box": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 0, "y": 100 } ] } } },
    "high": { "duration": 1.0, "bones": { "box": { "translate": [ { "time": 0, "x": 0, "y": 100 } ] } } },
    "blink": { "duration": 1.0,
      "slots": { "box": { "attachment": [ { "time": 0.2, "name": "square" }, { "time": 0.5, "name": null } ],
                          "color": [ { "time": 0, "color": "ffffffff", "curve": "stepped" },
                                     { "time": 0.5, "color": "ffffff00" } ] } } }
  }
})";
// The two regions split the 80 x 40 picture at x 40, matching the halves that FigureFixture paints
// red and blue, and the image name has to match the file it saves beside the atlas.
constexpr const char* kAtlas =
    R"({ "image": "skeleton.png", "regions": { "red": { "x": 0, "y": 0, "w": 40, "h": 40 },
                                               "blue": { "x": 40, "y": 0, "w": 40, "h": 40 } } })";

// Replaces any text the file already held, which the broken-file cases rely on. The stream is a
// temporary, so it is flushed and closed at the end of the statement and the next line can load
// the file.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The bed comes first because the scene's initialiser calls it, and members are destroyed in
// reverse, so the engine and its folder outlast the other members. The completion listener keeps a
// pointer to the fixture, so a fixture must stay where it was built.
struct FigureFixture {
    EngineTestBed bed;
    std::shared_ptr<Scene> scene = bed.showEmpty();
    std::shared_ptr<SkeletonAnimation> figure;
    std::vector<std::string> completed;

    FigureFixture() {
        std::filesystem::create_directories(bed.resDir() + "/Ani/box");
        write(bed.resDir() + "/Ani/box/skeleton.json", kFigure);
        write(bed.resDir() + "/Ani/box/skeleton.atlas", kAtlas);
        Image png(80, 40);
        // Green is left unwritten, so the exact colours checked in SkinChoosesTheRegionDrawn
        // depend on a new Image starting with zero there.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 80; ++x) {
                std::uint8_t* p = png.at(x, y);
                p[0] = x < 40 ? 255 : 0;
                p[2] = x < 40 ? 0 : 255;
                p[3] = 255;
            }
        }
        savePng(png, bed.resDir() + "/Ani/box/skeleton.png");
        // The three files must be on disk by now, since creating the figure loads them. The
        // relative paths resolve through the bed's resource folder.
        figure = SkeletonAnimation::createWithJsonFile("Ani/box/skeleton.json",
                                                       "Ani/box/skeleton.atlas");
        figure->setPosition(200, 200);
        figure->setCompleteListener([this](const std::string& name) { completed.push_back(name); });
        scene->addChild(figure);
    }
    // The height is in the figure's own space: the setup pose gives 50 although the figure stands
    // at y 200. The bone must exist, as the result is dereferenced unchecked.
    float boxY() const { return figure->getBonePosition("box")->y; }
};

TEST(Skeleton, LoopingReportsEachLoopAndOneShotReportsOnceAndHolds) {
    FigureFixture f;
    ASSERT_TRUE(f.figure->isLoaded());
    f.figure->setAnimation("idle", true);
    // Loops end at 1.0 and 2.0 s, and the third is half done, hence two reports.
    f.bed.run(2.5);
    EXPECT_EQ(f.completed, (std::vector<std::string>{"idle", "idle"}));
    f.completed.clear();
    f.figure->setAnimation("jump", false);
    f.bed.run(0.25);
    EXPECT_NEAR(f.boxY(), 50 + 50, 0.01) << "halfway up (setup 50 + key 50)";
    f.bed.run(1);
    EXPECT_EQ(f.completed, (std::vector<std::string>{"jump"}));
    EXPECT_NEAR(f.boxY(), 150, 0.01) << "holds the last key";
}

TEST(Skeleton, AFigureThatCannotChangeOnScreenSleepsButKeepsItsTime) {
    FigureFixture f;
    Director& d = f.bed.director();
    DrawList list;
    auto settle = [&] {
        f.bed.frames(2);
        d.buildDrawList(list);
    };
    // "idle" holds one pose: no frame is due until its loop ends (the listener hears it).
    f.figure->setAnimation("idle", true);
    // The two frames stepped here use 2/60 s of the one-second loop, leaving about 0.97 s until
    // the next due time. Building the draw list afterwards settles the pending redraw, so a later
    // needsRedraw reports new changes.
    settle();
    EXPECT_GT(d.secondsUntilDue(), 0.9);
    f.bed.run(1);
    EXPECT_EQ(f.completed, (std::vector<std::string>{"idle"}));
    EXPECT_FALSE(d.needsRedraw());

    // Hidden mid-jump: nothing drawn, the loop wakes when the jump ends, and shown again the
    // figure stands where the jump ended.
    f.completed.clear();
    f.figure->setAnimation("jump", false);
    // Six frames here and two in settle put the jump 8/60 s in, so about 0.37 s of its 0.5 s
    // remain.
    f.bed.frames(6);
    f.figure->setVisible(false);
    settle();
    EXPECT_NEAR(d.secondsUntilDue(), 0.5 - 8 / 60.0, 0.01);
    // 18 more frames make 26, or 0.43 s, just short of the end; the 12 after that reach 0.63 s and
    // pass it.
    f.bed.run(0.3);
    EXPECT_FALSE(d.needsRedraw());
    EXPECT_TRUE(f.completed.empty());
    f.bed.run(0.2);
    EXPECT_EQ(f.completed, (std::vector<std::string>{"jump"}));
    // No frame is stepped between showing the figure and reading the bone, so the pose must be
    // current at once.
    f.figure->setVisible(true);
    EXPECT_NEAR(f.boxY(), 150, 0.01);
    EXPECT_TRUE(d.needsRedraw());

    // A finished one-shot asks for nothing at all.
    settle();
    EXPECT_TRUE(std::isinf(d.secondsUntilDue()));
}

TEST(Skeleton, QueuedAnimationFollowsTheCurrentOneAtItsEnd) {
    FigureFixture f;
    f.figure->setAnimation("jump", false);
    f.figure->addAnimation("idle", true);
    // The jump ends at 0.5 s: 0.4 s is still inside it, and 0.6 s is 0.1 s into "idle".
    f.bed.run(0.4);
    EXPECT_EQ(f.figure->getCurrentAnimation(), "jump");
    f.bed.run(0.2);
    EXPECT_EQ(f.figure->getCurrentAnimation(), "idle");
    EXPECT_EQ(f.completed, (std::vector<std::string>{"jump"}));

    // After a looping one: at the end of its current loop (0.9 s from now), plus the delay.
    f.figure->addAnimation("jump", false, 0.5);
    // The switch is due in 0.9 + 0.5 = 1.4 s, so the checks at 1.3 and 1.5 s fall on either side
    // of it.
    f.bed.run(1.3);
    EXPECT_EQ(f.figure->getCurrentAnimation(), "idle");
    f.bed.run(0.2);
    EXPECT_EQ(f.figure->getCurrentAnimation(), "jump");
    // setAnimation drops the queue.
    f.figure->addAnimation("high", true);
    f.figure->setAnimation("idle", true);
    // Long enough for the dropped "high" to have shown itself, had it stayed queued behind the
    // jump.
    f.bed.run(3);
    EXPECT_EQ(f.figure->getCurrentAnimation(), "idle");
}

TEST(Skeleton, TimeScaleZeroFreezesAndTwoDoubles) {
    FigureFixture f;
    f.figure->setAnimation("jump", false);
    f.figure->setTimeScale(0);
    f.bed.run(2);
    EXPECT_FLOAT_EQ(f.figure->getCurrentTime(), 0);
    EXPECT_TRUE(f.completed.empty());
    EXPECT_NEAR(f.boxY(), 50, 0.01);
    f.figure->setTimeScale(2);
    // 0.25 s at double speed is 0.5 s of animation, exactly the length of the jump, so completion
    // must fire on the frame that reaches the end.
    f.bed.run(0.25);
    EXPECT_EQ(f.completed, (std::vector<std::string>{"jump"}));
}

TEST(Skeleton, MixCrossFadesBonesOverTheMixDuration) {
    FigureFixture f;
    // A mix belongs to an ordered pair: this one covers "idle" to "high", and the way back at the
    // end of the test switches without a fade.
    f.figure->setMix("idle", "high", 0.2f);
    f.figure->setAnimation("idle", true);
    f.bed.run(0.5);
    f.figure->setAnimation("high", true);
    EXPECT_TRUE(f.figure->isMixing());
    f.bed.run(0.1);
    EXPECT_NEAR(f.boxY(), 100, 1) << "half of the way from 50 to 150";
    f.bed.run(0.1);
    EXPECT_NEAR(f.boxY(), 150, 0.01);
    EXPECT_FALSE(f.figure->isMixing());
    // Without a mix for the pair the switch is at once.
    f.figure->setAnimation("idle", true);
    EXPECT_NEAR(f.boxY(), 50, 0.01);
}

TEST(Skeleton, SlotKeysSwitchAttachmentsAndFadeColours) {
    FigureFixture f;
    f.figure->setAnimation("blink", false);
    struct Case {
        double at;
        bool shown;
        float alpha;
    };
    // At 0.1 s no attachment key has been reached, so the setup attachment shows. At 0.4 s the
    // stepped curve still holds alpha 1, where a linear fade would give 0.2. By 0.6 s the null key
    // has cleared the slot and alpha is 0.
    const Case cases[] = {{0.1, true, 1}, {0.4, true, 1}, {0.6, false, 0}};
    double now = 0;
    for (const auto& c : cases) {
        // Case times count from the start of the animation, so each pass runs just the difference:
        // 0.1, 0.3, then 0.2 s.
        f.bed.run(c.at - now);
        now = c.at;
        EXPECT_EQ(f.figure->getSlotAttachment("box").has_value(), c.shown) << c.at;
        EXPECT_NEAR(f.figure->getSlotColor("box").a, c.alpha, 0.01) << c.at;
    }
}

TEST(Skeleton, SkinChoosesTheRegionDrawn) {
    FigureFixture f;
    // The square is centred on the box bone: 50 above the feet at (200, 200).
    auto at = [&] { return EngineTestBed::pixel(f.bed.render(), 200, 250); };
    EXPECT_EQ(at(), (Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(f.figure->setSkin("blue"));
    EXPECT_EQ(at(), (Color4B{0, 0, 255, 255}));
    // An unknown skin is refused with a log line and leaves the current one in place.
    EXPECT_FALSE(f.figure->setSkin("green"));
    EXPECT_TRUE(f.bed.logged("no skin \"green\""));
    EXPECT_EQ(f.figure->getSkin(), "blue");
}

TEST(Skeleton, BrokenFilesGiveAConsoleLineAndAnInertFigure) {
    struct Case {
        const char* json;
        const char* expect;
    };
    // Each expected text is a fragment searched for in the captured log, so it must be distinctive
    // but need not be the whole message.
    const Case cases[] = {
        {"{ not json", "not JSON"},
        {R"({"bones": [ { "name": "a", "parent": "b" } ]})", "parent \"b\""},
        {R"({"bones": [ { "name": "a" } ], "slots": [ { "name": "s", "bone": "a", "color": "xyz" } ]})",
         "colour \"xyz\""},
        {R"({"bones": [ { "name": "a" } ], "animations": { "x": { "bones": { "a": { "rotate": 3 } } } }})",
         "not a list"},
        {R"({"bones": "many"})", "\"bones\" is not a list"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case starts with an empty log, so a message from an earlier case
        // cannot satisfy this one. Its own figure loads from the good files before the JSON is
        // overwritten.
        FigureFixture f;
        write(f.bed.resDir() + "/Ani/box/skeleton.json", c.json);
        auto s = SkeletonAnimation::createWithJsonFile("Ani/box/skeleton.json",
                                                       "Ani/box/skeleton.atlas");
        EXPECT_FALSE(s->isLoaded());
        EXPECT_TRUE(f.bed.logged("[Skeleton:load]: Ani/box/skeleton.json")) << c.json;
        EXPECT_TRUE(f.bed.logged(c.expect)) << c.json;
        EXPECT_FALSE(s->setAnimation("idle", true));
        // The unloaded figure still joins the scene and goes through stepping and drawing, which
        // must cope with having no skeleton data.
        f.scene->addChild(s);
        f.bed.run(0.1);
        (void)f.bed.render();
    }
    FigureFixture missing;
    auto none =
        SkeletonAnimation::createWithJsonFile("Ani/none/skeleton.json", "Ani/none/skeleton.atlas");
    EXPECT_FALSE(none->isLoaded());
    EXPECT_TRUE(missing.bed.logged("cannot read Ani/none/skeleton.json"));
}

}  // namespace
}  // namespace hl
