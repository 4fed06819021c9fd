// The video decoder lives in a module of its own (FFmpeg and the hundred libraries it pulls in),
// loaded the first time a video plays: a start without a video never maps them.
#include <string>

#include "platform/module/Module.h"
#include "platform/video/VideoPlayer.h"

namespace hl {
namespace {

// Never unloaded: players made by it may outlive a caller.
Module& videoModule() {
    static Module& module = *new Module(HL_VIDEO_MODULE_NAME, HL_VIDEO_MODULE_PATH, "视频解码器");
    return module;
}

using OpenVideo = VideoPlayer* (*)(const char* path, char* error, std::size_t errorSize);

}  // namespace

std::unique_ptr<VideoPlayer> openVideoFile(const std::string& path, std::string* error) {
    auto open = reinterpret_cast<OpenVideo>(videoModule().symbol("hl_open_video"));
    if (!open) {
        if (error) {
            const std::string why = videoModule().error();
            *error = "no video decoder: " + (why.empty() ? "the module has no hl_open_video" : why);
        }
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
