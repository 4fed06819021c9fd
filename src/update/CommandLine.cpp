#include "update/CommandLine.h"

#include <cstdlib>

namespace hl {
namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long width = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long height = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || width < 64 || height < 64 || width > 8192 || height > 8192) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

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
           "  --help                显示本帮助\n";
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/heartline";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/heartline";
    }
    return "heartline-data";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = flag + " 需要一个值";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--help" || flag == "-h") {
            cl.help = true;
        } else if (flag == "--headless") {
            cl.headless = true;
        } else if (flag == "--gallery") {
            cl.gallery = true;
        } else if (flag == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (flag == "--res-dir") {
            if (!value(cl.resDir)) return std::nullopt;
        } else if (flag == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (flag == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, cl.windowWidth, cl.windowHeight)) {
                error = "--window 需要形如 640x1136 的大小: " + v;
                return std::nullopt;
            }
        } else if (flag == "--now") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            double now = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || now < 0) {
                error = "--now 需要一个 epoch 秒数: " + v;
                return std::nullopt;
            }
            cl.now = now;
        } else if (flag == "--platform") {
            if (!value(v)) return std::nullopt;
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
    if (cl.dataDir.empty()) cl.dataDir = defaultDataDir();
    return cl;
}

}  // namespace hl
