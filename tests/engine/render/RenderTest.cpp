// What reaches the screen: placement with y up, draw order, opacity and colour cascading,
// clipping, nine-slices, sheet frames, holes, text that makes no new textures once drawn, and
// frames that draw again only the part that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <tuple>
#include <vector>

#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

Color3B rgb(Color4B c) {
    return {c.r, c.g, c.b};
}

TEST(Render, LaysNodesOutWithYUpAndDrawsByZOrderThenInsertion) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto red = LayerColor::create({255, 0, 0, 255}, 100, 100);
    red->setPosition(0, 0);
    auto green = LayerColor::create({0, 255, 0, 255}, 100, 100);
    green->setPosition(50, 0);
    auto blue = LayerColor::create({0, 0, 255, 255}, 100, 100);
    blue->setPosition(25, 50);
    scene->addChild(blue, 1);  // in front although added first
    scene->addChild(red);
    scene->addChild(green);
    Image img = bed.render();
    EXPECT_EQ(rgb(EngineTestBed::pixel(img, 10, 10)), (Color3B{255, 0, 0}));
    EXPECT_EQ(rgb(EngineTestBed::pixel(img, 75, 25)), (Color3B{0, 255, 0}));
    EXPECT_EQ(rgb(EngineTestBed::pixel(img, 60, 90)), (Color3B{0, 0, 255}));
    EXPECT_EQ(rgb(EngineTestBed::pixel(img, 300, 300)), (Color3B{0, 0, 0}));
}

TEST(Render, OpacityCascadesToChildrenAndClippingCutsThem) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto panel = Node::create();
    panel->setContentSize({100, 100});
    panel->setPosition(100, 100);
    panel->setOpacity(128);
    panel->setClippingEnabled(true);
    auto white = LayerColor::create({255, 255, 255, 255}, 300, 50);
    white->setPosition(-50, 25);
    panel->addChild(white);
    scene->addChild(panel);
    Image img = bed.render();
    Color4B inside = EngineTestBed::pixel(img, 150, 50 + 100);
    EXPECT_NEAR(inside.r, 128, 2);
    EXPECT_EQ(EngineTestBed::pixel(img, 90, 150).r, 0);   // clipped on the left
    EXPECT_EQ(EngineTestBed::pixel(img, 210, 150).r, 0);  // and on the right
}

// A translucent tint over an opaque background is written in the colour the two make together
// (not blended pixel by pixel): the same picture as blending would give.
TEST(Render, ATintOverABackgroundShowsTheBlendOfTheTwo) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    scene->addChild(LayerColor::create({229, 229, 229, 255}));
    auto tint = LayerColor::create({0, 0, 0, 20}, 640, 600);
    tint->setPosition(0, 200);
    scene->addChild(tint);
    auto red = LayerColor::create({255, 0, 0, 128}, 100, 100);  // over the tint: blended
    red->setPosition(100, 300);
    scene->addChild(red);
    Image img = bed.render();
    EXPECT_EQ(rgb(EngineTestBed::pixel(img, 320, 100)), (Color3B{229, 229, 229}));
    const Color4B tinted = EngineTestBed::pixel(img, 320, 500);
    EXPECT_NEAR(tinted.r, 229 * 235 / 255.0, 1);
    EXPECT_EQ(tinted.r, tinted.b);
    const Color4B both = EngineTestBed::pixel(img, 150, 350);
    EXPECT_NEAR(both.r, (255 * 128 + tinted.r * 127) / 255.0, 2);
    EXPECT_NEAR(both.g, tinted.g * 127 / 255.0, 2);
}

TEST(Render, NineSliceKeepsItsCornersAndStretchesItsMiddle) {
    EngineTestBed bed;
    // A 30 x 30 frame: red 10-pixel border, green centre.
    Image img(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
            std::uint8_t* p = img.at(x, y);
            p[0] = border ? 255 : 0;
            p[1] = border ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    bed.engine().textures().add("frame.png", img);
    auto scene = bed.showEmpty();
    auto n = NineSlice::create("frame.png", Rect(10, 10, 10, 10));
    n->setAnchorPoint({0, 0});
    n->setContentSize({200, 100});
    scene->addChild(n);
    Image shot = bed.render();
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 5, 50)), (Color3B{255, 0, 0}));    // left edge
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 194, 95)), (Color3B{255, 0, 0}));  // top-right corner
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 100, 50)), (Color3B{0, 255, 0}));  // stretched centre
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 15, 50)), (Color3B{0, 255, 0}));
}

// A filtering renderer (GL) samples half a texel beyond a stretched slice's edge, from the next
// slice or the sheet's neighbour: faint lines across a bubble. Stretched, a slice's texture
// coordinates stop at the centres of its edge texels; at its own size it maps texel to pixel.
TEST(Render, StretchedSlicesSampleInsideTheirEdgeTexels) {
    EngineTestBed bed;
    bed.engine().textures().add("frame.png", Image(30, 30));
    auto scene = bed.showEmpty();
    auto n = NineSlice::create("frame.png", Rect(10, 10, 10, 10));
    n->setAnchorPoint({0, 0});
    n->setContentSize({200, 100});
    n->setPosition(20, 30);
    scene->addChild(n);
    DrawList list;
    bed.director().buildDrawList(list);
    ASSERT_EQ(list.vertices().size(), 9u * 4);
    int stretchedEdges = 0;
    for (std::size_t q = 0; q < list.vertices().size(); q += 4) {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
        for (std::size_t k = q; k < q + 4; ++k) {
            const Vertex& v = list.vertices()[k];
            x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
            y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
            u0 = std::min(u0, v.u * 30), u1 = std::max(u1, v.u * 30);
            v0 = std::min(v0, v.v * 30), v1 = std::max(v1, v.v * 30);
        }
        for (const auto& [pixels, a, b] : {std::tuple{x1 - x0, u0, u1}, {y1 - y0, v0, v1}}) {
            if (pixels > 10.5f) {  // a middle slice: 10 texels stretched
                ++stretchedEdges;
                EXPECT_FLOAT_EQ(a - std::floor(a), 0.5f) << "quad " << q / 4;
                EXPECT_FLOAT_EQ(b - std::floor(b), 0.5f) << "quad " << q / 4;
                EXPECT_NEAR(b - a, 9.f, 1e-3f) << "quad " << q / 4;
            } else {
                EXPECT_NEAR(b - a, pixels, 1e-3f) << "quad " << q / 4;
                EXPECT_NEAR(a, std::round(a), 1e-3f) << "quad " << q / 4;
            }
        }
    }
    EXPECT_EQ(stretchedEdges, 6);  // the middle row and column, each along its stretch
}

TEST(Render, SheetFramesComeFromAPlistIncludingRotatedOnes) {
    EngineTestBed bed;
    // Sheet: a red 20 x 10 frame at (0,0) and a blue 10 x 20 frame stored turned at (0,10).
    Image sheet(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = sheet.at(x, y);
            bool red = y < 10 && x < 20;
            bool blue = y >= 10 && y < 20 && x < 20;
            bool blueTop = blue && x >= 18;  // the frame's top row once turned back (its left)
            p[0] = red ? 255 : 0;
            p[1] = blueTop ? 255 : 0;
            p[2] = blue ? 255 : 0;
            p[3] = (red || blue) ? 255 : 0;
        }
    ASSERT_TRUE(savePng(sheet, bed.resDir() + "/ui.png"));
    std::ofstream(bed.resDir() + "/ui.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>red.png</key><dict>
      <key>frame</key><string>{{0,0},{20,10}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{20,10}</string>
    </dict>
    <key>blue.png</key><dict>
      <key>frame</key><string>{{0,10},{10,20}}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{10,20}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>ui.png</string></dict>
</dict></plist>)";
    ASSERT_TRUE(bed.engine().spriteFrames().addSpriteFrames("ui.plist"));
    auto scene = bed.showEmpty();
    auto red = Sprite::create("#red.png");
    red->setPosition(50, 50);
    auto blue = Sprite::create("#blue.png");
    blue->setPosition(100, 50);
    scene->addChild(red);
    scene->addChild(blue);
    EXPECT_EQ(blue->getContentSize(), Size(10, 20));
    Image shot = bed.render();
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 50, 50)), (Color3B{255, 0, 0}));
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 100, 45)), (Color3B{0, 0, 255}));
    EXPECT_EQ(rgb(EngineTestBed::pixel(shot, 100, 59)), (Color3B{0, 255, 255}));  // its top row

    bed.engine().spriteFrames().removeSpriteFrames("ui.plist");
    EXPECT_EQ(Sprite::create("#red.png")->getSpriteFrame(), nullptr);
    EXPECT_TRUE(bed.logged("#red.png"));
}

TEST(Render, BadSheetsAndMissingPicturesAreConsoleLinesNotCrashes) {
    EngineTestBed bed;
    std::ofstream(bed.resDir() + "/broken.plist") << "<plist><dict><key>frames</key>";
    EXPECT_FALSE(bed.engine().spriteFrames().addSpriteFrames("broken.plist"));
    EXPECT_FALSE(bed.engine().spriteFrames().addSpriteFrames("nothing.plist"));
    std::ofstream(bed.resDir() + "/fake.png") << "not a picture";
    auto scene = bed.showEmpty();
    scene->addChild(Sprite::create("fake.png"));
    scene->addChild(Sprite::create("#nowhere.png"));
    bed.render();
    EXPECT_TRUE(bed.logged("broken.plist"));
    EXPECT_TRUE(bed.logged("fake.png"));
    EXPECT_TRUE(bed.logged("#nowhere.png"));
}

TEST(Render, HoleLayerDarkensAllButItsHoles) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    auto mask = HoleLayer::create({0, 0, 0, 255});
    mask->addRectHole({100, 100, 100, 50});
    scene->addChild(mask);
    Image shot = bed.render();
    EXPECT_EQ(EngineTestBed::pixel(shot, 150, 125).r, 255);
    EXPECT_EQ(EngineTestBed::pixel(shot, 150, 160).r, 0);
    EXPECT_EQ(EngineTestBed::pixel(shot, 90, 125).r, 0);
}

// A bar at the top, a clipped list of rows under it, a caption at the bottom. After each change
// the frame drawn on top of the last one (only its changed part) has the pixels of a frame drawn
// whole, and the part drawn again is the one expected.
TEST(Render, AFrameDrawsAgainOnlyWhatChangedWithThePixelsOfAWholeFrame) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    scene->addChild(LayerColor::create({240, 240, 240, 255}));
    auto bar = LayerColor::create({200, 40, 80, 255}, 640, 100);
    bar->setPosition(0, 1036);
    scene->addChild(bar);
    auto list = Node::create();
    list->setContentSize({640, 800});
    list->setPosition(0, 200);
    list->setClippingEnabled(true);
    scene->addChild(list);
    std::vector<std::shared_ptr<Node>> rows;
    for (int i = 0; i < 8; ++i) {
        auto row = LayerColor::create({static_cast<std::uint8_t>(30 * i), 90, 160, 200}, 500, 90);
        row->setPosition(70, static_cast<float>(i) * 110 - 40);
        auto text = Label::create("第" + std::to_string(i) + "条", 30);
        text->setPosition(100, 45);
        row->addChild(text);
        list->addChild(row);
        rows.push_back(row);
    }
    auto caption = Label::create("底部", 28);
    caption->setPosition(320, 100);
    scene->addChild(caption);
    bed.render();

    const int barBottom = 100, listTop = 1136 - 1000, listBottom = 1136 - 200;  // window rows
    struct Change {
        const char* what;
        std::function<void()> apply;
        int top, bottom;  // the rows of the window that may be drawn again (-1, -1: none)
    };
    const std::vector<Change> changes = {
        {"the list scrolls",
         [&] {
             for (auto& r : rows)
                 r->setPositionY(r->getPositionY() + 37);
         },
         listTop, listBottom},
        {"nothing", [] {}, -1, -1},
        {"a row goes", [&] { rows[3]->removeFromParent(); }, listTop, listBottom},
        {"a row hides", [&] { rows[4]->setVisible(false); }, listTop, listBottom},
        {"a row fades", [&] { rows[5]->setOpacity(90); }, listTop, listBottom},
        {"the list's clip shrinks",
         [&] {
             list->setContentSize({640, 500});
         },
         listTop, listBottom},
        {"new text, new glyphs in the atlas", [&] { caption->setString("底部新字：龘"); }, 0, 1136},
        {"the bar changes colour",
         [&] {
             bar->setColor({10, 200, 10});
         },
         0, barBottom + 2},
    };
    for (const Change& c : changes) {
        c.apply();
        const Image partial = bed.render();
        const PixelRect drawn = bed.capture().renderer()->lastDamage();
        FrameCapture fresh;
        const Image whole = fresh.capture(bed.director()).value_or(Image{});
        ASSERT_EQ(partial.pixels.size(), whole.pixels.size()) << c.what;
        EXPECT_TRUE(partial.pixels == whole.pixels) << c.what;
        if (c.top < 0) {
            EXPECT_TRUE(drawn.w <= 0 || drawn.h <= 0) << c.what;
        } else {
            EXPECT_GE(drawn.y, c.top - 2) << c.what;
            EXPECT_LE(drawn.y + drawn.h, c.bottom + 2) << c.what;
            EXPECT_GT(drawn.w * drawn.h, 0) << c.what;
        }
    }
}

// A list dragged by whole rows keeps the last frame's pixels, moved, wherever only it and one
// colour over the whole list (below it or above it) are drawn; what else lies on those rows is
// drawn again.
TEST(Render, AScrolledListMovesItsPixelsWhereOnlyItAndOneColourAreDrawn) {
    struct Case {
        const char* what;
        bool pictureUnder, barOver, veilOver;
        bool moves;
    };
    const Case cases[] = {
        {"over one colour", false, false, false, true},
        {"under a bar across its top", false, true, false, true},
        {"under a veil over the screen", false, false, true, true},
        {"over a picture", true, false, false, false},  // its rows would move with the list
    };
    Image picture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = 90, p[3] = 255;
        }
    for (const Case& c : cases) {
        EngineTestBed bed;
        bed.engine().textures().add("under.png", picture);
        auto scene = bed.showEmpty();
        scene->addChild(LayerColor::create({240, 240, 240, 255}));
        scene->addChild(LayerColor::create({0, 0, 0, 20}));  // a tint over the background
        if (c.pictureUnder) {
            auto under = Sprite::create("under.png");
            under->setPosition(320, 600);
            under->setScale(14);  // under every row of the list
            scene->addChild(under);
        }
        auto list = Node::create();
        list->setContentSize({640, 800});
        list->setPosition(0, 200);
        list->setClippingEnabled(true);
        scene->addChild(list);
        auto content = Node::create();
        list->addChild(content);
        for (int i = 0; i < 12; ++i) {
            auto row =
                LayerColor::create({static_cast<std::uint8_t>(20 * i), 90, 160, 200}, 500, 90);
            row->setPosition(70, static_cast<float>(i) * 110 - 200);
            auto text = Label::create("第" + std::to_string(i) + "条", 30);
            text->setPosition(100, 45);
            row->addChild(text);
            content->addChild(row);
        }
        if (c.barOver) {
            auto bar = LayerColor::create({250, 250, 250, 230}, 640, 30);
            bar->setPosition(0, 970);
            scene->addChild(bar);
        }
        if (c.veilOver) scene->addChild(LayerColor::create({0, 0, 0, 120}));
        bed.render();
        int moved = 0;
        for (const float step : {37.f, 12.f, -23.f, -1.f}) {
            content->setPositionY(content->getPositionY() + step);
            const std::uint64_t framesBefore = bed.device()->frames();
            const Image partial = bed.render();
            const Renderer& renderer = *bed.capture().renderer();
            // The rows drawn above and below the moved ones are one frame, shown at once.
            EXPECT_EQ(bed.device()->frames(), framesBefore + 1) << c.what << ", moved by " << step;
            FrameCapture fresh;
            const Image whole = fresh.capture(bed.director()).value_or(Image{});
            ASSERT_EQ(partial.pixels.size(), whole.pixels.size()) << c.what;
            EXPECT_TRUE(partial.pixels == whole.pixels) << c.what << ", moved by " << step;
            if (renderer.lastMoved().h <= 0) continue;
            ++moved;
            EXPECT_EQ(renderer.lastMoveBy(), -static_cast<int>(step)) << c.what;
            // What was drawn: the rows that came into view, and those under the bar.
            const int drawn = renderer.lastDamage().h - renderer.lastMoved().h;
            EXPECT_LE(drawn, std::abs(static_cast<int>(step)) + (c.barOver ? 30 + 40 : 0))
                << c.what << ", moved by " << step;
        }
        EXPECT_EQ(moved, c.moves ? 4 : 0) << c.what;
    }
}

TEST(Labels, ASecondFrameOfFiftyLabelsMakesNoNewTexture) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    for (int i = 0; i < 50; ++i) {
        auto l = Label::create("第" + std::to_string(i) + "条消息：你好呀！", 22);
        l->setPosition(320, 20 + static_cast<float>(i) * 22);
        l->setTextColor({43, 43, 43, 255});
        scene->addChild(l);
    }
    bed.render();
    auto created = bed.device()->texturesCreated();
    scene->getChildren()[3]->setPosition(100, 100);
    bed.render();
    EXPECT_EQ(bed.device()->texturesCreated(), created);
}

TEST(Labels, ShowChineseTextInTheSystemFontWithoutTofu) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto l = Label::create("微信消息：你好😀", 40);
    l->setPosition(320, 500);
    scene->addChild(l);
    Image shot = bed.render();
    int inked = 0;
    Rect box = l->getWorldBoundingBox();
    for (float y = box.minY(); y < box.maxY(); ++y)
        for (float x = box.minX(); x < box.maxX(); ++x)
            inked += EngineTestBed::pixel(shot, x, y).r > 128 ? 1 : 0;
    EXPECT_GT(inked, 500);
    EXPECT_GT(box.size.width, 40 * 6);  // six CJK glyphs at full width
}

}  // namespace
}  // namespace hl
