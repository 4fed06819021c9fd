/*
 * Hands pictures from a reading thread to their callers. A slot normally goes from Waiting through
 * Reading and Done to Claimed, with every change made under mutex_; load() may take a Waiting slot
 * straight to Claimed, and the thread then passes it over.
 */
#include "platform/image/ImagePreload.h"

#include <SDL_thread.h>

namespace hl {

ImagePreload::~ImagePreload() {
    stop();
}

void ImagePreload::start(std::vector<std::string> files) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable() || files.empty()) return;
    for (auto& file : files) {
        Slot slot;
        slot.file = std::move(file);
        slots_.push_back(std::move(slot));
    }
    thread_ = std::thread([this] {
        run();
        SDL_TLSCleanup();  // SDL's per-thread error text, set by a picture that failed to read
    });
}

void ImagePreload::run() {
    for (std::size_t i = 0;; ++i) {
        std::string file;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (i >= slots_.size() || stop_) return;
            if (slots_[i].state != State::Waiting) continue;  // the caller read it already
            slots_[i].state = State::Reading;
            file = slots_[i].file;
        }
        std::string error;
        // Read without the lock, so load() can serve other pictures meanwhile.
        auto image = loadImageFile(file, &error);
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[i].image = std::move(image);
        slots_[i].error = std::move(error);
        slots_[i].state = State::Done;
        done_.notify_all();
    }
}

std::optional<Image> ImagePreload::load(const std::string& file, std::string* error) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto& slot : slots_) {
            // A file listed twice has two slots, so a claimed one is passed over for the next.
            if (slot.file != file || slot.state == State::Claimed) continue;
            if (slot.state == State::Waiting) {
                slot.state = State::Claimed;  // read below, on this thread
                break;
            }
            done_.wait(lock, [&] { return slot.state != State::Reading; });
            if (slot.state != State::Done) break;  // forgotten by stop()
            slot.state = State::Claimed;
            if (!slot.image && error) *error = slot.error;
            return std::move(slot.image);
        }
    }
    return loadImageFile(file, error);
}

void ImagePreload::stop() {
    // The thread looks at this between pictures, so the join may last as long as one read.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // Locked only after the join: the thread needs mutex_ to store the picture it is on, so
    // holding it sooner would hang both.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& slot : slots_) {
        slot.image.reset();
        slot.state = State::Claimed;
    }
    done_.notify_all();
}

}  // namespace hl
