/*
 * Shows the update screen, asks the server what is new and then starts the game, with or without
 * downloads. The questions form a chain driven by onRequestFinished(): the check, the big version,
 * the module list, then the dialog, after which downNewVersion() and onDownloadSuccess() alternate
 * until the list is done. Every way out ends in startGame(), which acts once. updating_ holds off
 * the fallback timer, and started_ makes late answers harmless. The scene's own timer polls the
 * HTTP client, so all answers and download handlers run inside that poll.
 */
#include "update/UpdateScene.h"

#include <nlohmann/json.hpp>

#include "app/GameContext.h"
#include "app/scenes/SceneKit.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"
#include "update/ModuleArchive.h"

namespace hl {
namespace {

using nlohmann::json;

constexpr const char* kLayout = "csb/updatescene.csb";
constexpr double kBarSeconds = 0.3;
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

// A query value as it may appear in a URL.
std::string escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up give a valid table index. Text is
    // escaped byte by byte: a space becomes %20 and a three-byte UTF-8 character becomes three
    // escapes.
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

double numberOf(const json& value) {
    // Numbers and numeric text are treated alike, so 12 and "12" are equal; text that does not
    // start with a number gives 0.
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
    return 0;
}

// A whole number within int's range, or 0.
int wholeNumberOf(double v) {
    // The range is tested before the cast, as converting an out-of-range double to int is
    // undefined. NaN fails the test and gives 0, and 2.9 is cut to 2.
    return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : 0;
}

int answerCode(const json& answer) {
    auto it = answer.find("code");
    return it == answer.end() ? 0 : wholeNumberOf(numberOf(*it));
}

// The stored big version, never below this build's.
int storedBigVersion(const std::string& text) {
    // Unreadable text counts as 0, so it falls back to kLocalBigVersion.
    return std::max(UpdateScene::kLocalBigVersion,
                    wholeNumberOf(std::strtod(text.c_str(), nullptr)));
}

}  // namespace

UpdateScene::UpdateScene(GameContext& game, std::function<void()> startGame)
    : game_(game),
      startGame_(std::move(startGame)),
      http_(makeCurlHttpClient()),
      path_(game.files().writablePath() + "download/") {
    setName("UpdateScene");
    bindLayout();
}

UpdateScene::~UpdateScene() {
    // The downloader holds a reference to the HTTP client, so it has to go first.
    downloader_.reset();
    http_.reset();  // requests in flight are dropped without calling back
    // Takes back what this scene still has in the shared counter; otherwise its dropped transfers
    // would count as running for good.
    if (GameContext::exists()) game_.globals().backgroundJobs -= countedJobs_;
}

void UpdateScene::bindLayout() {
    layout_ = loadScreenLayout(kLayout);
    addChild(layout_);
    const float centreY = getContentSize().height / 2;
    bindNode<Node>(*layout_, "updateBackground")->setPosition(320, centreY);
    bar_ = bindNode<LoadingBar>(*layout_, "updateBar");
    bar_->setPercent(0);
    label_ = bindNode<Label>(*layout_, "updateText");
    label_->setString("正在初始化...");
    dialog_ = bindNode<Panel>(*layout_, "updateDialog");
    dialog_->setPosition(320, centreY + 50);
    dialog_->setVisible(false);
    dialog_->setLocalZOrder(100);  // above everything else in the scene
    // No veil: only the two buttons react, and only the first release counts.
    auto answer = [this](bool ok) {
        if (dialogAnswered_ || !dialog_->isVisible()) return;
        dialogAnswered_ = true;
        dialog_->setVisible(false);
        if (ok) {
            downNewVersion();
        } else {
            startGame();
        }
    };
    onTap(*bindNode<Node>(*layout_, "updateCancelBtn"), [answer] { answer(false); });
    onTap(*bindNode<Node>(*layout_, "updateOkBtn"), [answer] { answer(true); });
}

void UpdateScene::onEnter() {
    Scene::onEnter();
    startIsOver();  // the update check is this start's first work: the network cannot wait
    scheduleUpdate();
    // Fallback for a silent or failing server: if no update has been offered by then, the game
    // starts anyway. Once updating_ is set, by the dialog or by startGame(), the timer does
    // nothing.
    scheduleOnce(
        [this] {
            if (updating_) return;
            logRaw("[UpdateScene:performTimeOutStart]: timeout start!");
            startGame();
        },
        kFallbackSeconds);
    checkUpdate();
}

void UpdateScene::onExit() {
    // Ends a running download when the scene is left; an answer still in flight then finds its
    // weak pointer expired.
    downloader_.reset();
    Scene::onExit();
}

void UpdateScene::update(double dt) {
    if (barElapsed_ < kBarSeconds) {
        // Capping the elapsed time makes the last step land exactly on barTo_. Going from 20 to
        // 60, the bar stands at 40 after 0.15 of the 0.3 seconds.
        barElapsed_ = std::min(kBarSeconds, barElapsed_ + dt);
        const double t = barElapsed_ / kBarSeconds;
        bar_->setPercent(static_cast<float>(barFrom_ + (barTo_ - barFrom_) * t));
    }
}

std::string UpdateScene::updateUrl() const {
    std::string host = game_.settings().text("update_server_host", "127.0.0.1:8700");
    // A setting without a scheme gets plain http; trailing slashes are dropped so that the path
    // appended below does not start with a double one.
    if (host.find("://") == std::string::npos) host = "http://" + host;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host + "/vemdo/update.php";
}

std::string UpdateScene::downloadBaseUrl() const {
    const std::string update = updateUrl();
    // Cuts the script name off the end, leaving the folder with its final slash. It relies on
    // updateUrl() ending in exactly "update.php".
    return update.substr(0, update.size() - std::string("update.php").size());
}

PackageDownloader::Config UpdateScene::downloaderConfig() const {
    // The package time and size bounds come from the settings; the two short timeouts are replaced
    // by the scene's own.
    PackageDownloader::Config c = PackageDownloader::Config::fromSettings(game_.settings());
    c.connectTimeoutSeconds = kTimeoutSeconds;
    c.versionFileSeconds = kTimeoutSeconds;
    return c;
}

void UpdateScene::checkUpdate() {
    send(updateUrl() + "/?type=" + std::to_string(kCheck));
}

void UpdateScene::send(const std::string& url) {
    HttpGetOptions options;
    options.timeoutSeconds = kTimeoutSeconds;
    options.connectTimeoutSeconds = kTimeoutSeconds;
    options.maxBodyBytes = kMaxAnswerBytes;
    // The callback can capture this because the destructor resets the client, which drops open
    // requests without calling them back.
    http_->get(url, options, [this](const HttpResult& result) { onRequestFinished(result); });
    watchTransfers();
}

// The client is moved on every frame from the scene's own timer; the headless driver holds the
// virtual clock while a transfer is in flight.
void UpdateScene::watchTransfers() {
    syncBackgroundJobs();
    // One timer serves all transfers, so later calls only refresh the job count.
    if (pollTimer_ != 0) return;
    pollTimer_ = schedule(
        [this](double) {
            http_->poll();
            syncBackgroundJobs();
        },
        0);
}

void UpdateScene::syncBackgroundJobs() {
    const int inFlight = http_ ? static_cast<int>(http_->inFlight()) : 0;
    // Adds only the change since the last call, leaving other users' share of the counter alone:
    // going from 1 counted to 3 in flight adds 2, and dropping to 0 later subtracts 3.
    game_.globals().backgroundJobs += inFlight - countedJobs_;
    countedJobs_ = inFlight;
}

void UpdateScene::onRequestFinished(const HttpResult& result) {
    if (started_) return;  // the game started meanwhile: later answers are ignored
    // A failed request, a bad status or an unreadable answer is only logged here. updating_ is
    // still false at that point, so the fallback timer from onEnter() starts the game.
    if (!result.completed) {
        logRaw("[UpdateScene:onRequestFinished]: request failed");
        return;
    }
    if (result.status != 200) {
        logRaw("[UpdateScene:onRequestFinished]: status " + std::to_string(result.status));
        return;
    }
    json answer = json::parse(result.body, nullptr, false);
    if (!answer.is_object()) {
        logRaw("[UpdateScene:onRequestFinished]: the answer is not an object");
        return;
    }
    // A missing body becomes null, which the check reads as "no update" and the big version reads
    // as 0.
    const json body = answer.value("body", json());
    // The step is chosen by the code inside the answer, not by which question was sent.
    switch (answerCode(answer)) {
        case kCheck:
            if (body.is_boolean() && body.get<bool>()) {
                getUpdateList();
            } else {
                startGame();
            }
            return;
        case kBigVersion: {
            const int local = storedBigVersion(game_.kv().get("big_version").value_or("1"));
            // A higher big version on the server cannot be reached through modules, so the game
            // starts as it is. With 3 stored, an answer of 4 stops here, while 3 or 2 goes on to
            // ask for the module list.
            if (numberOf(body) > local) {
                logRaw("[UpdateScene:onRequestFinished]: please download whole package");
                startGame();
                return;
            }
            send(updateUrl() + "/?type=" + std::to_string(kModuleList) +
                 "&channel=" + escape(game_.globals().g_channel));
            return;
        }
        case kModuleList:
            // localList_ was filled by getUpdateList() earlier in the chain.
            updateList_ = modulesToUpdate(moduleListFromJson(body), localList_);
            if (updateList_.empty()) {
                startGame();
                return;
            }
            // The index counts from 1, so the current module is updateList_[curDownLoadIndex_ -
            // 1].
            curDownLoadIndex_ = 1;
            // Set before the dialog appears, so the fallback timer cannot start the game while the
            // player is deciding or a download is running.
            updating_ = true;
            showDialog();
            return;
        default:
            logRaw("[UpdateScene:onRequestFinished]: error code!");
            startGame();
    }
}

void UpdateScene::getUpdateList() {
    KeyValueStore& kv = game_.kv();
    const std::string stored = kv.get("big_version").value_or("");
    const int big = stored.empty() ? kLocalBigVersion : storedBigVersion(stored);
    // Writes the cleaned value back, so the later comparison reads a number that is at least
    // kLocalBigVersion.
    kv.set("big_version", std::to_string(big));
    localList_ = moduleListFromJson(
        json::parse(kv.get("local_version_info").value_or("[]"), nullptr, false));
    send(updateUrl() + "/?type=" + std::to_string(kBigVersion));
}

void UpdateScene::showDialog() {
    dialog_->setVisible(true);
}

void UpdateScene::downNewVersion() {
    const ModuleEntry& module = updateList_[static_cast<std::size_t>(curDownLoadIndex_ - 1)];
    // The downloader compares one stored version whatever the module is. Without this reset, a
    // second module at 1.0.3 right after a first at 1.0.3 would be refused as NoNewVersion.
    game_.kv().set(PackageDownloader::kVersionCodeKey, "");
    const std::string packageUrl = downloadBaseUrl() + module.serverPath;
    const std::string versionUrl = updateUrl() + "/?type=" + std::to_string(kVersionFile) +
                                   "&id=" + escape(module.idText()) +
                                   "&channel=" + escape(game_.globals().g_channel);
    // The module's folder comes from the server: it must stay inside "download/".
    if (!pathStaysInside(module.localPath)) {
        logRaw("[UpdateScene:downNewVersion]: refused local_path " + module.localPath);
        onDownloadError(PackageDownloader::ErrorCode::CreateFile);
        return;
    }
    const std::string folder = path_ + module.localPath;
    if (!FileUtils::createDirectory(folder)) {
        onDownloadError(PackageDownloader::ErrorCode::CreateFile);
        return;
    }
    // One downloader serves the whole list: the first module creates it and sets the handlers,
    // later ones change only its folder and URLs.
    if (!downloader_) {
        downloader_ = std::make_unique<PackageDownloader>(*http_, game_.kv(), downloaderConfig(),
                                                          packageUrl, versionUrl, folder);
        downloader_->setErrorHandler(
            [this](PackageDownloader::ErrorCode code) { onDownloadError(code); });
        downloader_->setProgressHandler([this](int percent) { onDownloadProgress(percent); });
        downloader_->setSuccessHandler([this] { onDownloadSuccess(); });
        downloader_->setConnectionTimeout(kTimeoutSeconds);
        downloader_->setAfterEntryHook(afterEntry_);
    } else {
        downloader_->setStoragePath(folder);
        downloader_->setVersionFileUrl(versionUrl);
        downloader_->setPackageUrl(packageUrl);
    }
    // Set for every module, since the downloader refuses a version file whose id or version
    // differs from these.
    downloader_->setExpectedModule(module.idText(), module.version);
    // Each module's bar starts from 0.
    barFrom_ = barTo_ = 0;
    // Marks the glide as finished, so update() does not move the bar on from the previous module's
    // values.
    barElapsed_ = kBarSeconds;
    bar_->setPercent(0);
    downloader_->update();
    watchTransfers();
}

void UpdateScene::onDownloadProgress(int percent) {
    label_->setString("已初始化:" + std::to_string(percent) + "%");
    // The bar chases the percent: each step starts where the last one was headed, so it keeps
    // up even on frames that take no time (the headless clock while a download runs).
    barFrom_ = barTo_;
    barTo_ = static_cast<float>(percent);
    barElapsed_ = 0;
}

void UpdateScene::onDownloadSuccess() {
    const ModuleEntry& module = updateList_[static_cast<std::size_t>(curDownLoadIndex_ - 1)];
    // Each module is saved as soon as it is installed. If the third of three fails, the first two
    // are already recorded and are not offered again at the same version.
    recordModule(localList_, module);
    game_.kv().set("local_version_info", moduleListToJson(localList_).dump());
    if (curDownLoadIndex_ < static_cast<int>(updateList_.size())) {
        ++curDownLoadIndex_;
        // This runs inside the downloader's success handler, which is called after its running
        // flag is cleared, so the next run can begin straight away.
        downNewVersion();
        return;
    }
    label_->setString("初始化成功");
    startGame();
}

void UpdateScene::onDownloadError(PackageDownloader::ErrorCode code) {
    label_->setString(PackageDownloader::errorText(code));
    // One failed module ends the whole update: the rest of the list is skipped and the game
    // starts.
    startGame();
}

void UpdateScene::startGame() {
    // The timer, the server answers, the dialog and the download handlers can all arrive here, but
    // only the first call goes on. The flag is set before startGame_ is called, so a nested call
    // also returns.
    if (started_) return;
    started_ = true;
    updating_ = true;
    logRaw("[UpdateScene:startGame]: no update start");
    if (startGame_) startGame_();
}

std::string UpdateScene::labelText() const {
    return label_->getString();
}

float UpdateScene::barPercent() const {
    return bar_->getPercent();
}

}  // namespace hl
