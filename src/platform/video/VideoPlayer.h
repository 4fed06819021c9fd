#pragma once

#include <memory>
#include <string>

#include "platform/image/Image.h"

namespace hl {

// A video file played frame by frame for the full-screen logo video. The caller moves playback
// on with the frame's delta and draws frame() whenever advance() reports a new picture; there is
// no sound. Frames come out as RGBA at the video's own size.
class VideoPlayer {
  public:
    enum class State { Playing, Completed, Failed };

    virtual ~VideoPlayer() = default;

    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    // Moves playback on by `dt` seconds; true when frame() now holds a newer picture. Once the
    // last frame has been shown for its duration the state becomes Completed.
    virtual bool advance(double dt) = 0;
    // The picture to show now (empty before the first frame).
    [[nodiscard]] virtual const Image& frame() const = 0;
    [[nodiscard]] virtual State state() const = 0;
};

// Opens `path` (a full file path) with the desktop's decoder, FFmpeg's libavformat/libavcodec.
// nullptr and `error` when the file cannot be opened or holds no decodable video stream.
std::unique_ptr<VideoPlayer> openVideoFile(const std::string& path, std::string* error = nullptr);

// The name of a player state for console lines ("playing", "completed", "failed").
[[nodiscard]] const char* videoStateName(VideoPlayer::State state);

}  // namespace hl
