#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hl {

// What the native shell tells the game (the game implements these; the shell calls them on the
// game loop).
class ShellListener {
  public:
    virtual ~ShellListener() = default;
    virtual void AdvertResult(bool ok) = 0;
    virtual void PlatformMessage(const std::string& message) = 0;
    virtual void VersionResult(const std::string& version) = 0;
    virtual void onAppraisal() = 0;
    virtual void LocalNotification() = 0;
    virtual void refreshBanner() = 0;
};

// The native app shell: ads, banners, local notifications, version report, share, rating link
// and the device log. Each operation is the one a phone shell offers; which of them the game
// calls depends on the platform it runs as.
class Shell {
  public:
    virtual ~Shell() = default;

    void setListener(ShellListener* listener) { listener_ = listener; }
    [[nodiscard]] ShellListener* listener() const { return listener_; }

    virtual void onAdvert(int kind, int sub) = 0;  // iOS: show an ad
    virtual void onLevelComplete(int kind) = 0;    // Android: show an ad
    virtual void CloseBanner(int bannerType) = 0;  // iOS: hide the banner
    virtual void closeBanner(int zero) = 0;        // Android: hide the banner
    virtual void getverson() = 0;                  // iOS: answers VersionResult
    virtual void GameReady() = 0;                  // iOS: told once at start
    virtual void xiaoxitongsong(const std::string& key, long long seconds,
                                const std::string& des) = 0;  // iOS: a local notification
    virtual void shareweibo() = 0;                            // iOS: share
    virtual void printAndroid(const std::string& text) = 0;   // Android: device log
    virtual void openLink(const std::string& url) = 0;        // iOS: the store's rating page

    // A rewarded video the shell plays itself where there is no ad network (the desktop's
    // simulated video, off unless a setting turns it on). Returns false when there is none; when
    // it returns true the result comes back through AdvertResult.
    virtual bool playSimulatedVideo() { return false; }

  private:
    ShellListener* listener_ = nullptr;
};

// The desktop has no native shell: every operation is logged and nothing comes back, except the
// simulated rewarded video when it is switched on and a presenter (the engine's overlay) is set.
class DesktopShell final : public Shell {
  public:
    // The presenter shows the video and calls `done(ok)` when it ends.
    using VideoPresenter = std::function<void(std::function<void(bool)> done)>;

    explicit DesktopShell(bool simulatedVideo) : simulatedVideo_(simulatedVideo) {}
    void setVideoPresenter(VideoPresenter presenter) { presenter_ = std::move(presenter); }
    [[nodiscard]] bool simulatedVideoEnabled() const { return simulatedVideo_; }

    void onAdvert(int kind, int sub) override;
    void onLevelComplete(int kind) override;
    void CloseBanner(int bannerType) override;
    void closeBanner(int zero) override;
    void getverson() override;
    void GameReady() override;
    void xiaoxitongsong(const std::string& key, long long seconds, const std::string& des) override;
    void shareweibo() override;
    void printAndroid(const std::string& text) override;
    void openLink(const std::string& url) override;
    bool playSimulatedVideo() override;

  private:
    bool simulatedVideo_;
    VideoPresenter presenter_;
};

// Test double: records every operation as a text ("onAdvert 1 0") and answers nothing unless
// told (a test calls listener()->AdvertResult itself, or sets `version` for getverson).
class FakeShell final : public Shell {
  public:
    void onAdvert(int kind, int sub) override;
    void onLevelComplete(int kind) override;
    void CloseBanner(int bannerType) override;
    void closeBanner(int zero) override;
    void getverson() override;
    void GameReady() override;
    void xiaoxitongsong(const std::string& key, long long seconds, const std::string& des) override;
    void shareweibo() override;
    void printAndroid(const std::string& text) override;
    void openLink(const std::string& url) override;
    bool playSimulatedVideo() override;

    std::vector<std::string> calls;
    std::string version;          // answered by getverson() when not empty
    bool simulatedVideo = false;  // what playSimulatedVideo() returns
};

}  // namespace hl
