/*
 * Turns the argument list into a CommandLine by reading it twice: parseEngineFlags() takes the
 * engine's flags, then a FlagReader loop takes the game's. The loop steps over the engine's flags
 * by name, so a flag added to the engine must be listed there too, or it is refused as unknown.
 * Checks that join several flags, and the default data folder, come after the loop, so the order
 * of the flags does not matter to them.
 */
#include "update/CommandLine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/FlagReader.h"
#include "engine/runtime/EngineApp.h"
#include "platform/fs/UserDirs.h"

namespace hl {

const char* usageText() {
    return "用法: heartline [选项]\n"
           "  --data-dir DIR        存档目录 (默认 $XDG_DATA_HOME/heartline)\n"
           "  --res-dir DIR         资源目录\n"
           "  --window WxH          窗口像素大小 (默认 640x1136)\n"
           "  --headless            无窗口运行 (配合 --script)\n"
           "  --script FILE         运行测试脚本\n"
           "  --now EPOCH           时钟从这一时刻开始\n"
           "  --platform NAME       android|ios|windows|linux (默认 linux)\n"
           "  --gallery             控件展示场景\n"
           "  --renderer NAME       auto|gl|software (默认 auto: GL 是软件光栅时用 SDL 软件渲染)\n"
           "  --layout csb/NAME.csb 单独显示一个布局文件\n"
           "  --autoplay SEED       无窗口自动玩两套角色并检查存档不变量 (配合 --headless)\n"
           "  --days N              自动玩的游戏天数上限 (默认 30; 0: 只检查存档)\n"
           "  --play-on             两套角色都玩完后继续自动玩到天数上限\n"
           "  --help                显示本帮助\n";
}

std::string defaultDataDir() {
    const std::string data = userDir("XDG_DATA_HOME", ".local/share");
    // With no user folder to build on, the saves go to a folder relative to the working directory.
    return data.empty() ? "heartline-data" : data + "/heartline";
}

std::optional<double> epochSeconds(const std::string& text) {
    bool digits = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;  // signs, exponents, hex, inf, nan, spaces
        }
    }
    // A lone "." or an empty text has no digit and stops here, while ".5" and "5." both pass.
    if (!digits) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    // A very long run of digits makes strtod return infinity, which fails this comparison as any
    // value past the limit does.
    if (!(value <= static_cast<double>(kLatestEpoch))) return std::nullopt;
    return value;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    // The engine reads its own flags (window, headless, script, gallery, resources); the game's
    // are read here, and anything neither knows is an error.
    auto engine = parseEngineFlags(args, error);
    if (!engine) return std::nullopt;
    CommandLine cl;
    cl.windowWidth = engine->windowWidth;
    cl.windowHeight = engine->windowHeight;
    cl.headless = engine->headless;
    cl.script = engine->script;
    cl.gallery = engine->gallery;
    cl.renderer = engine->renderer;
    // Remembers whether the flag was present, since the engine's resDir is copied only then;
    // otherwise cl.resDir stays empty.
    bool resDirGiven = false;
    for (FlagReader flags(args, error); flags.next();) {
        const std::string& flag = flags.flag();
        std::string v;
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad flag elsewhere on the line still gives an error
            // instead of the help.
            cl.help = true;
        } else if (flag == "--headless" || flag == "--gallery") {
            // the engine's
        } else if (flag == "--script" || flag == "--window" || flag == "--res-dir" ||
                   flag == "--renderer") {
            resDirGiven |= flag == "--res-dir";
            flags.skipValue();  // the engine's, with its value
        } else if (flag == "--play-on") {
            cl.autoplayPlayOn = true;
        } else if (flag == "--layout") {
            if (!flags.value(cl.layout)) return std::nullopt;
        } else if (flag == "--data-dir") {
            if (!flags.value(cl.dataDir)) return std::nullopt;
        } else if (flag == "--now") {
            if (!flags.value(v)) return std::nullopt;
            auto now = epochSeconds(v);
            if (!now) {
                error = "--now 需要 0 到 " + std::to_string(kLatestEpoch) +
                        " 之间的十进制 epoch 秒数 (不接受 nan, inf 或指数): " + v;
                return std::nullopt;
            }
            cl.now = *now;
        } else if (flag == "--autoplay" || flag == "--days") {
            if (!flags.value(v)) return std::nullopt;
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull alone is too lenient: it reads "" as 0 and wraps "-1" to a huge number. An
            // overflowing text comes back as the largest value, which the upper limit refuses.
            if (v.empty() || v[0] == '-' || *end != '\0' || n > 4000000000ULL) {
                error = flag + " 需要一个非负整数: " + v;
                return std::nullopt;
            }
            if (flag == "--autoplay") {
                cl.autoplaySeed = n;
            } else {
                // The cap is applied before narrowing: 4000000000 passes the check above but does
                // not fit a 32-bit int, so it becomes 100000.
                cl.autoplayDays = static_cast<int>(std::min(n, 100000ULL));
            }
        } else if (flag == "--platform") {
            if (!flags.value(v)) return std::nullopt;
            auto platform = platformFromName(v);
            if (!platform) {
                error = "--platform 只能是 android, ios, windows 或 linux: " + v;
                return std::nullopt;
            }
            cl.platform = *platform;
        } else {
            error = "未知选项: " + flag;
            return std::nullopt;
        }
    }
    if (resDirGiven) cl.resDir = engine->resDir;
    // Tests whether a seed was given, not its value, so "--autoplay 0" counts as autoplay.
    if (cl.autoplaySeed && !cl.headless) {
        error = "--autoplay 只能和 --headless 一起用";
        return std::nullopt;
    }
    if (cl.autoplaySeed && !cl.script.empty()) {
        error = "--autoplay 和 --script 不能同时用";
        return std::nullopt;
    }
    if (cl.dataDir.empty()) cl.dataDir = defaultDataDir();
    return cl;
}

}  // namespace hl
