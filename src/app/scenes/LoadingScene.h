#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/SceneCallbacks.h"
#include "engine/node/Scene.h"
#include "platform/image/Image.h"

namespace hl {

class GameContext;
class ImagePreload;

// The scene of every start: shows "ui/bg_login.png", sends the server login, runs the daily
// liking update when the day has turned, loads the shared images one at a time in the background
// (strictly in list order; the loop keeps drawing), registers the sprite sheets and reads the
// particle definitions, then opens the first-login scene or the main screen.
//
// One decoder thread goes down the list, decoding each image only after the previous one; every
// frame the loop takes the images decoded so far, in order, into the image cache (onLoad once per
// image). So the images never load two at a time, and the loading does not wait a frame between
// two of them.
class LoadingScene final : public Scene, public SceneCallbacks {
  public:
    explicit LoadingScene(GameContext& game);
    ~LoadingScene() override;

    void onEnter() override;
    void onExit() override;

    // The six shared sprite sheets, and the 53 images in loading order.
    [[nodiscard]] static const std::vector<std::string>& spriteSheets();
    [[nodiscard]] static const std::vector<std::string>& imageList();
    // The pictures a start reads ahead: the background, then those of imageList() the first
    // screens draw (the others wait in their files until a screen draws them).
    [[nodiscard]] static std::vector<std::string> startPictures();

    // 1-based index of the image being loaded (54 once all are done).
    [[nodiscard]] int curIndex() const { return m_curIndex; }
    [[nodiscard]] bool finished() const { return finished_; }
    // Whether images are still being decoded off the loop.
    [[nodiscard]] bool loading() const { return decoding_; }

    [[nodiscard]] const char* typeName() const override { return "LoadingScene"; }

  private:
    // One image of the list as the decoder thread hands it over.
    struct Decoded {
        bool found = false;  // the file exists (and was not in the cache already)
        std::string file;    // its full path
        std::optional<Image> image;
    };

    void startLoading();
    void decodeAll(ImagePreload* images, std::vector<std::optional<std::string>> files);
    void stopDecoder();
    void poll();
    void take(Decoded decoded);
    void onLoad();
    void onLoadingFinished();
    void readParticleDefinitions();

    GameContext& game_;
    int m_curIndex = 1;
    bool started_ = false;
    bool finished_ = false;
    bool decoding_ = false;     // counted in the game's background jobs
    std::vector<bool> cached_;  // per image: already in the image cache at the start
    std::vector<bool> later_;   // per image: its pixels read when first drawn
    std::thread decoder_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<Decoded> decoded_;  // decoded, not yet taken by the loop (list order)
    TimerKey pollTimer_ = 0;
};

}  // namespace hl
