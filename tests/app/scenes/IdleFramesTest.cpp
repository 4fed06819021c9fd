// Screens at rest cost nothing: once their opening animations have ended, the window's loop
// draws no frame and sleeps between the game's timers, on every screen that can sit idle (the
// first-login screen never does: its name hint blinks until the player goes on; nor does a
// conversation while her answer is on its way: the typing sign pulses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/render/DrawList.h"
#include "engine/runtime/Director.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

struct Idle {
    int drawn = 0;  // frames whose picture changed
    int wakes = 0;  // times the loop woke to step a frame
};

// Idles the way the window's loop does: it sleeps until the director says a frame is due (at
// most 60 wakes a second, at least one a second), steps the time that passed and draws only
// when the picture changed.
Idle idle(GameSceneBed& bed, double seconds) {
    Director& d = bed.director();
    DrawList list;
    d.buildDrawList(list);  // what the opening left to draw
    Idle r;
    for (double t = 0; t < seconds - 1e-9;) {
        double dt = std::clamp(d.secondsUntilDue(), 1.0 / 60, 1.0);
        dt = std::min(dt, seconds - t);
        t += dt;
        bed.clock.advance(dt);
        d.step(dt);
        ++r.wakes;
        if (d.needsRedraw()) {
            ++r.drawn;
            d.buildDrawList(list);
        }
    }
    return r;
}

struct IdleCase {
    const char* screen;
    std::function<void(GameSceneBed&)> open;
};

class IdleFramesTest : public ::testing::TestWithParam<IdleCase> {};

// A returning player of the girl cast who has talked to the first three.
void returning(GameSceneBed& bed) {
    bed.loadSpriteSheets();
    bed.startReturning();
    bed.save().setTalkList("girl", "1#2#3");
}

void mainPage(GameSceneBed& bed, int page) {
    returning(bed);
    bed.app().enterScene("MainScene", {page, 1});
}

// The packaged tables: character 2's date played up to a choice, 21 bubbles in her transcript
// and the player's turn (her pictures, voice notes and cover figure as the game ships them).
void realDate(GameSceneBed& bed) {
    bed.realContent = true;
    returning(bed);
    bed.save().setTalkList("girl", "2#1");
    bed.playSecondRepliesOfCharacter2(10, 44);
}

void realConversation(GameSceneBed& bed) {
    realDate(bed);
    bed.open(2);
}

TEST_P(IdleFramesTest, DrawsNothingAndSleepsOnceTheOpeningHasEnded) {
    GameSceneBed bed;
    GetParam().open(bed);
    bed.run(3);  // slide-ins, pops and the first notice tick are over
    Idle r = idle(bed, 5);
    EXPECT_EQ(r.drawn, 0) << GetParam().screen;
    // Only the game's one-second ticks (notices, SMS refill, countdowns) wake it, not 60 a second.
    // not 60 a second.
    EXPECT_LE(r.wakes, 25) << GetParam().screen;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, IdleFramesTest,
    ::testing::Values(IdleCase{"message list", [](GameSceneBed& bed) { mainPage(bed, 1); }},
                      IdleCase{"contacts", [](GameSceneBed& bed) { mainPage(bed, 2); }},
                      IdleCase{"circle", [](GameSceneBed& bed) { mainPage(bed, 3); }},
                      IdleCase{"shop", [](GameSceneBed& bed) { mainPage(bed, 4); }},
                      IdleCase{"conversation",
                               [](GameSceneBed& bed) {
                                   returning(bed);
                                   bed.open(1);
                               }},
                      IdleCase{"conversation after her answer came",
                               [](GameSceneBed& bed) {
                                   bed.fixture.npc["girl2"]["result_times"] = {1, 1, 1, 1, 1,
                                                                               1, 1, 1, 1, 1};
                                   returning(bed);
                                   bed.open(2);
                                   bed.tap("chooseBar");
                                   bed.run(0.2);
                                   bed.tap("optionBtn1");
                               }},
                      IdleCase{"conversation with its options open",
                               [](GameSceneBed& bed) {
                                   returning(bed);
                                   bed.open(1);
                                   bed.tap("chooseBar");
                               }},
                      IdleCase{"packaged message list",
                               [](GameSceneBed& bed) {
                                   bed.realContent = true;
                                   mainPage(bed, 1);
                               }},
                      IdleCase{"packaged conversation", realConversation},
                      IdleCase{"packaged conversation under the voice message step",
                               [](GameSceneBed& bed) {
                                   // A player who left the tutorial at its voice message
                                   // step, whose voice message is now far up the transcript.
                                   bed.tutorial = true;
                                   realDate(bed);
                                   bed.save().setGuideType(2);
                                   bed.open(2);
                               }},
                      IdleCase{"packaged conversation with its options open",
                               [](GameSceneBed& bed) {
                                   realConversation(bed);
                                   bed.tap("chooseBar");
                               }}),
    [](const ::testing::TestParamInfo<IdleCase>& info) {
        std::string name;
        for (const char* c = info.param.screen; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace hl::test
