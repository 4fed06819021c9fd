// The video decoder lives in a module of its own (FFmpeg and the hundred libraries it pulls in),
// loaded the first time a video plays: a start without a video never maps them.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/video/VideoPlayer.h"

namespace hl {
namespace {

using OpenVideo = VideoPlayer* (*)(const char* path, char* error, std::size_t errorSize);

// The module beside the executable (a packaged game), else where the build put it.
std::vector<std::string> moduleCandidates() {
    std::vector<std::string> out;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back((exe.parent_path() / HL_VIDEO_MODULE_NAME).string());
    out.emplace_back(HL_VIDEO_MODULE_PATH);
    return out;
}

// The module's entry point, loaded once (never unloaded: players made by it may outlive a caller).
OpenVideo openFunction(std::string& error) {
    static std::once_flag once;
    static OpenVideo open = nullptr;
    static std::string why;
    std::call_once(once, [] {
        for (const auto& path : moduleCandidates()) {
            if (!std::filesystem::exists(path)) continue;
            void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                why = dlerror();
                continue;
            }
            open = reinterpret_cast<OpenVideo>(dlsym(module, "hl_open_video"));
            if (open) return;
            why = path + " has no hl_open_video";
        }
        if (why.empty()) why = std::string("no ") + HL_VIDEO_MODULE_NAME;
        logLine("Video", "module", "视频解码器无法加载: " + why);
    });
    error = why;
    return open;
}

}  // namespace

std::unique_ptr<VideoPlayer> openVideoFile(const std::string& path, std::string* error) {
    std::string why;
    OpenVideo open = openFunction(why);
    if (!open) {
        if (error) *error = "no video decoder: " + why;
        return nullptr;
    }
    char text[512] = {};
    std::unique_ptr<VideoPlayer> player(open(path.c_str(), text, sizeof text));
    if (!player && error) *error = text;
    return player;
}

const char* videoStateName(VideoPlayer::State state) {
    switch (state) {
        case VideoPlayer::State::Playing:
            return "playing";
        case VideoPlayer::State::Completed:
            return "completed";
        case VideoPlayer::State::Failed:
            return "failed";
    }
    return "unknown";
}

}  // namespace hl
