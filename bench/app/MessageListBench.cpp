// The message list: rebuilding all 18 rows from the store (what a reward refresh with a
// delivered answer does), and one main-screen frame (update and draw submission) with them.
#include <benchmark/benchmark.h>

#include "ScreenFrame.h"
#include "app/items/TalkItem.h"
#include "app/layers/TalkLayer.h"
#include "app/scenes/MainScene.h"

namespace hl::test {
namespace {

// A returning player with 18 conversations at different points, two of them failed.
MainScene& openEighteenRows(GameSceneBed& bed) {
    bed.loadSpriteSheets();
    bed.startReturning();
    std::string list;
    for (int n = 1; n <= 18; ++n) {
        list += (n > 1 ? "#" : "") + std::to_string(n);
        for (int line = 2; line <= 1 + (n % 5) * 4; line += 4)
            bed.save().setProcessByNPC("girl", "process" + std::to_string(n), line);
    }
    bed.save().setTalkList("girl", list);
    bed.save().setLostList("girl", "7#12");
    bed.save().setCountDownByFailId("girl", 7, bed.clock.nowSeconds() - 60);
    bed.app().enterScene("MainScene");
    bed.run(1.0 / 60);
    return *dynamic_cast<MainScene*>(bed.director().runningScene());
}

void BM_MessageListRebuild18(benchmark::State& state) {
    GameSceneBed bed;
    MainScene& main = openEighteenRows(bed);
    TalkLayer& list = *main.talklayer();
    for (auto _ : state) {
        list.reloadListView();
        benchmark::DoNotOptimize(list.itemlists().size());
    }
    if (list.itemlists().size() != 18) state.SkipWithError("not 18 rows");
}
BENCHMARK(BM_MessageListRebuild18)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrame18(benchmark::State& state) {
    GameSceneBed bed;
    openEighteenRows(bed);
    DrawList list;
    for (auto _ : state) {
        screenFrame(bed, list);
    }
}
BENCHMARK(BM_MainScreenFrame18)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl::test
