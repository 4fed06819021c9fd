#pragma once

#include <memory>
#include <string>

#include "app/rules/Discovery.h"
#include "engine/layout/Layout.h"
#include "engine/widgets/Button.h"

namespace hl {

class GameContext;
class Label;
class MainScene;
class SkeletonAnimation;

// The shake screen (layout "csb/shakelayer.csb"), a sub-screen of the main screen: the player
// shakes the phone (on the desktop taps "shakeBtn") and meets one of the characters 2 to 10; the
// find is stored, and a tap on its panel opens the introduction card in meet mode. Each accepted
// find starts a longer cooldown, which diamonds or a video can skip or shorten; a shown find can
// be replaced by a new shake for diamonds or a video.
// Node names: "shakeAni", "shakePrompt", "findPanel" ("findIcon", "findText"), "countdownText",
// "reshakeBtn" ("costText"), "videoBtn" ("videoText"), "shakeBtn", "emptyText".
class ShakeLayer : public Node {
  public:
    ShakeLayer(GameContext& game, MainScene& main);
    ~ShakeLayer() override;

    void onExit() override;

    // Waits for a shake: detection on (and the desktop's button), or the "no one new" label.
    void yaoyiyao();
    // Turns shake detection on: accelerometer samples on the phones, the button on the desktop.
    void initAcceler();
    // Performs a shake: the animation, the draw and the find panel.
    void onPlay();
    // The one-second tick of the cooldown.
    void Countdown();
    // The per-frame watcher of a re-shake video.
    void chongyaoResult();
    // One accelerometer sample (standard gravity); a shake above the threshold plays.
    void onAccelerometer(double x, double y, double z);

    [[nodiscard]] bool detecting() const { return detecting_; }
    [[nodiscard]] long long skipCost() const { return skipCost_; }
    [[nodiscard]] const char* typeName() const override { return "ShakeLayer"; }

  private:
    enum class ReshakeTap { Reshake, Skip };
    enum class VideoTap { Reshake, Cooldown };

    void bindNodes();
    void openReady();
    void openCooldown(long long remaining);
    void showFind(int id, long long distance);
    // Shows the video offer under the reshake button, or hides it and moves the button to
    // `aloneY` (the file's "reshakeAlonePlace" or "reshakeCooldownAlonePlace").
    void setVideoOffer(VideoTap tap, float aloneY);
    void onReshakeTap();
    void onVideoTap();
    void payReshake();
    void paySkip();
    void backToWaiting();
    void openCard();
    void stopDetection();
    void stopCountdown();
    void playSound(const char* path);

    GameContext& game_;
    MainScene& main_;
    std::string role_;
    long long shakeCount_;
    long long readyTime_ = 0;
    long long skipCost_ = 0;
    int findId_ = 0;
    bool detecting_ = false;
    bool videosOn_ = false;
    ReshakeTap reshakeTap_ = ReshakeTap::Reshake;
    VideoTap videoTap_ = VideoTap::Reshake;
    discovery::ShakeDetector detector_;
    TimerKey countdownKey_ = 0, watcherKey_ = 0;

    std::shared_ptr<Layout> layout_;
    SkeletonAnimation* ani_ = nullptr;
    Node* prompt_ = nullptr;
    Widget* findPanel_ = nullptr;
    Label* findText_ = nullptr;
    Label* countdown_ = nullptr;
    Label* empty_ = nullptr;
    Button* reshake_ = nullptr;
    float reshakeAloneY_ = 0;
    float cooldownAloneY_ = 0;
    Label* costText_ = nullptr;
    Button* video_ = nullptr;
    Label* videoText_ = nullptr;
    Button* shakeBtn_ = nullptr;
};

}  // namespace hl
