#include "app/scenes/LoadingScene.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/network/HttpRequest.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/runtime/Engine.h"
#include "platform/fs/FileUtils.h"
#include "platform/image/PackedImage.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

// The picture csb/loading.csb shows, read ahead with the others.
constexpr const char* kBackground = "ui/bg_login.png";
// Of the list, the sheets the main screen's first frame shows: the shared one and the player's
// cast's (which one is known only once the save is open, so both are read ahead).
constexpr const char* kSharedSheet = "img/ui2.png";
constexpr const char* kCastSheets[] = {"img/ui_girl.png", "img/ui_boy.png"};

std::vector<std::string> buildImageList() {
    std::vector<std::string> list;
    for (const char* sheet : {"ui2", "ui3", "gifts", "gold", "other", "jingpin"})
        list.push_back(std::string("img/") + sheet + ".png");
    list.insert(list.end(), {"img/ui_girl.png", "img/ui_boy.png", "ui/bad.png", "ui/great.png",
                             "Ani/moodAni/skeleton.png", "Ani/singleAni/skeleton.png",
                             "Ani/failedAni/skeleton.png", "Ani/soundAni/skeleton.png"});
    for (const char* code :
         {"bh", "dh", "dx", "em", "fd", "gd", "wy", "hp", "jk", "jx", "jy", "ka", "kk",
          "kl", "kn", "lh", "nl", "nn", "ok", "qq", "qt", "qw", "sf", "sj", "sq", "ss",
          "tp", "uh", "wn", "xd", "xg", "xs", "xy", "yc", "yk", "zt", "hx", "kx", "sb"})
        list.push_back(std::string("emoji/") + code + ".png");
    return list;
}

}  // namespace

const std::vector<std::string>& LoadingScene::spriteSheets() {
    static const std::vector<std::string> sheets{"img/ui2",  "img/ui3",   "img/gifts",
                                                 "img/gold", "img/other", "img/jingpin"};
    return sheets;
}

const std::vector<std::string>& LoadingScene::imageList() {
    static const std::vector<std::string> list = buildImageList();
    return list;
}

std::vector<std::string> LoadingScene::startPictures() {
    return {kBackground, kSharedSheet, kCastSheets[0], kCastSheets[1]};
}

LoadingScene::LoadingScene(GameContext& game) : game_(game) {
    setName("LoadingScene");
    auto layout = loadScreenLayout("csb/loading.csb");
    layout->fitToHeight(getContentSize().height);
    addChild(layout);
}

LoadingScene::~LoadingScene() {
    stopDecoder();
}

void LoadingScene::onEnter() {
    Scene::onEnter();
    // The game server's login message is sent and forgotten: loading goes on whatever it answers.
    game_.httpRequest().sendMessage(HttpRequest::MSG_LOGIN);
    if (auto days = game_.app().dm().compareDate()) game_.app().dm().resetLikingDegree(*days);
    // The loading starts on the first frame: the scene switch at its end must not happen while
    // this scene is still entering.
    pollTimer_ = schedule([this](double) { poll(); }, 0);
}

void LoadingScene::onExit() {
    if (pollTimer_ != 0) unschedule(pollTimer_);
    pollTimer_ = 0;
    Scene::onExit();
}

void LoadingScene::startLoading() {
    // The cache and the search paths are the loop's: look every file up before the thread starts.
    const auto& list = imageList();
    Engine* engine = game_.engine();
    const std::string castSheet =
        std::string("img/ui_") + (game_.save().getRoleSex() == "boy" ? "boy" : "girl") + ".png";
    const auto ahead = startPictures();
    std::vector<Wanted> files;
    for (const auto& path : list) {
        const bool cached = !engine || engine->textures().find(path);
        cached_.push_back(cached);
        Wanted w;
        if (!cached) w.file = engine->files().fullPathFor(path);
        w.shown = path == kSharedSheet || path == castSheet;
        w.readAhead = std::find(ahead.begin(), ahead.end(), path) != ahead.end();
        files.push_back(std::move(w));
    }
    decoding_ = true;
    ++game_.globals().backgroundJobs;
    ImagePreload* images = engine ? &engine->images() : nullptr;
    decoder_ = std::thread([this, images, files = std::move(files)]() mutable {
        decodeAll(images, std::move(files));
    });
}

void LoadingScene::decodeAll(ImagePreload* images, std::vector<Wanted> files) {
    auto read = [images](const std::string& file) {
        return images ? images->load(file) : loadImageFile(file);
    };
    for (const auto& wanted : files) {
        if (stop_) return;
        Decoded d;
        d.found = wanted.file.has_value();
        d.file = wanted.file.value_or("");
        if (d.found && wanted.shown) {
            d.image = read(d.file);  // read ahead by the engine, from the start of the run
        } else if (d.found && wanted.readAhead) {
            // The other cast's sheet: read ahead in vain, its pixels go until it is drawn.
            d.image = read(d.file);
            if (d.image) std::vector<std::uint8_t>().swap(d.image->pixels);
        } else if (d.found) {
            // Its size now, its pixels the first time it is drawn (after the main screen's first
            // frame); a picture without a packed copy is decoded now.
            d.image = packedImageShape(d.file);
            if (!d.image) d.image = read(d.file);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        decoded_.push_back(std::move(d));
    }
}

void LoadingScene::stopDecoder() {
    stop_ = true;
    if (decoder_.joinable()) decoder_.join();  // the decoder thread must not outlive the scene
    if (decoding_ && GameContext::exists()) --game_.globals().backgroundJobs;
    decoding_ = false;
}

void LoadingScene::poll() {
    if (!started_) {
        started_ = true;
        startLoading();
    }
    std::deque<Decoded> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(decoded_);
    }
    for (auto& d : ready) {
        if (finished_) break;
        take(std::move(d));
    }
}

void LoadingScene::take(Decoded decoded) {
    const std::size_t index = static_cast<std::size_t>(m_curIndex - 1);
    const std::string& path = imageList()[index];
    if (decoded.image) {
        if (Engine* engine = game_.engine())
            engine->textures().add(path, std::move(*decoded.image), decoded.file);
    } else if (decoded.found) {
        logLine("LoadingScene", "load", "图片无法读取: " + path);
    } else if (!cached_[index]) {
        logLine("LoadingScene", "load", "没有这个图片: " + path);
    }
    onLoad();
}

void LoadingScene::onLoad() {
    ++m_curIndex;
    if (m_curIndex > static_cast<int>(imageList().size())) onLoadingFinished();
}

void LoadingScene::onLoadingFinished() {
    if (finished_) return;
    finished_ = true;
    stopDecoder();
    if (pollTimer_ != 0) unschedule(pollTimer_);
    pollTimer_ = 0;
    Engine* engine = game_.engine();
    if (engine) {
        for (const auto& sheet : spriteSheets())
            engine->spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
    }
    readParticleDefinitions();
    if (game_.save().getFirstLogin()) {
        startIsOver();  // the first start: the name form needs no hurry
        game_.app().enterScene("FirstLoginScene");
        return;
    }
    game_.app().dm().PlayVideo(3);
    const std::string sex = game_.save().getRoleSex() == "boy" ? "boy" : "girl";
    if (engine) {
        engine->spriteFrames().addSpriteFrames("img/ui_" + sex + ".plist",
                                               "img/ui_" + sex + ".png");
    }
    game_.app().enterScene("MainScene");
}

void LoadingScene::readParticleDefinitions() {
    GlobalState& globals = game_.globals();
    auto read = [this](const std::vector<std::string>& files) {
        std::vector<std::string> out;
        for (const auto& file : files) {
            auto text = game_.files().readText(file);
            if (!text) logLine("LoadingScene", "particle", "没有这个粒子文件: " + file);
            out.push_back(text.value_or(""));
        }
        return out;
    };
    globals.plistData.good = read(globals.plistRes.good);
    globals.plistData.medium = read(globals.plistRes.medium);
    globals.plistData.bad = read(globals.plistRes.bad);
}

}  // namespace hl
