#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneCallbacks.h"
#include "engine/node/Scene.h"
#include "platform/image/Image.h"

namespace hl {

class GameContext;

// The scene of every start: shows "ui/bg_login.png", sends the server login, runs the daily
// liking update when the day has turned, loads the shared images one at a time in the background
// (strictly in list order; the loop keeps drawing), registers the sprite sheets and reads the
// particle definitions, then opens the first-login scene or the main screen.
class LoadingScene final : public Scene, public SceneCallbacks {
  public:
    explicit LoadingScene(GameContext& game);
    ~LoadingScene() override;

    void onEnter() override;
    void onExit() override;

    // The six shared sprite sheets, and the 53 images in loading order.
    [[nodiscard]] static const std::vector<std::string>& spriteSheets();
    [[nodiscard]] static const std::vector<std::string>& imageList();

    // 1-based index of the image being loaded (54 once all are done).
    [[nodiscard]] int curIndex() const { return m_curIndex; }
    [[nodiscard]] bool finished() const { return finished_; }
    // Whether an image is being decoded off the loop right now.
    [[nodiscard]] bool loading() const { return pending_.valid(); }

    [[nodiscard]] const char* typeName() const override { return "LoadingScene"; }

  private:
    void loadNext();
    void poll();
    void onLoad();
    void onLoadingFinished();
    void readParticleDefinitions();

    GameContext& game_;
    int m_curIndex = 1;
    bool started_ = false;
    bool finished_ = false;
    std::future<std::optional<Image>> pending_;
    TimerKey pollTimer_ = 0;
};

}  // namespace hl
