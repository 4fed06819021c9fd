// The friend circle with every post of the girl cast published: 54 rows, each with its picture.
// One scrolling frame (update and draw submission, rendering excluded; target 0.5 ms), a frame
// that adds a row while the screen fills, and the first frame after opening once the textures
// are loaded (target 16 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/scenes/FriendScene.h"
#include "app/scenes/MainScene.h"
#include "engine/render/DrawList.h"
#include "engine/widgets/ListView.h"
#include "platform/fs/FileUtils.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {
namespace {

constexpr int kCast = 18;

// The packaged posts of every girl-cast character; a post without a picture borrows the
// character's first picture, so that every row has one.
void usePackagedPosts(GameSceneBed& bed) {
    const auto npc = nlohmann::json::parse(
        *FileUtils::readFile(std::string(HEARTLINE_SOURCE_DIR) + "/res/json/npc_data.json"));
    for (int n = 1; n <= kCast; ++n) {
        const std::string key = "girl" + std::to_string(n);
        nlohmann::json posts = npc.at(key).at("circle_data");
        for (auto& post : posts)
            if (post.at(1).get<std::string>().empty()) post[1] = "Image/" + key + "_1.jpg";
        bed.fixture.npc[key]["circle_data"] = posts;
    }
}

MainScene& openDiscoverPage(GameSceneBed& bed) {
    bed.loadSpriteSheets();
    usePackagedPosts(bed);
    bed.startReturning();
    SaveStore& save = bed.save();
    save.setRoleName("小明");
    save.setGuideType(17);
    std::string record, talk;
    for (int n = 1; n <= kCast; ++n) {
        talk += (talk.empty() ? "" : "#") + std::to_string(n);
        for (int post = 1; post <= 3; ++post) {
            record = std::to_string(n) + "-" + std::to_string(post) +
                     (record.empty() ? "" : "#" + record);
            save.setCirclePublishDate("girl", n, post,
                                      std::to_string(bed.clock.nowSeconds() - 600 * n - post));
            if ((n + post) % 4 == 0) save.setCircleDianZan("girl", n, post, true);
        }
    }
    save.setTalkList("girl", talk);
    save.setCircleRecord("girl", record);
    bed.app().enterScene("MainScene", {3});
    bed.run(1.0 / 60);
    return *dynamic_cast<MainScene*>(bed.director().runningScene());
}

// Opens the circle and lets all 54 rows in.
FriendScene& openCircle(GameSceneBed& bed, MainScene& main) {
    main.backEvent();
    bed.run(1.0 / 60);
    bed.tap("circleEntry");
    bed.run(1.0);
    return *dynamic_cast<FriendScene*>(main.curLayer());
}

void BM_CircleScrollFrame(benchmark::State& state) {
    GameSceneBed bed;
    MainScene& main = openDiscoverPage(bed);
    FriendScene& circle = openCircle(bed, main);
    ListView& list = circle.list();
    DrawList draw;
    bed.director().buildDrawList(draw);  // glyphs rasterised once, outside the timing
    const float range = -(list.getInnerContainerSize().height - list.getContentSize().height);
    int frame = 0;
    for (auto _ : state) {
        float f = static_cast<float>(std::sin(frame++ * 0.02) * 0.5 + 0.5);
        list.setInnerContainerPosition({0, range * f});
        bed.director().step(1.0 / 60);
        draw.clear();
        bed.director().buildDrawList(draw);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
    state.counters["rows"] = static_cast<double>(list.getItemCount());
    state.counters["vertices"] = static_cast<double>(draw.vertices().size());
    state.counters["commands"] = static_cast<double>(draw.commands().size());
}
BENCHMARK(BM_CircleScrollFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The opening: the frame of the tap that builds the screen and the next one, which adds the
// first row, each with its draw list submitted; the textures loaded by an earlier opening.
void BM_CircleFirstFrame(benchmark::State& state) {
    GameSceneBed bed;
    MainScene& main = openDiscoverPage(bed);
    openCircle(bed, main);
    DrawList draw;
    for (auto _ : state) {
        state.PauseTiming();
        main.backEvent();
        bed.run(1.0 / 60);
        state.ResumeTiming();
        bed.tap("circleEntry");
        draw.clear();
        bed.director().buildDrawList(draw);
        bed.director().step(1.0 / 60);
        draw.clear();
        bed.director().buildDrawList(draw);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
}
BENCHMARK(BM_CircleFirstFrame)->Unit(benchmark::kMillisecond);

// A frame while the screen fills: one more row built and the list laid out again.
void BM_CircleFillFrame(benchmark::State& state) {
    GameSceneBed bed;
    MainScene& main = openDiscoverPage(bed);
    openCircle(bed, main);
    DrawList draw;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 50 == 0) {
            state.PauseTiming();
            main.backEvent();
            bed.run(1.0 / 60);
            bed.tap("circleEntry");
            state.ResumeTiming();
        }
        bed.director().step(1.0 / 60);
        draw.clear();
        bed.director().buildDrawList(draw);
        benchmark::DoNotOptimize(draw.vertices().data());
    }
}
BENCHMARK(BM_CircleFillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl::test
