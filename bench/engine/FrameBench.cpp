// Frame costs of the engine: update and draw-list building for busy screens, a software-rendered
// frame of the gallery.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/action/Action.h"
#include "engine/core/Scheduler.h"
#include "engine/gallery/GalleryScene.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/PlaceholderArt.h"
#include "engine/ui/Shapes.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"
#include "platform/window/Window.h"

namespace hl {
namespace {

// An engine on the dummy drivers with the placeholder art, drawing to a device chosen by the
// benchmark.
struct Bench {
    // The null device leaves rasterising out of the timing, and the software device puts it in.
    // The window size is set before any scene is presented, and it matches the 640 x 1136 given to
    // either device.
    explicit Bench(bool software)
        : files("."),
          engine(files, scheduler),
          device(software ? createSoftwareRenderDevice(640, 1136)
                          : createNullRenderDevice(640, 1136)),
          renderer(*device) {
        engine.director().setWindowSize(640, 1136);
        installPlaceholderArt(engine);
        renderer.setView(1, 1136);
    }
    // The scheduler is stepped first, so the list holds the positions the actions have just set.
    // The same list is reused from frame to frame and still holds the last frame when the counters
    // are read.
    void frame() {
        engine.director().step(1.0 / 60);
        engine.director().buildDrawList(list);
        renderer.submit(list, {244, 244, 246});
    }

    // Members are built in the order declared here, whatever the initialiser list says: sdl before
    // the engine, scheduler and files before the engine that is given them, and device before the
    // renderer that refers to it. Destruction runs the other way, so keep this order.
    SdlSystem sdl{true};
    Scheduler scheduler;
    FileUtils files;
    Engine engine;
    std::unique_ptr<RenderDevice> device;
    Renderer renderer;
    DrawList list;
};

// 300 nodes: 150 sprites, 100 colour layers, 50 labels; 30 of them run looping actions.
void BM_Frame300Nodes30Actions(benchmark::State& state) {
    Bench b(false);
    auto scene = Scene::create();
    // The test for 6 comes first and takes half the multiples of 3, so the code makes 50 labels,
    // 50 colour layers and 200 sprites. For example, 12 is a label, 9 a layer and 10 a sprite.
    for (int i = 0; i < 300; ++i) {
        std::shared_ptr<Node> n;
        if (i % 6 == 0) {
            auto l = Label::create("消息 " + std::to_string(i), 22);
            l->setTextColor({43, 43, 43, 255});
            n = l;
        } else if (i % 3 == 0) {
            n = LayerColor::create({200, 100, 50, 255}, 40, 40);
        } else {
            n = Sprite::create("#placeholder_avatar.png");
        }
        // Twenty columns 32 apart and fifteen rows 70 apart: node 299 lands at (608, 980), inside
        // the window.
        n->setPosition(static_cast<float>(i % 20) * 32, static_cast<float>(i / 20) * 70);
        // Multiples of 10 give 30 moving nodes, 10 of them labels and 20 sprites. The two moves
        // cancel out, so a node is back at its start after each second and the layout does not
        // drift in a long run.
        if (i % 10 == 0) {
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5, {20, 0}), MoveBy::create(0.5, {-20, 0}))));
        }
        scene->addChild(n);
    }
    b.engine.director().present(scene, {});
    for (auto _ : state)
        b.frame();
    state.counters["draw_calls"] = static_cast<double>(b.device->drawCalls());
    state.counters["vertices"] = static_cast<double>(b.list.vertices().size());
}
BENCHMARK(BM_Frame300Nodes30Actions)->Unit(benchmark::kMicrosecond);

// A chat list: 22 bubbles (nine-slice + wrapped text + avatar) in a clipped container that
// scrolls every frame.
void BM_ChatList22BubblesScrolling(benchmark::State& state) {
    Bench b(false);
    auto scene = Scene::create();
    auto clip = Node::create();
    clip->setContentSize({640, 900});
    clip->setPosition(0, 100);
    clip->setClippingEnabled(true);
    auto content = Node::create();
    clip->addChild(content);
    float y = 0;
    for (int i = 0; i < 22; ++i) {
        auto row = Node::create();
        auto bubble = NineSlice::create("#placeholder_bubble.png", Rect(20, 20, 20, 20));
        // The text is made before the bubble is sized, because the bubble takes its height from
        // the wrapped text. The 380 wrap width plus 20 on each side gives the bubble's 420.
        auto text = Label::create("今天下班路上下起了小雨，我在便利店门口等你的消息。你呢？/wx 第" +
                                      std::to_string(i) + "条",
                                  26, {380, 0});
        text->setTextColor({43, 43, 43, 255});
        text->setAnchorPoint({0, 0});
        text->setPosition(20, 10);
        bubble->setAnchorPoint({0, 0});
        bubble->setContentSize({420, text->getContentSize().height + 20});
        bubble->addChild(text);
        bubble->setPosition(110, 0);
        auto avatar = Sprite::create("#placeholder_avatar.png");
        avatar->setPosition(55, 40);
        row->addChild(avatar);
        row->addChild(bubble);
        row->setPosition(0, y);
        // Rows stack upwards by the real bubble height with a gap of 20, so a change in wrapping
        // moves the rows above it.
        y += bubble->getContentSize().height + 20;
        content->addChild(row);
    }
    scene->addChild(clip);
    b.engine.director().present(scene, {});
    float offset = 0;
    for (auto _ : state) {
        // Offsets run 0, 7, 14 and so on to 1001, the first value above 1000, and then return to
        // 0: a cycle of 144 frames.
        offset = offset > 1000 ? 0 : offset + 7;
        content->setPositionY(-offset);
        b.frame();
    }
    state.counters["draw_calls"] = static_cast<double>(b.device->drawCalls());
}
BENCHMARK(BM_ChatList22BubblesScrolling)->Unit(benchmark::kMicrosecond);

// The gallery, drawn by the software renderer at 640 x 1136.
void BM_GallerySoftwareFrame(benchmark::State& state) {
    Bench b(true);
    b.engine.director().present(createGalleryScene(), {});
    // One frame is drawn before the loop, so that work done only on the first draw stays out of
    // the timing.
    b.frame();
    for (auto _ : state)
        b.frame();
    state.counters["draw_calls"] = static_cast<double>(b.device->drawCalls());
}
BENCHMARK(BM_GallerySoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl

int main(int argc, char** argv) {
    // The empty sink is set before the benchmarks run, so log messages do not mix with the
    // results.
    hl::setLogSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
