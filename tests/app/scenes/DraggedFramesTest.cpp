// A dragged transcript draws again only the transcript: the bars above and below keep their
// pixels, most of the transcript's rows are the last frame's moved, and every frame drawn on top
// of the last has the pixels of a frame drawn whole.
#include <gtest/gtest.h>

#include "app/layers/GameLayer.h"
#include "app/scenes/GameScene.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/ListView.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

TEST(DraggedFrames, DrawOnlyTheTranscriptAgainWithThePixelsOfWholeFrames) {
    GameSceneBed bed;
    bed.realContent = true;
    bed.loadSpriteSheets();
    bed.startReturning();
    bed.playSecondRepliesOfCharacter2(10, 44);
    bed.open(2);
    bed.run(2);
    auto* scene = dynamic_cast<GameScene*>(bed.director().runningScene());
    ASSERT_NE(scene, nullptr);
    const Rect view = scene->transcript().list().getWorldBoundingBox();
    const int viewTop = 1136 - static_cast<int>(view.maxY()),
              viewBottom = 1136 - static_cast<int>(view.minY());

    Director& d = bed.director();
    FrameCapture window;  // kept between frames, as the window's renderer is
    ASSERT_TRUE(window.capture(d));
    const Vec2 from{320, view.maxY() - 100};
    d.touchBegan(1, from);
    int compared = 0, moved = 0;
    for (int i = 1; i <= 12; ++i) {
        d.touchMoved(1, {from.x, from.y - 23.f * static_cast<float>(i)});
        bed.run(1.0 / 60);
        const Image partial = *window.capture(d);
        const PixelRect drawn = window.renderer()->lastDamage();
        if (drawn.w <= 0) continue;
        ++compared;
        EXPECT_GE(drawn.y, viewTop - 2) << "frame " << i;
        EXPECT_LE(drawn.y + drawn.h, viewBottom + 2) << "frame " << i;
        FrameCapture fresh;
        EXPECT_TRUE(partial.pixels == fresh.capture(d)->pixels) << "frame " << i;
        const PixelRect& kept = window.renderer()->lastMoved();
        if (kept.h > 0 && window.renderer()->lastMoveBy() == 23) ++moved;
        EXPECT_LE(drawn.h - kept.h, (viewBottom - viewTop) / 2) << "frame " << i;
    }
    d.touchEnded(1, {from.x, from.y - 23.f * 13});
    EXPECT_GE(compared, 10);
    EXPECT_GE(moved, 10);
}

}  // namespace
}  // namespace hl::test
