// The heartline program: parses the command line, picks the clock and runs the game on the
// engine, in a window or headless.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/JournalKeeper.h"
#include "app/items/ContentSource.h"
#include "app/items/ContentTables.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/LoadingScene.h"
#include "engine/runtime/EngineApp.h"
#include "platform/clock/Clock.h"
#include "platform/font/Font.h"
#include "platform/font/FontCache.h"
#include "platform/fs/DataDirLock.h"
#include "platform/fs/FileUtils.h"
#include "platform/module/Module.h"
#include "platform/settings/Settings.h"
#include "platform/window/Window.h"
#include "update/CommandLine.h"
#include "update/GameSession.h"
#include "update/ResourceCheck.h"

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

hl::EngineOptions engineOptions(const hl::CommandLine& cl) {
    hl::EngineOptions o;
    o.windowWidth = cl.windowWidth;
    o.windowHeight = cl.windowHeight;
    o.headless = cl.headless;
    o.script = cl.script;
    o.gallery = cl.gallery;
    o.resDir = cl.resDir;
    o.renderer = cl.renderer;
    // A game start (not the layout viewer nor the gallery) opens on the loading scene.
    if (cl.layout.empty() && !cl.gallery) o.preloadImages = hl::LoadingScene::startPictures();
    return o;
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
    // The font check below and the engine want the system's fonts: they are looked up meanwhile
    // (or taken from the last start's answer when the machine's font setup has not changed).
    hl::findSystemFontsAhead(hl::fontCachePath());

    hl::SystemClock wall;
    hl::VirtualClock virtualClock(cl->now.value_or(wall.now()));
    hl::OffsetClock offsetClock(cl->now.value_or(wall.now()));
    const hl::Clock& clock = cl->headless ? static_cast<const hl::Clock&>(virtualClock)
                                          : static_cast<const hl::Clock&>(offsetClock);

    // The engine resolves resources through the same search paths as the game.
    hl::FileUtils files(cl->dataDir);
    hl::FileUtils::createDirectory(cl->dataDir);
    // One game process per data dir, for the whole life of this one.
    hl::DataDirLock lock(cl->dataDir);
    if (lock.heldElsewhere()) {
        std::cerr << "[main:lock]: 存档目录 " << cl->dataDir << " 正被另一个心动来信使用 ("
                  << lock.path() << "); 请先关闭它再启动\n";
        return 1;
    }
    hl::setUpSearchPaths(files, cl->resDir, false);
    files.addSearchPath("res/");
    std::shared_ptr<const hl::ContentTables> readContent;
    if (!cl->gallery) {
        if (auto problem = hl::resourceProblem(files, cl->resDir, &readContent)) {
            std::cerr << "[main:res]: " << *problem << "; 游戏无法启动\n";
            return 1;
        }
    }

    // The renderer: the flag, else the "renderer" setting (auto when neither names one).
    if (cl->renderer.empty() && !cl->headless) {
        auto settings =
            hl::Settings::load(cl->resDir + "/settings.json", cl->dataDir + "/settings.json");
        cl->renderer = settings.text("renderer", "auto");
        if (!hl::rendererChoiceFromName(cl->renderer)) {
            std::cerr << "[Settings:renderer]: 未知的 renderer \"" << cl->renderer
                      << "\" (auto, gl 或 software); 使用 auto\n";
            cl->renderer = "auto";
        }
    }

    hl::GameSession session(*cl, clock);
    session.setReadContent(readContent);
    if (cl->layout.empty()) {
        session.setSceneSetup(hl::connectGameToEngine);
    } else {
        session.setSceneSetup([](hl::GameContext& game, hl::MyApp& app) {
            hl::connectGameToEngine(game, app);
            hl::registerLayoutView(game, app, hl::kLayoutViewScene);
        });
    }
    hl::EngineOptions engine = engineOptions(*cl);
    // --autoplay: the game plays itself, every commit of the save store journaled.
    std::unique_ptr<hl::JournalKeeper> journal;
    if (cl->autoplaySeed) {
        journal = std::make_unique<hl::JournalKeeper>(cl->dataDir);
        session.setStoreWrapper([&journal](std::unique_ptr<hl::KeyValueStore>& store,
                                           std::unique_ptr<hl::RecordStore>& records) {
            journal->wrap(store, records);
        });
        // What an action changes in the data record must be kept with its commit.
        journal->setRecordView([&session]() -> std::optional<nlohmann::json> {
            if (!session.running() || !session.game().hasApp()) return std::nullopt;
            return hl::toJson(session.game().app().dm().data());
        });
        hl::AutoplayOptions autoplay{*cl->autoplaySeed, cl->autoplayDays, cl->autoplayPlayOn,
                                     cl->dataDir};
        engine.headlessPlayer = [&session, &journal, autoplay](hl::Engine& e, hl::GameHost& host,
                                                               hl::VirtualClock& clock) {
            hl::AutoplayGame game;
            game.content = [&session]() -> const hl::ContentTables* {
                return session.running() ? session.game().content().tables() : nullptr;
            };
            game.record = [&session]() -> const hl::GameData* {
                if (!session.running() || !session.game().hasApp()) return nullptr;
                return &session.game().app().dm().data();
            };
            return hl::runAutoplay(autoplay, *journal, std::move(game), e, host, clock);
        };
    }
    // Until the game's first screen is on, sound and network wait (their libraries are not
    // mapped by the start).
    if (cl->layout.empty() && !cl->gallery) hl::holdForStart();
    int code = hl::runEngine(engine, session, virtualClock, files);
    session.shutdown();
    return code;
}
