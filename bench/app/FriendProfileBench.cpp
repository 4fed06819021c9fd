// The friend profile: one frame (update and draw submission) while the background picture is
// dragged, and while it is zoomed with a zoom button held. At the page's own scale the picture
// just covers the screen and a drag cannot move it; the zoomed drag is the one that does.
#include <benchmark/benchmark.h>

#include <algorithm>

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

// The picture zoomed in (as with the zoom button held for a second) and then dragged about: it
// moves within its edges every frame.
void BM_ProfileZoomedDragFrame(benchmark::State& state) {
    GameSceneBed bed;
    FriendInfo* page = openProfile(bed);
    if (!page) {
        state.SkipWithError("the profile did not open");
        return;
    }
    for (int i = 0; i < 50; ++i)
        page->doomPic(true);
    DrawList list;
    const int touch = 7002;
    bed.director().touchBegan(touch, {320, 600});
    int frame = 0;
    const float before = page->background()->getPositionX();
    for (auto _ : state) {
        const float x = 320 + 200 * static_cast<float>((frame++ % 60) - 30) / 30;
        bed.director().touchMoved(touch, {x, 600 + (x - 320) / 2});
        screenFrame(bed, list);
    }
    bed.director().touchEnded(touch, {320, 600});
    if (page->picScale() < 2.4f || page->background()->getPositionX() == before)
        state.SkipWithError("the zoomed picture did not move");
}
BENCHMARK(BM_ProfileZoomedDragFrame)->Unit(benchmark::kMicrosecond);

// The zoom button held down with a finger, as the player zooms: the page steps the scale itself
// each frame; the finger is lifted and put down again at each end of the range.
void BM_ProfileZoomHeldFrame(benchmark::State& state) {
    GameSceneBed bed;
    FriendInfo* page = openProfile(bed);
    if (!page) {
        state.SkipWithError("the profile did not open");
        return;
    }
    bed.run(1.0);  // the zoom buttons have faded in
    Node* in = page->findByName("zoomInBtn");
    Node* out = page->findByName("zoomOutBtn");
    if (!in || !out) {
        state.SkipWithError("no zoom buttons");
        return;
    }
    auto centre = [](Node* n) { return n->getWorldBoundingBox().center(); };
    DrawList list;
    const int touch = 7003;
    bool zoomingIn = true;
    bed.director().touchBegan(touch, centre(in));
    int frames = 0;
    float peak = 0;
    for (auto _ : state) {
        if (++frames % 80 == 0) {
            Node* held = zoomingIn ? in : out;
            bed.director().touchEnded(touch, centre(held));
            zoomingIn = !zoomingIn;
            bed.director().touchBegan(touch, centre(zoomingIn ? in : out));
        }
        screenFrame(bed, list);
        peak = std::max(peak, page->picScale());
    }
    bed.director().touchEnded(touch, centre(zoomingIn ? in : out));
    if (frames >= 80 && peak < 2.9f) state.SkipWithError("the held button did not zoom");
}
BENCHMARK(BM_ProfileZoomHeldFrame)->Unit(benchmark::kMicrosecond);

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
