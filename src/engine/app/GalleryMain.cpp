// heartline-gallery: the engine's widget gallery without the game, with the engine's flags
// (--headless, --script FILE, --window WxH, --res-dir DIR).
#include <string>
#include <vector>

#include "engine/app/EngineApp.h"
#include "engine/app/GameHost.h"
#include "platform/clock/Clock.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace {

// Fills the host interface without behaviour: launching presents no scene and each saved value
// reads as absent.
class NoGame final : public hl::GameHost {
  public:
    void launch(hl::SceneStage&, hl::Scheduler&) override {}
    void shutdown() override {}
    std::optional<std::string> savedValue(const std::string&) override { return std::nullopt; }
    void videoResult(bool) override {}
    void shake() override {}
};

}  // namespace

int main(int argc, char** argv) {
    // Skips argv[0], the program name, so the parser sees only the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = hl::parseEngineFlags(args, error);
    if (!options) {
        hl::logLine("gallery", "args", error);
        // Bad flags end the run with status 2, before the engine starts.
        return 2;
    }
    options->gallery = true;
    hl::FileUtils files(".");
    files.setDefaultRoot(options->resDir);
    files.addSearchPath(options->resDir);
    hl::VirtualClock clock(0);
    // The game, clock and files live in main until runEngine returns, so the engine may refer to
    // them throughout.
    NoGame game;
    return hl::runEngine(*options, game, clock, files);
}
