/*
 * Plays the video stream of a file by keeping one decoded frame ahead of the one on show. Opening
 * decodes the first frame, and advancing the clock converts that waiting frame to RGBA once it is
 * due, then decodes the next. Packets flow from the demuxer into the decoder, and the decoder is
 * drained when the file ends. The exported C function at the end creates the player and passes its
 * ownership to the caller.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/video/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace hl {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Decodes one video stream in order; each decoded frame is turned into RGBA when it is due.
class FfmpegVideoPlayer final : public VideoPlayer {
  public:
    // Also runs after open() failed halfway: these FFmpeg calls accept members that are still
    // null.
    ~FfmpegVideoPlayer() override {
        sws_freeContext(sws_);
        av_frame_free(&decoded_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    // Each step needs the one before it: container, stream, decoder, buffers, first frame. frame_
    // gets its size here but no picture until advance() converts one.
    bool open(const std::string& path, std::string& error) {
        int rc = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
        if (rc < 0) return fail(error, "cannot open " + path + ": " + avError(rc));
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
            return fail(error, "no stream info: " + avError(rc));
        }
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) return fail(error, "no video stream in " + path);
        AVStream* s = format_->streams[stream_];
        timeBase_ = av_q2d(s->time_base);
        AVRational rate = av_guess_frame_rate(format_, s, nullptr);
        // Duration of one frame, the inverse of the rate: 30 frames per second gives about 0.033
        // s. Without a known rate 25 is assumed, which gives 0.04 s.
        frameSeconds_ = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_ || avcodec_parameters_to_context(codec_, s->codecpar) < 0) {
            return fail(error, "cannot set up the decoder");
        }
        if ((rc = avcodec_open2(codec_, decoder, nullptr)) < 0) {
            return fail(error, "cannot open the decoder: " + avError(rc));
        }
        if (codec_->width <= 0 || codec_->height <= 0) return fail(error, "video has no size");
        packet_ = av_packet_alloc();
        decoded_ = av_frame_alloc();
        if (!packet_ || !decoded_) return fail(error, "out of memory");
        frame_ = Image(codec_->width, codec_->height);
        haveNext_ = decodeNext();
        if (!haveNext_) return fail(error, "no frame could be decoded");
        return true;
    }

    int width() const override { return frame_.width; }
    int height() const override { return frame_.height; }
    const Image& frame() const override { return frame_; }
    State state() const override { return state_; }

    // At 25 frames per second, with frames due at 0, 0.04, 0.08 and 0.12, a first step of 0.1
    // converts the first three in turn. The third stays in frame_ and the fourth waits. The 1e-9
    // margin keeps rounding in the summed steps from delaying a frame.
    bool advance(double dt) override {
        if (state_ != State::Playing) return false;
        position_ += dt;
        bool changed = false;
        // Show the newest decoded frame that is due; frames that are late are skipped over.
        while (haveNext_ && nextTime_ <= position_ + 1e-9) {
            if (!convert()) {
                state_ = State::Failed;
                // Can still be true: an earlier frame may have been converted in this same call.
                return changed;
            }
            changed = true;
            // Set before decoding on, because decodeNext() uses it as the due time of a frame that
            // has no timestamp.
            shownUntil_ = nextTime_ + frameSeconds_;
            haveNext_ = decodeNext();
        }
        // The last frame stays up for its full duration: due at 2.00 with 0.04 per frame, playback
        // completes at 2.04.
        if (!haveNext_ && position_ >= shownUntil_ - 1e-9) state_ = State::Completed;
        return changed;
    }

  private:
    bool fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }

    // Reads packets until the decoder gives the next frame; false at the end of the file.
    bool decodeNext() {
        // Asks the decoder for a frame first and feeds it a packet only when it wants more input,
        // since one packet may yield no frame or several.
        for (;;) {
            int rc = avcodec_receive_frame(codec_, decoded_);
            if (rc == 0) {
                long long pts = decoded_->best_effort_timestamp;
                // Times count from the first timestamp. With a time base of 1/1000 and a first
                // timestamp of 500, that frame is due at 0 and one stamped 540 at 0.04.
                nextTime_ = pts == AV_NOPTS_VALUE ? shownUntil_ : pts * timeBase_ - startTime();
                return true;
            }
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) return false;
            if (flushed_) return false;
            rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                avcodec_send_packet(codec_, nullptr);  // drain the frames still inside
                // After draining has begun no more packets are read; the loop continues only to
                // collect the remaining frames.
                flushed_ = true;
                continue;
            }
            // Packets of other streams, such as sound, are dropped, but they too must be
            // unreferenced before the next read.
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
    }

    // Fixed on the first call, while decoded_ still holds the frame whose timestamp becomes zero.
    double startTime() {
        if (!startKnown_) {
            long long first = decoded_->best_effort_timestamp;
            start_ = first == AV_NOPTS_VALUE ? 0 : first * timeBase_;
            startKnown_ = true;
        }
        return start_;
    }

    bool convert() {
        // The scaler is reused while sizes and pixel format stay the same and rebuilt when they
        // change. A frame whose size differs from the opening one is scaled to fit frame_, whose
        // size stays constant.
        sws_ = sws_getCachedContext(
            sws_, decoded_->width, decoded_->height, static_cast<AVPixelFormat>(decoded_->format),
            frame_.width, frame_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        std::uint8_t* dst[4] = {frame_.pixels.data(), nullptr, nullptr, nullptr};
        // RGBA is packed in one plane of four bytes per pixel, so a row 640 pixels wide takes 2560
        // bytes.
        int stride[4] = {frame_.width * 4, 0, 0, 0};
        sws_scale(sws_, decoded_->data, decoded_->linesize, 0, decoded_->height, dst, stride);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    double frameSeconds_ = 0.04;
    double start_ = 0;
    bool startKnown_ = false;
    bool flushed_ = false;
    bool haveNext_ = false;
    double nextTime_ = 0;    // when the decoded, not yet shown frame is due
    double shownUntil_ = 0;  // when the frame on show runs out
    double position_ = 0;
    Image frame_;
    State state_ = State::Playing;
};

}  // namespace

}  // namespace hl

// The module's one entry point (see VideoModule.h): a player for `path`, or nullptr and the reason
// in `error` (cut to `errorSize` bytes).
extern "C" __attribute__((visibility("default"))) hl::VideoPlayer* hl_open_video(
    const char* path, char* error, std::size_t errorSize) {
    auto player = std::make_unique<hl::FfmpegVideoPlayer>();
    std::string why;
    if (!player->open(path, why)) {
        if (error && errorSize > 0) {
            // One byte is kept for the terminator: a 512-byte buffer takes at most 511 bytes of
            // the reason.
            std::size_t n = std::min(why.size(), errorSize - 1);
            std::memcpy(error, why.data(), n);
            error[n] = '\0';
        }
        return nullptr;
    }
    // The caller must delete the player; openVideoFile() puts it straight into a unique_ptr.
    return player.release();
}
