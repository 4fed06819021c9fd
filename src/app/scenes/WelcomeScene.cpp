/*
 * Plays the logo video by copying decoded frames into one texture shown by a stretched sprite,
 * then hands over to the loading scene. A timer drives step(), which advances the player, shows a
 * new frame when there is one and watches for the end. Desktop platforms, a video that cannot be
 * opened, and playback that completes or fails all leave through checkNeedUpdate(), so the player
 * is not held here.
 */
#include "app/scenes/WelcomeScene.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"
#include "platform/video/VideoPlayer.h"

namespace hl {
namespace {

const char* const kLogoVideo = "res/video/logo.mp4";

void logState(const std::string& text) {
    logRaw("[UpdateScene:playLogoVideo]: " + text);
}

}  // namespace

WelcomeScene::WelcomeScene(GameContext& game) : game_(game) {
    setName("WelcomeScene");
}

// Defined here because the header only forward-declares VideoPlayer, and unique_ptr needs the
// complete type to delete it.
WelcomeScene::~WelcomeScene() = default;

void WelcomeScene::onEnter() {
    Scene::onEnter();
    if (isDesktop(game_.platform())) {
        checkNeedUpdate();
        return;
    }
    startVideo();
}

void WelcomeScene::onExit() {
    // Zero means no timer is running; step() clears the key too when the video ends, so it is not
    // unscheduled twice.
    if (timer_ != 0) unschedule(timer_);
    timer_ = 0;
    if (director() && texture_) director()->engine()->textures().remove("video:logo");
    Scene::onExit();
}

void WelcomeScene::startVideo() {
    auto full = game_.files().fullPathFor(kLogoVideo);
    std::string error;
    if (full) player_ = openVideoFile(*full, &error);
    if (!player_) {
        // A video that cannot even be opened would leave the player on a blank screen for good.
        logState("failed: " + (full ? error : std::string("没有这个文件 ") + kLogoVideo));
        checkNeedUpdate();
        return;
    }
    logState("playing");
    Image first(player_->width(), player_->height());
    if (Engine* engine = game_.engine()) {
        texture_ = engine->textures().add("video:logo", std::move(first));
    } else {
        texture_ = std::make_shared<Texture>(std::move(first), "video:logo");
    }
    view_ = Sprite::createWithFrame(SpriteFrame::whole(texture_));
    view_->setName("logoVideo");
    view_->setAnchorPoint({0, 0});
    Size visible = getContentSize();
    // Each axis has its own factor: a video 1280 wide on a screen 640 wide gets 0.5 across,
    // whatever the height needs.
    view_->setScaleX(visible.width / static_cast<float>(player_->width()));
    view_->setScaleY(visible.height / static_cast<float>(player_->height()));
    addChild(view_);
    timer_ = schedule([this](double dt) { step(dt); }, 0);
    // Runs once without waiting for the timer. The view and the timer must exist by now, since a
    // player that has already ended makes step() hide one and cancel the other.
    step(0);
}

void WelcomeScene::step(double dt) {
    if (done_ || !player_) return;
    if (player_->advance(dt)) showFrame();
    switch (player_->state()) {
        case VideoPlayer::State::Playing:
            return;
        case VideoPlayer::State::Completed:
        case VideoPlayer::State::Failed:
            logState(videoStateName(player_->state()));
            // Set before leaving, so a further step() returns at the top and the loading scene is
            // not entered twice.
            done_ = true;
            view_->setVisible(false);
            if (timer_ != 0) unschedule(timer_);
            timer_ = 0;
            checkNeedUpdate();
            return;
    }
}

void WelcomeScene::showFrame() {
    // The pixels change inside the texture the sprite already holds, so the texture and the scene
    // must both be told.
    texture_->mutableImage() = player_->frame();
    texture_->markChanged();
    markDirty();
}

void WelcomeScene::checkNeedUpdate() {
    if (Engine* engine = game_.engine()) engine->sound().stopAllEffects();
    game_.app().enterScene("LoadingScene");
}

}  // namespace hl
