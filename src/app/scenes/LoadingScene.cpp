/*
 * Moves the shared images from files into the texture cache with a decoder thread on one side and
 * a frame timer on the other. The first poll() resolves the paths and starts the thread;
 * decodeAll() queues one result per list entry, and later polls pass the results through take()
 * and onLoad() until onLoadingFinished() opens the next scene. A result carries no index: it is
 * matched to its path by its place in the queue, so no entry may be skipped or reordered. The
 * mutex guards decoded_ alone; later_ is filled before the thread starts and not changed while it
 * runs.
 */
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
#include "platform/log/Log.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

// The picture csb/loading.csb shows, read ahead with the others.
constexpr const char* kBackground = "ui/bg_login.png";

std::vector<std::string> buildImageList() {
    // Six sheets, eight single pictures and 39 emoji make the 53 entries.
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

// The pictures of the screens after the main one: registered with their size only, their pixels
// read from the file when a screen first draws them (about 17 MB a start does not hold).
bool readOnFirstDraw(const std::string& path) {
    // Entries are compared as whole strings with those of buildImageList(), so a path spelled
    // differently here is simply decoded in full. All eleven occur in that list, which leaves 42
    // to be read at the start.
    static const std::vector<std::string> later{"img/ui3.png",
                                                "img/gifts.png",
                                                "img/gold.png",
                                                "img/other.png",
                                                "img/jingpin.png",
                                                "ui/bad.png",
                                                "ui/great.png",
                                                "Ani/moodAni/skeleton.png",
                                                "Ani/singleAni/skeleton.png",
                                                "Ani/failedAni/skeleton.png",
                                                "Ani/soundAni/skeleton.png"};
    return std::find(later.begin(), later.end(), path) != later.end();
}

}  // namespace

const std::vector<std::string>& LoadingScene::spriteSheets() {
    // Stems without an extension: callers append ".plist" for the frames and ".png" for the
    // picture.
    static const std::vector<std::string> sheets{"img/ui2",  "img/ui3",   "img/gifts",
                                                 "img/gold", "img/other", "img/jingpin"};
    return sheets;
}

const std::vector<std::string>& LoadingScene::imageList() {
    static const std::vector<std::string> list = buildImageList();
    return list;
}

std::vector<std::string> LoadingScene::startPictures() {
    // With the background in front of the 42 list entries that are not put off, the result has 43
    // paths.
    std::vector<std::string> out{kBackground};
    for (const auto& path : imageList()) {
        if (!readOnFirstDraw(path)) out.push_back(path);
    }
    return out;
}

LoadingScene::LoadingScene(GameContext& game) : game_(game) {
    setName("LoadingScene");
    auto layout = loadScreenLayout("csb/loading.csb");
    layout->fitToHeight(getContentSize().height);
    addChild(layout);
}

LoadingScene::~LoadingScene() {
    // Destroying a std::thread that is still joinable ends the program, and the thread works on
    // this object's members, so it is joined before they go.
    stopDecoder();
}

void LoadingScene::onEnter() {
    Scene::onEnter();
    // The game server's login message is sent and forgotten: loading goes on whatever it answers.
    game_.httpRequest().sendMessage(HttpRequest::MSG_LOGIN);
    // The test is whether compareDate() returned a value, not how large it is: a returned 0 would
    // still be passed on.
    if (auto days = game_.app().dm().compareDate()) game_.app().dm().resetLikingDegree(*days);
    // The loading starts on the first frame: the scene switch at its end must not happen while
    // this scene is still entering.
    pollTimer_ = schedule([this](double) { poll(); }, 0);
}

void LoadingScene::onExit() {
    // Only the polling stops here. The thread is joined by onLoadingFinished() or by the
    // destructor.
    if (pollTimer_ != 0) unschedule(pollTimer_);
    pollTimer_ = 0;
    Scene::onExit();
}

// Builds three lists parallel to imageList(): later_, cached_ and the resolved files. An image
// already in the cache gets no file but keeps its slot, so the indices stay aligned.
void LoadingScene::startLoading() {
    // The cache and the search paths are the loop's: look every file up before the thread starts.
    const auto& list = imageList();
    Engine* engine = game_.engine();
    std::vector<std::optional<std::string>> files;
    later_.clear();
    for (const auto& path : list) {
        later_.push_back(readOnFirstDraw(path));
        // Without an engine there is no cache to fill, so every image counts as cached; the thread
        // then hands over empty results and the scene still reaches its end.
        const bool cached = !engine || engine->textures().find(path);
        cached_.push_back(cached);
        files.push_back(cached ? std::nullopt : engine->files().fullPathFor(path));
    }
    // decoding_ records that this scene has added one to backgroundJobs; stopDecoder() uses it to
    // take that one back exactly once.
    decoding_ = true;
    ++game_.globals().backgroundJobs;
    ImagePreload* images = engine ? &engine->images() : nullptr;
    // The file list is moved into the closure and so belongs to the thread, while `this` and
    // `images` are borrowed. The join in stopDecoder() is what keeps them valid for the thread's
    // whole life.
    decoder_ = std::thread([this, images, files = std::move(files)]() mutable {
        decodeAll(images, std::move(files));
    });
}

// Runs on the decoder thread. Every entry yields one Decoded, even when it has no file or could
// not be read, because take() counts results to know which path it is at.
void LoadingScene::decodeAll(ImagePreload* images, std::vector<std::optional<std::string>> files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Tested between images, so a stop waits for at most the image being decoded.
        if (stop_) return;
        const auto& file = files[i];
        Decoded d;
        d.found = file.has_value();
        d.file = file.value_or("");
        // The engine read most of them ahead, from the start of the run.
        if (file && later_[i]) {
            d.image = loadImageSize(*file);
        } else if (file) {
            d.image = images ? images->load(*file) : loadImageFile(*file);
        }
        // The lock is taken after the decoding, so poll() on the loop never waits for an image to
        // be read.
        std::lock_guard<std::mutex> lock(mutex_);
        decoded_.push_back(std::move(d));
    }
}

void LoadingScene::stopDecoder() {
    stop_ = true;
    if (decoder_.joinable()) decoder_.join();  // the decoder thread must not outlive the scene
    // game_ is only a reference and the destructor may run after the context is gone, so its
    // existence is checked before the count is touched. Clearing decoding_ below makes a second
    // call leave the count alone.
    if (decoding_ && GameContext::exists()) --game_.globals().backgroundJobs;
    decoding_ = false;
}

void LoadingScene::poll() {
    if (!started_) {
        started_ = true;
        startLoading();
    }
    // Swapping with an empty queue takes everything decoded so far in one short lock; the images
    // are then added without holding up the thread.
    std::deque<Decoded> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(decoded_);
    }
    for (auto& d : ready) {
        // The last image finishes the loading inside take() and moves m_curIndex past the list, so
        // nothing more may be taken.
        if (finished_) break;
        take(std::move(d));
    }
}

void LoadingScene::take(Decoded decoded) {
    // m_curIndex counts from 1, so the first result belongs to entry 0.
    const std::size_t index = static_cast<std::size_t>(m_curIndex - 1);
    const std::string& path = imageList()[index];
    // Three failures are told apart: a file without an image was unreadable, no file for an
    // uncached entry means it is missing, and no file for a cached entry is normal and logs
    // nothing. In each case onLoad() still runs, so a bad picture does not hold up the start.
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
    // After the 53rd image the index becomes 54, which is past the list and ends the loading.
    if (m_curIndex > static_cast<int>(imageList().size())) onLoadingFinished();
}

void LoadingScene::onLoadingFinished() {
    if (finished_) return;
    finished_ = true;
    // Every result has been queued by now, so the join is short; it also takes this scene out of
    // the background jobs before the next scene is entered.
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
    // Any stored value other than "boy" selects the girl's sheet, so the file name is always one
    // of two.
    const std::string sex = game_.save().getRoleSex() == "boy" ? "boy" : "girl";
    if (engine) {
        engine->spriteFrames().addSpriteFrames("img/ui_" + sex + ".plist",
                                               "img/ui_" + sex + ".png");
    }
    // startIsOver() is not called on this path; MainScene does it once its first frame has been
    // announced.
    game_.app().enterScene("MainScene");
}

void LoadingScene::readParticleDefinitions() {
    GlobalState& globals = game_.globals();
    auto read = [this](const std::vector<std::string>& files) {
        std::vector<std::string> out;
        for (const auto& file : files) {
            auto text = game_.files().readText(file);
            if (!text) logLine("LoadingScene", "particle", "没有这个粒子文件: " + file);
            // A missing file leaves an empty string in its place, so entry i of plistData still
            // belongs to entry i of plistRes.
            out.push_back(text.value_or(""));
        }
        return out;
    };
    globals.plistData.good = read(globals.plistRes.good);
    globals.plistData.medium = read(globals.plistRes.medium);
    globals.plistData.bad = read(globals.plistRes.bad);
}

}  // namespace hl
