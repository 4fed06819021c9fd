// Layout files as the screens use them: controls found by name and tag at any depth with the
// file's positions, pictures, texts and visibility; timelines; broken files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/TextField.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// The first two tests load this one text. Child positions count from the parent, so "title" at y
// 44 inside "bar" at 1048 stands at 1092 in the file. The icon names a picture that does not exist
// on purpose. The "pulse" track names no node, and its actions then run on the root.
constexpr const char* kHeader = R"({
  "name": "mainui", "size": [640, 1136],
  "children": [
    { "type": "Panel", "name": "bar", "position": [0, 1048], "size": [640, 88], "background": "FF6F91",
      "children": [
        { "type": "Text", "name": "title", "tag": 7, "x": 320, "y": 44, "text": "消息", "fontSize": 30,
          "textColor": "FFFFFF" },
        { "type": "Button", "name": "back", "tag": 8, "x": 60, "y": 44, "size": [100, 60], "title": "返回",
          "visible": false },
        { "type": "ImageView", "name": "icon", "x": 600, "y": 44, "image": "#missing.png", "anchor": [1, 0.5],
          "scale": 0.5, "opacity": 128 }
      ] },
    { "type": "ListView", "name": "lv", "position": [0, 100], "size": [640, 300], "itemsMargin": 5,
      "children": [ { "type": "Node", "name": "r1", "size": [640, 100] },
                    { "type": "Node", "name": "r2", "size": [640, 100] } ] },
    { "type": "TextField", "name": "input", "x": 320, "y": 50, "size": [400, 50], "placeholder": "说点什么",
      "maxLength": 3 }
  ],
  "timelines": {
    "open": [ { "node": "bar", "actions": [ { "type": "scaleTo", "duration": 0.2, "scale": 1.2 },
                                            { "type": "scaleTo", "duration": 0.1, "scale": 1, "ease": "backOut" } ] },
              { "node": "title", "actions": [ { "type": "fadeOut", "duration": 0.5 } ] } ],
    "pulse": [ { "actions": [ { "type": "scaleBy", "duration": 0.25, "scale": 2 },
                              { "type": "scaleBy", "duration": 0.25, "scale": 0.5 } ] } ]
  }
})";

// The order of the members matters: scene is initialised by calling bed.showEmpty(), so bed has to
// be declared first. On the way out the scene pointer is let go before the bed it came from.
struct LayoutFixture {
    EngineTestBed bed;
    std::shared_ptr<Scene> scene = bed.showEmpty();
    // The text goes through a real file, so reading from disk is tested along with parsing. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // loadLayout reads it. A second call would overwrite the same file. The layout joins the
    // running scene, which its timelines need to advance.
    std::shared_ptr<Layout> load(const std::string& text) {
        std::filesystem::create_directories(bed.resDir() + "/csb");
        std::ofstream(bed.resDir() + "/csb/mainui.csb") << text;
        auto layout = loadLayout("csb/mainui.csb");
        scene->addChild(layout);
        return layout;
    }
};

TEST(Layout, BuildsTheTreeAndFindsControlsByNameAndTag) {
    LayoutFixture f;
    auto ui = f.load(kHeader);
    EXPECT_EQ(ui->getName(), "mainui");
    auto* title = ui->findByName<Label>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "消息");
    EXPECT_EQ(findByTag<Label>(*ui, 7), title);
    // The label's own (0, 0) is its lower left corner; half its height added gives the centre,
    // which is the point the file's x and y place: 1048 for the bar plus 44 inside it.
    EXPECT_EQ(title->convertToWorldSpace({0, 0}).y + title->getContentSize().height / 2, 1048 + 44);
    auto* back = findByTag<Button>(*ui, 8);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTitleText(), "返回");
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(back->getContentSize(), Size(100, 60));
    auto* icon = ui->findByName<ImageView>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
    EXPECT_EQ(icon->getOpacity(), 128);
    auto* lv = ui->findByName<ListView>("lv");
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->getItemCount(), 2u) << "a list's children are its items";
    // Two rows of 100 and one margin of 5 between them make 205; no margin is counted after the
    // last row.
    EXPECT_FLOAT_EQ(lv->contentLength(), 205);
    EXPECT_NE(ui->findByName("r2"), nullptr);
    auto* input = ui->findByName<TextField>("input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getMaxLength(), 3u);
    // The picture that is missing is reported by the frame cache, and the rest still loads.
    EXPECT_TRUE(f.bed.logged("missing.png"));
}

TEST(Layout, TimelinesRunTheirActionsAndReportTheEnd) {
    LayoutFixture f;
    auto ui = f.load(kHeader);
    EXPECT_EQ(ui->timelineNames(), (std::vector<std::string>{"open", "pulse"}));
    // Tracks run side by side, so the longest one counts: the bar's takes 0.2 + 0.1 = 0.3, the
    // title's 0.5.
    EXPECT_DOUBLE_EQ(ui->timelineDuration("open"), 0.5);
    bool done = false;
    ASSERT_TRUE(ui->playTimeline("open", false, [&] { done = true; }));
    Node* bar = ui->findByName("bar");
    // This is exactly the length of the bar's first action, so the scale is at its peak before the
    // second action brings it back.
    f.bed.run(0.2);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.2f);
    EXPECT_FALSE(done);
    // At 0.5 in total the bar has been back at 1 since 0.3, and the title's fade is just over. The
    // end is reported once for the whole timeline, after its longest track.
    f.bed.run(0.3);
    EXPECT_FLOAT_EQ(bar->getScale(), 1.f);
    EXPECT_EQ(ui->findByName("title")->getOpacity(), 0);
    EXPECT_TRUE(done);

    ASSERT_TRUE(ui->playTimeline("pulse", true));
    // One round takes 0.5 and goes from 1 to 2 and back to 1. Two rounds use up 1.0, and the
    // remaining 0.25 is the first half of the third, which ends at 2.
    f.bed.run(1.25);
    EXPECT_FLOAT_EQ(ui->getScale(), 2.f) << "the root's own track, looping";
    // Stopping leaves the scale where it was. Had the loop gone on, the next 0.25 would have
    // brought it back to 1.
    ui->stopTimeline();
    f.bed.run(0.25);
    EXPECT_FLOAT_EQ(ui->getScale(), 2.f);
    EXPECT_FALSE(ui->playTimeline("close"));
    EXPECT_TRUE(f.bed.logged("no timeline \"close\""));
}

// A screen taller than the file: pinned nodes follow the top, the centre or the whole height;
// fitting twice starts from the first fit, not from the file.
TEST(Layout, PinnedNodesFollowATallerScreen) {
    LayoutFixture f;
    auto ui = f.load(R"({ "size": [640, 1136], "children": [
      { "name": "header", "y": 1048, "pin": "top" },
      { "name": "toast", "y": 568, "pin": "centre" },
      { "type": "ColorLayer", "name": "back", "size": [640, 1136], "pin": "fill" },
      { "name": "footer", "y": 40 },
      { "name": "kept", "y": 10, "pin": "bottom" },
      { "name": "box", "y": 500, "children": [ { "name": "inner", "y": 20, "pin": "top" } ] } ] })");
    // For 1236 the header moves to 1148 and the toast to 618; for 1336 they end at 1248 and 668.
    // The second fit may add only the 100 gained since the first: adding the full 200 to the moved
    // header would give 1348.
    for (float height : {1236.f, 1336.f}) {
        ui->fitToHeight(height);
        const float extra = height - 1136;
        EXPECT_EQ(ui->getContentSize().height, height);
        EXPECT_EQ(ui->findByName("header")->getPositionY(), 1048 + extra);
        EXPECT_EQ(ui->findByName("toast")->getPositionY(), 568 + extra / 2);
        EXPECT_EQ(ui->findByName("back")->getContentSize().height, height);
        EXPECT_EQ(ui->findByName("footer")->getPositionY(), 40);
        EXPECT_EQ(ui->findByName("kept")->getPositionY(), 10);
        EXPECT_EQ(ui->findByName("inner")->getPositionY(), 20);  // only top-level nodes pin
    }
    // Leaving out "type" or "pin" is no mistake, and neither is "bottom", so nothing is reported
    // here.
    EXPECT_FALSE(f.bed.logged("[Layout:"));
}

TEST(Layout, BadInputIsReportedAndTheRestLoads) {
    struct Case {
        const char* text;
        const char* expect;      // in the console
        const char* stillThere;  // a node that loads anyway ("" for none)
    };
    // Each text holds a single mistake. The node looked for afterwards is sometimes the faulty
    // one, which loads without the bad value (g, c, p), and sometimes its neighbour (b, d). Node e
    // shows that a bad timeline leaves the tree alone.
    const Case cases[] = {
        {"{ broken", "not a JSON object", ""},
        {R"({"children": [ { "name": "a", "x": "left" }, { "name": "b" } ]})",
         "/a: \"x\" should be a number", "b"},
        {R"({"children": [ { "type": "Gizmo", "name": "g" } ]})", "unknown type \"Gizmo\"", "g"},
        {R"({"children": [ { "name": "c", "color": "pink" } ]})", "\"color\" should be a colour",
         "c"},
        {R"({"children": [ 5, { "name": "d" } ]})", "a node should be an object", "d"},
        {R"({"children": [ { "name": "p", "pin": "middle" } ]})", "\"pin\" should be", "p"},
        {R"({"children": [ { "pin": "top" } ]})", "a pinned node needs a name", ""},
        {R"({"children": [ { "name": "e" } ], "timelines": { "t": [ { "actions": [ { "type": "warp" } ] } ] }})",
         "unknown action \"warp\"", "e"},
    };
    for (const auto& c : cases) {
        // A new bed for each case starts with a new console, so a line from an earlier case cannot
        // satisfy this one.
        LayoutFixture f;
        auto ui = f.load(c.text);
        EXPECT_TRUE(f.bed.logged(std::string("[Layout:load]: csb/mainui.csb: "))) << c.text;
        EXPECT_TRUE(f.bed.logged(c.expect)) << c.text;
        if (*c.stillThere) {
            EXPECT_NE(ui->findByName(c.stillThere), nullptr) << c.text;
        }
    }
    LayoutFixture f;
    // A file that cannot be read still gives a layout, an empty one, so callers can use the result
    // without a null check.
    auto none = loadLayout("csb/none.csb");
    EXPECT_EQ(none->getChildrenCount(), 0u);
    EXPECT_TRUE(f.bed.logged("cannot read csb/none.csb"));
}

// No bed is made here: reading actions from text needs neither a scene nor a running engine.
TEST(Layout, ActionsFromJson) {
    std::string error;
    auto seq = actionFromJson(
        R"({"type": "sequence", "actions": [ {"type": "delay", "duration": 0.3},
            {"type": "repeat", "times": 2, "action": {"type": "moveBy", "duration": 0.1, "x": 5}} ]})",
        error);
    ASSERT_NE(seq, nullptr) << error;
    // The delay of 0.3 and two rounds of 0.1 make 0.5.
    EXPECT_DOUBLE_EQ(seq->getDuration(), 0.5);
    // One bad field rejects the action as a whole: the result is null and the reason goes into
    // error.
    EXPECT_EQ(actionFromJson(R"({"type": "fadeTo", "duration": 1, "ease": "wobbly"})", error),
              nullptr);
    EXPECT_EQ(error, "unknown ease \"wobbly\"");
}

}  // namespace
}  // namespace hl
