#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/Image.h"

namespace hl {

// Pictures the start will want, read on a thread of their own from before the window and its
// renderer exist, in list order, so their decoding overlaps the window's creation. load() hands
// each preloaded picture out once (waiting for it only while the thread is on it; a picture the
// thread has not reached yet is read by the caller); any other file is simply read. Thread-safe.
class ImagePreload {
  public:
    ImagePreload() = default;
    ~ImagePreload();
    ImagePreload(const ImagePreload&) = delete;
    ImagePreload& operator=(const ImagePreload&) = delete;

    // Starts reading the files (full paths). Call once.
    void start(std::vector<std::string> files);
    // The picture at `file` (a full path), as loadImageFile gives it.
    std::optional<Image> load(const std::string& file, std::string* error = nullptr);
    // Forgets the pictures not handed out yet and stops the thread.
    void stop();

  private:
    enum class State { Waiting, Reading, Done, Claimed };
    struct Slot {
        std::string file;
        State state = State::Waiting;
        std::optional<Image> image;
        std::string error;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Slot> slots_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace hl
