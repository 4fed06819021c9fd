// The heartline program: parses the command line, picks the clock and starts the game.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "update/CommandLine.h"
#include "update/GameSession.h"

namespace {

// The packaged "res" folder beside the build's executable, else "res" in the working folder.
std::string defaultResDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto candidate :
             {exe.parent_path() / "res", exe.parent_path().parent_path() / "res"}) {
            if (std::filesystem::is_directory(candidate)) return candidate.string();
        }
    }
    return "res";
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = hl::parseCommandLine(args, error);
    if (!cl) {
        std::cerr << "[main:args]: " << error << "\n" << hl::usageText();
        return 2;
    }
    if (cl->help) {
        std::cout << hl::usageText();
        return 0;
    }
    if (cl->resDir.empty()) cl->resDir = defaultResDir();
    if (!cl->headless && !hasDisplay()) {
        std::cerr
            << "[main:window]: 没有可用的显示器 (DISPLAY 未设置); 无窗口运行请加 --headless\n";
        return 1;
    }

    hl::SystemClock wall;
    hl::VirtualClock virtualClock(cl->now.value_or(wall.now()));
    hl::OffsetClock offsetClock(cl->now.value_or(wall.now()));
    const hl::Clock& clock = cl->headless ? static_cast<const hl::Clock&>(virtualClock)
                                          : static_cast<const hl::Clock&>(offsetClock);

    hl::Scheduler scheduler;
    hl::GameSession session(*cl, clock);
    session.launchWithoutStage(scheduler);
    // Until the screens are drawn, the game's rules run for one second and quit in order.
    for (int frame = 0; frame < 60; ++frame) {
        if (cl->headless) virtualClock.advance(1.0 / 60);
        scheduler.update(1.0 / 60);
    }
    session.shutdown();
    hl::logLine("main", "run", "画面尚未接入; 游戏数据已保存, 正常退出");
    return 0;
}
