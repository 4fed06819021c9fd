#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node/Scene.h"
#include "update/ModuleList.h"
#include "update/PackageDownloader.h"

namespace hl {

class GameContext;
class HttpClient;
class Label;
class Layout;
class LoadingBar;
class Panel;
struct HttpResult;

// The hot update before the game starts: asks the update server whether to check (10003), its
// big version (10000) and the channel's module list (10001); when modules are newer than the
// local list, asks the player, then downloads, verifies and installs them one at a time with a
// progress bar, recording each finished module in "local_version_info". Every path ends in
// starting the game, exactly once: a "no" from the server, a newer big version, nothing to
// update, "取消", the last module done, any download error, an unexpected answer, or the
// fallback timer 5.1 s after entering while nothing has been decided.
class UpdateScene final : public Scene {
  public:
    static constexpr int kCheck = 10003;
    static constexpr int kBigVersion = 10000;
    static constexpr int kModuleList = 10001;
    static constexpr int kVersionFile = 10002;
    static constexpr int kLocalBigVersion = 1;
    static constexpr double kTimeoutSeconds = 5;
    static constexpr double kFallbackSeconds = kTimeoutSeconds + 0.1;

    // `startGame` loads and runs the game; it is called at most once, from a timer of the loop
    // (never from inside this scene's own handlers).
    UpdateScene(GameContext& game, std::function<void()> startGame);
    ~UpdateScene() override;

    void onEnter() override;
    void onExit() override;
    void update(double dt) override;

    void checkUpdate();
    void getUpdateList();
    void onRequestFinished(const HttpResult& result);
    void downNewVersion();
    void onDownloadProgress(int percent);
    void onDownloadSuccess();
    void onDownloadError(PackageDownloader::ErrorCode code);
    void startGame();
    void showDialog();

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::vector<ModuleEntry>& updateList() const { return updateList_; }
    [[nodiscard]] int curDownLoadIndex() const { return curDownLoadIndex_; }
    [[nodiscard]] std::string labelText() const;
    [[nodiscard]] float barPercent() const;

    // Test hook: runs after each unpacked entry of a package.
    void setAfterEntryHook(std::function<void(std::size_t)> fn) { afterEntry_ = std::move(fn); }

    [[nodiscard]] const char* typeName() const override { return "UpdateScene"; }

  private:
    void bindLayout();
    void send(const std::string& url);
    void watchTransfers();
    void syncBackgroundJobs();
    [[nodiscard]] std::string updateUrl() const;
    [[nodiscard]] std::string downloadBaseUrl() const;
    [[nodiscard]] PackageDownloader::Config downloaderConfig() const;

    GameContext& game_;
    std::function<void()> startGame_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<PackageDownloader> downloader_;
    std::string path_;  // the writable directory's "download/"
    std::vector<ModuleEntry> updateList_;
    std::vector<ModuleEntry> localList_;
    int curDownLoadIndex_ = 0;
    bool updating_ = false;
    bool started_ = false;
    bool dialogAnswered_ = false;
    int countedJobs_ = 0;
    TimerKey pollTimer_ = 0;
    std::function<void(std::size_t)> afterEntry_;

    std::shared_ptr<Layout> layout_;
    std::shared_ptr<LoadingBar> bar_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Panel> dialog_;
    // The bar moves from `barFrom_` to `barTo_` over 0.3 s.
    float barFrom_ = 0, barTo_ = 0;
    double barElapsed_ = 0;
};

}  // namespace hl
