// The friend profile: one frame (update and draw submission) while the background picture is
// dragged, and while it is zoomed with a zoom button held.
#include <benchmark/benchmark.h>

#include "ScreenFrame.h"
#include "app/DataManager.h"
#include "app/layers/FriendInfo.h"
#include "app/scenes/MainScene.h"

namespace hl::test {
namespace {

// A girl-cast player whose contact 16 (liking degree 70) has her profile open over the contacts.
FriendInfo* openProfile(GameSceneBed& bed) {
    bed.loadSpriteSheets();
    bed.startReturning();
    bed.save().setTalkList("girl", "1");
    bed.save().setText("girlkeeplist", "16");
    bed.save().setGuideType(19);
    bed.app().dm().data().LikingDegree.push_back({"girl", 16, 70, 0});
    bed.app().enterScene("MainScene", {2, 16});
    bed.run(1.0);
    return dynamic_cast<FriendInfo*>(bed.findAny("friendInfo"));
}

void BM_ProfileDragFrame(benchmark::State& state) {
    GameSceneBed bed;
    if (!openProfile(bed)) {
        state.SkipWithError("the profile did not open");
        return;
    }
    DrawList list;
    const int touch = 7001;
    bed.director().touchBegan(touch, {320, 600});
    int frame = 0;
    for (auto _ : state) {
        // A finger moving back and forth across the picture.
        const float x = 320 + 200 * static_cast<float>((frame++ % 60) - 30) / 30;
        bed.director().touchMoved(touch, {x, 600 + (x - 320) / 2});
        screenFrame(bed, list);
    }
    bed.director().touchEnded(touch, {320, 600});
}
BENCHMARK(BM_ProfileDragFrame)->Unit(benchmark::kMicrosecond);

void BM_ProfileZoomFrame(benchmark::State& state) {
    GameSceneBed bed;
    FriendInfo* page = openProfile(bed);
    if (!page) {
        state.SkipWithError("the profile did not open");
        return;
    }
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        // In to 3 and out to 1.42 again, one step a frame.
        page->doomPic((frame++ / 80) % 2 == 0);
        screenFrame(bed, list);
    }
}
BENCHMARK(BM_ProfileZoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl::test
