#pragma once

#include <memory>

#include "app/SceneCallbacks.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"

namespace hl {

class GameContext;
class VideoPlayer;
class Texture;

// The logo video of a phone's first start: "res/video/logo.mp4" stretched over the whole screen
// (aspect not kept), not touchable, every player state logged under
// "[UpdateScene:playLogoVideo]:". When it completes, checkNeedUpdate() opens the loading scene.
// On the desktop platforms checkNeedUpdate() runs at once. Node name of the picture: "logoVideo".
class WelcomeScene final : public Scene, public SceneCallbacks {
  public:
    explicit WelcomeScene(GameContext& game);
    ~WelcomeScene() override;

    void onEnter() override;
    void onExit() override;

    // Stops the background music and switches to the loading scene without a transition.
    void checkNeedUpdate();

    [[nodiscard]] bool playing() const { return player_ != nullptr && !done_; }

    [[nodiscard]] const char* typeName() const override { return "WelcomeScene"; }

  private:
    void startVideo();
    void step(double dt);
    void showFrame();

    GameContext& game_;
    std::unique_ptr<VideoPlayer> player_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Sprite> view_;
    TimerKey timer_ = 0;
    bool done_ = false;
};

}  // namespace hl
