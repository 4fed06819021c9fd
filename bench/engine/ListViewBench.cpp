// A conversation transcript while it scrolls: a list of 22 chat bubbles (nine-slice bubble,
// wrapped Chinese text with inline emoji pictures, avatar button, time stamp) and a spacer, the
// inner container moved every frame as a drag does. Measures one frame's update and draw-list
// submission (rendering excluded). Target: 0.5 ms median.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/node/Label.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Shapes.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

const char* const kLines[] = {
    "你好呀，今天过得怎么样？",
    "刚下班，路上下雨了，没带伞",
    "那你现在在哪里躲雨呢？要不要我给你送伞过去",
    "哈哈不用啦，便利店门口等一会儿就好",
    "好吧，那你记得买点热的喝",
    "嗯嗯，你真贴心",
};

Image bubbleImage() {
    return roundedRectImage(60, 60, 18, {255, 255, 255, 255});
}
Image emojiImage() {
    return roundedRectImage(32, 32, 16, {255, 200, 0, 255});
}
Image avatarImage() {
    return roundedRectImage(80, 80, 40, {255, 111, 145, 255});
}

// One transcript row: 640 wide, 160 + 24 per extra line.
NodePtr bubbleRow(int i) {
    const bool mine = i % 2 == 0;
    auto row = Node::create();
    const std::string text = std::string(kLines[i % 6]) + (i % 3 == 0 ? "，还有这个" : "");
    auto label = Label::create(text, 26, {320, 0});
    label->setTextColor({43, 43, 43, 255});
    label->setAnchorPoint({0, 1});
    int lines = label->getLineCount();
    float h = 160 + 24.f * static_cast<float>(lines - 1);
    row->setContentSize({640, h});
    auto bubble = NineSlice::create("#bench_bubble.png", Rect(20, 20, 20, 20));
    bubble->setAnchorPoint({0, 1});
    bubble->setContentSize({360, label->getContentSize().height + 60});
    bubble->setPosition(mine ? 180 : 110, h - 30);
    label->setPosition(20, bubble->getContentSize().height - 15);
    bubble->addChild(label);
    // Inline emoji pictures after the text, as rich text places them.
    for (int e = 0; e < 2; ++e) {
        auto emoji = Sprite::create("#bench_emoji.png");
        emoji->setScale(0.8f);
        emoji->setPosition(40 + 30.f * static_cast<float>(e), 22);
        bubble->addChild(emoji);
    }
    row->addChild(bubble);
    auto avatar = Button::create("#bench_avatar.png");
    avatar->setPosition(mine ? 580 : 60, h - 60);
    row->addChild(avatar);
    auto time = Label::create("21:0" + std::to_string(i % 10), 18);
    time->setTextColor({59, 59, 59, 255});
    time->setPosition(320, 14);
    row->addChild(time);
    return row;
}

void BM_TranscriptScrollFrame(benchmark::State& state) {
    test::EngineTestBed bed;
    ensureFrame("bench_bubble.png", bubbleImage);
    ensureFrame("bench_emoji.png", emojiImage);
    ensureFrame("bench_avatar.png", avatarImage);
    auto scene = bed.showEmpty();
    auto list = ListView::create({640, 800});
    list->setPosition(0, 200);
    for (int i = 0; i < 22; ++i)
        list->pushBackCustomItem(bubbleRow(i));
    auto spacer = Node::create();
    spacer->setContentSize({640, 120});
    list->pushBackCustomItem(spacer);
    scene->addChild(list);
    list->jumpToBottom();
    DrawList draw;
    bed.director().step(1.0 / 60);
    bed.director().buildDrawList(draw);  // glyphs rasterised once, outside the timing

    const float range = -(list->getInnerContainerSize().height - 800);
    int frame = 0;
    for (auto _ : state) {
        float f = static_cast<float>(std::sin(frame++ * 0.05) * 0.5 + 0.5);
        list->setInnerContainerPosition({0, range * f});
        bed.director().step(1.0 / 60);
        draw.clear();
        bed.director().buildDrawList(draw);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(draw.vertices().size());
    state.counters["commands"] = static_cast<double>(draw.commands().size());
}
BENCHMARK(BM_TranscriptScrollFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace hl
