// The discovery screens: one frame (update and draw submission) of the sweep radar while its
// three finds reveal, and of the shake animation with its find panel growing.
#include <benchmark/benchmark.h>

#include "ScreenFrame.h"
#include "app/scenes/MainScene.h"

namespace hl::test {
namespace {

// A girl-cast player at the tutorial position that opens every entry, on the discover page.
void openDiscoverPage(GameSceneBed& bed) {
    bed.loadSpriteSheets();
    bed.startReturning();
    bed.save().setTalkList("girl", "1");
    bed.save().setGuideType(17);
    bed.app().enterScene("MainScene", {3});
    bed.run(1.0 / 60);
}

// Back on the discover page with the day's scan and shake forgotten, so that an entry opens
// its screen afresh.
void backToDiscoverPage(GameSceneBed& bed, MainScene& main) {
    main.backEvent();
    bed.save().setSweepDate("girl", 0);
    bed.save().setSweepChatIds("girl", "");
    bed.save().setShakeId("girl", 0);
    bed.run(1.0 / 60);
}

// Opens the entry `entry` afresh (a new scan, or a new shake) and brings it to `seconds` in.
bool reopen(GameSceneBed& bed, const char* entry, double seconds, bool shake) {
    auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
    backToDiscoverPage(bed, *main);
    const bool opened = bed.tap(entry) && main->curLayer() && (!shake || bed.tap("shakeBtn"));
    bed.run(seconds);
    return opened;
}

void frames(benchmark::State& state, const char* entry, double from, double span, bool shake) {
    GameSceneBed bed;
    openDiscoverPage(bed);
    DrawList list;
    const int perRun = static_cast<int>(span * 60);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % perRun == 0) {
            state.PauseTiming();
            if (!reopen(bed, entry, from, shake)) {
                state.SkipWithError("the entry did not open its screen");
                break;
            }
            state.ResumeTiming();
        }
        screenFrame(bed, list);
    }
}

// 6.5 s to 9.5 s into a scan: the radar turns, the second find has just grown, the third grows.
void BM_SweepRadarFrame(benchmark::State& state) {
    frames(state, "sweepEntry", 6.5, 3.0, false);
}
BENCHMARK(BM_SweepRadarFrame)->Unit(benchmark::kMicrosecond);

// The first two seconds after a shake: animation "2", then the panel and the button growing.
void BM_ShakeFrame(benchmark::State& state) {
    frames(state, "shakeEntry", 0, 2.0, true);
}
BENCHMARK(BM_ShakeFrame)->Unit(benchmark::kMicrosecond);

// Opening each screen once its textures are loaded (they are after the first opening).
void BM_OpenScreen(benchmark::State& state, const char* entry) {
    GameSceneBed bed;
    openDiscoverPage(bed);
    auto* main = dynamic_cast<MainScene*>(bed.director().runningScene());
    for (auto _ : state) {
        state.PauseTiming();
        backToDiscoverPage(bed, *main);
        state.ResumeTiming();
        if (!bed.tap(entry) || !main->curLayer()) {
            state.SkipWithError("the entry did not open its screen");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_OpenScreen, shake, "shakeEntry")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenScreen, sweep, "sweepEntry")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl::test
