// heartline-gallery: the engine's widget gallery without the game, with the engine's flags
// (--headless, --script FILE, --window WxH, --res-dir DIR). With --still the gallery's
// animations are stopped and an empty per-frame timer runs, like a main screen where nothing
// moves: the case the idle CPU figure is measured on.
#include <string>
#include <vector>

#include "engine/core/SceneStage.h"
#include "engine/core/Scheduler.h"
#include "engine/gallery/GalleryScene.h"
#include "engine/node/Scene.h"
#include "engine/runtime/EngineApp.h"
#include "engine/runtime/GameHost.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace {

void stopAll(hl::Node& node) {
    node.stopAllActions();
    for (const auto& c : node.getChildren())
        stopAll(*c);
}

class StillGallery final : public hl::GameHost {
  public:
    void launch(hl::SceneStage& stage, hl::Scheduler& scheduler) override {
        auto scene = hl::createGalleryScene();
        stopAll(*scene);
        stage.present(scene, {});
        scheduler.everyFrame(this, [](double) {});
    }
    void shutdown() override {}
    std::optional<std::string> savedValue(const std::string&) override { return std::nullopt; }
    void videoResult(bool) override {}
    void shake() override {}
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = hl::parseEngineFlags(args, error);
    if (!options) {
        hl::logLine("gallery", "args", error);
        return 2;
    }
    bool still = false;
    for (const auto& a : args)
        still = still || a == "--still";
    options->gallery = !still;
    hl::FileUtils files(".");
    files.setDefaultRoot(options->resDir);
    files.addSearchPath(options->resDir);
    hl::VirtualClock clock(0);
    StillGallery game;
    return hl::runEngine(*options, game, clock, files);
}
