// The conversation screen: building a finished conversation's transcript (22 bubbles with emoji),
// and one frame (update and draw submission) while the mood effect runs.
#include <benchmark/benchmark.h>

#include "ScreenFrame.h"
#include "app/layers/GameLayer.h"
#include "app/scenes/GameScene.h"

namespace hl::test {
namespace {

void fillFinishedConversation(GameSceneBed& bed) {
    bed.playSecondRepliesOfCharacter2(10, 45);
}

void BM_BuildFinishedTranscript(benchmark::State& state) {
    GameSceneBed bed;
    bed.start();
    fillFinishedConversation(bed);
    const ContentTables* tables = bed.content->tables();
    for (auto _ : state) {
        auto layer = GameLayer::create(
            {bed.save(), bed.clock, *bed.content, tables->character("girl2"), nullptr}, "girl", 2,
            {640, 781});
        benchmark::DoNotOptimize(layer->bubbleCount());
    }
}
BENCHMARK(BM_BuildFinishedTranscript)->Unit(benchmark::kMillisecond);

void BM_FrameDuringMoodEffect(benchmark::State& state) {
    GameSceneBed bed;
    bed.start();
    bed.open(2);
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 90 == 0) {
            state.PauseTiming();
            bed.save().setText("girlprocess2", "1");
            bed.save().setCurIndexByNPC("girl", "curIndex2", 1);
            bed.save().setIsRemoveAnswer("girl", 2, false);
            bed.open(2);
            bed.tap("chooseBar");
            bed.run(0.2);
            bed.tap("optionBtn1");  // starts the mood effect (1.4 s)
            state.ResumeTiming();
        }
        screenFrame(bed, list);
    }
}
BENCHMARK(BM_FrameDuringMoodEffect)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl::test
