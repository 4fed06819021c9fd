// The widget gallery: it holds every kind of widget, its screenshot is 640 x 1136 and not blank,
// and its controls work when touched.
#include <gtest/gtest.h>

#include <set>

#include "engine/gallery/GalleryScene.h"
#include "engine/node/Label.h"
#include "engine/widgets/ListView.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// Walks the tree depth first and adds each node's own type before its children's. The set drops
// repeats, so the caller learns which types occur, not how often.
void collectTypes(const Node& n, std::set<std::string>& out) {
    out.insert(n.typeName());
    for (const auto& c : n.getChildren())
        collectTypes(*c, out);
}

TEST(Gallery, ShowsEveryWidgetInANonBlankFrame) {
    EngineTestBed bed;
    auto scene = bed.show(createGalleryScene());
    bed.run(1.0);
    std::set<std::string> types;
    collectTypes(*scene, types);
    for (const char* t : {"Button", "ImageView", "ListView", "PageView", "LoadingBar", "TextField",
                          "Label", "NineSlice", "Skeleton", "ParticleSystem", "HoleLayer"}) {
        EXPECT_TRUE(types.count(t)) << t << " missing from the gallery";
    }
    Image shot = bed.render();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 1136);
    // Every band of the screen shows something besides the page background.
    for (int band = 0; band < 8; ++band) {
        // Eight bands of 142 rows make up the 1136 of the screen. Every third pixel both ways is
        // enough to count colours, and a flat background would give just one.
        std::set<std::uint32_t> colours;
        for (int y = band * 142; y < (band + 1) * 142; y += 3) {
            for (int x = 0; x < 640; x += 3) {
                const std::uint8_t* p = shot.at(x, y);
                // Packs red, green and blue into one number and leaves alpha out, so pixels that
                // differ in alpha alone count as the same colour.
                colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
            }
        }
        EXPECT_GT(colours.size(), 8u) << "band " << band << " looks empty";
    }
}

TEST(Gallery, ItsControlsAnswerTouches) {
    EngineTestBed bed;
    auto scene = bed.show(createGalleryScene());
    bed.frames(1);
    Node* send = bed.director().findVisible("buttonNormal");
    ASSERT_NE(send, nullptr);
    // The tap goes to where the button really lies in the scene, so the test survives changes to
    // the gallery's layout.
    Vec2 at = send->getWorldBoundingBox().center();
    bed.tap(at.x, at.y);
    EXPECT_EQ(scene->findByName<Label>("tapCount")->getString(), "点按次数 1");

    auto* list = scene->findByName<ListView>("chatList");
    ASSERT_NE(list, nullptr);
    Vec2 mid = list->getWorldBoundingBox().center();
    float before = list->getInnerContainerPosition().y;
    bed.director().touchBegan(3, mid);
    // Ten steps of 12 make a drag of 120, with a frame between them as with a real finger. The
    // check below asks for more than 60, which leaves room for travel used up before the list
    // starts to follow.
    for (int i = 1; i <= 10; ++i) {
        bed.frames(1);
        bed.director().touchMoved(3, {mid.x, mid.y + 12.f * static_cast<float>(i)});
    }
    bed.director().touchEnded(3, {mid.x, mid.y + 120});
    EXPECT_GT(list->getInnerContainerPosition().y, before + 60);
}

}  // namespace
}  // namespace hl
