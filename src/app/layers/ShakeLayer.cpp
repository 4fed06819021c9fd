/*
 * Runs the shake screen, which either waits out a cooldown or lets the player shake for a new
 * character. On opening, the ready time decides between the two: openCooldown() ticks once a
 * second, while openReady() shows a find kept in the save or starts detection. A detected shake
 * stops detection before onPlay() draws, stores and reveals the find. Paying, a watched video or
 * the end of the cooldown leads back to yaoyiyao(), the common entry to detection. Timers and the
 * accelerometer listener capture this layer, so they are taken down when it exits.
 */
#include "app/layers/ShakeLayer.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/items/RoundPortrait.h"
#include "app/layers/CardToast.h"
#include "app/layers/RoleIntro.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/core/SceneStage.h"
#include "engine/node/Label.h"
#include "engine/runtime/Engine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Tap.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Fixed texts of this screen.
constexpr const char* kNoOneText = "暂时没有新的朋友出现~~";
constexpr const char* kCountdownTail = "后摇一摇发现新朋友";
constexpr const char* kReshakeCaption = "重摇";
constexpr const char* kCooldownVideoCaption = "看视频 少等1小时";
constexpr const char* kReshakeCost = "10 重摇";
constexpr const char* kSkipTail = " 立即摇";
constexpr const char* kNotEnough = "钻石不够";
constexpr const char* kShakeSound = "sound/shake.mp3";
constexpr const char* kAfterShakeSound = "sound/aftershake.mp3";

// The panel grows from 1.5 to 1.7 s and the button from 1.8 to 2.0 s, so the find is fully shown
// before the button appears.
constexpr double kPanelDelay = 1.5;
constexpr double kButtonDelay = 1.8;
constexpr double kGrow = 0.2;

}  // namespace

ShakeLayer::ShakeLayer(GameContext& game, MainScene& main)
    : game_(game),
      main_(main),
      role_(game.save().getRoleSex()),
      shakeCount_(game.save().getShakeCounts(role_)) {
    setName("shakeLayer");
    setContentSize({640, 1136});
    game_.analytics().event("in_yyy", "in_yyy");
    ensureRoundPortraitFrames();  // the found character's icon reads round
    layout_ = loadLayout("csb/shakelayer.csb");
    addChild(layout_);
    bindNodes();
    if (ani_) {
        // The two animations blend over 0.2 s in either direction: "1" loops while the screen
        // waits, and "2" plays once for a shake.
        ani_->setMix("1", "2", 0.2f);
        ani_->setMix("2", "1", 0.2f);
        ani_->setAnimation("1", true);
    }
    if (findPanel_) findPanel_->setVisible(false);
    SaveStore& save = game_.save();
    // Zero or less left means the cooldown is over.
    readyTime_ = discovery::shakeReadyTime(game_.globals(), save.getShakeDate(role_), shakeCount_);
    const long long remaining = readyTime_ - game_.clock().nowSeconds();
    videosOn_ = game_.app().dm().data().switchOn("sp_switch") &&
                game_.app().dm().data().switchOn("sp_place_shake");
    if (remaining <= 0) {
        openReady();
    } else {
        openCooldown(remaining);
    }
    // The desktop shakes with its button: it stays usable under the "shake your phone" step.
    TutorialSpot spot;
    if (shakeBtn_ && isDesktop(game_.platform())) spot.passThrough = shakeBtn_;
    main_.reachTutorial(TutorialMoment::ShakeOpened, spot);
}

ShakeLayer::~ShakeLayer() {
    // Also covers a layer destroyed without onExit(): the stage would otherwise keep a listener
    // that points to it.
    stopDetection();
}

// Nodes looked up with findByName may be null, which is why their uses are guarded. The two place
// markers are read directly, so the layout must contain them.
void ShakeLayer::bindNodes() {
    ani_ = layout_->findByName<SkeletonAnimation>("shakeAni");
    prompt_ = layout_->findByName("shakePrompt");
    findPanel_ = layout_->findByName<Widget>("findPanel");
    findText_ = layout_->findByName<Label>("findText");
    countdown_ = layout_->findByName<Label>("countdownText");
    empty_ = layout_->findByName<Label>("emptyText");
    reshake_ = layout_->findByName<Button>("reshakeBtn");
    costText_ = layout_->findByName<Label>("costText");
    video_ = layout_->findByName<Button>("videoBtn");
    videoText_ = layout_->findByName<Label>("videoText");
    shakeBtn_ = layout_->findByName<Button>("shakeBtn");
    reshakeAloneY_ = bindNode<Node>(*layout_, "reshakeAlonePlace")->getPositionY();
    cooldownAloneY_ = bindNode<Node>(*layout_, "reshakeCooldownAlonePlace")->getPositionY();
    if (findPanel_) onTap(*findPanel_, [this] { openCard(); });
    if (reshake_) onTap(*reshake_, [this] { onReshakeTap(); });
    if (video_) onTap(*video_, [this] { onVideoTap(); });
    if (shakeBtn_) {
        onTap(*shakeBtn_, [this] {
            // A tap counts as a shake only while detection is on, and detection is stopped before
            // the draw, so one wait gives one find.
            if (!detecting_) return;
            shakeBtn_->setVisible(false);
            stopDetection();
            onPlay();
        });
    }
}

// Keeps what the video button now stands for, which onVideoTap() reads later. When videos are off,
// the button is hidden and the re-shake button moves to the height given for standing alone.
void ShakeLayer::setVideoOffer(VideoTap tap, float aloneY) {
    videoTap_ = tap;
    if (!video_) return;
    if (videosOn_) {
        video_->setVisible(true);
        if (videoText_)
            videoText_->setString(tap == VideoTap::Reshake ? kReshakeCaption
                                                           : kCooldownVideoCaption);
    } else if (video_->isVisible()) {
        video_->setVisible(false);
        if (reshake_) reshake_->setPositionY(aloneY);
    }
}

void ShakeLayer::openReady() {
    if (countdown_) countdown_->setVisible(false);
    reshakeTap_ = ReshakeTap::Reshake;
    setVideoOffer(VideoTap::Reshake, reshakeAloneY_);
    SaveStore& save = game_.save();
    const long long pending = save.getShakeId(role_);
    // A kept find must be from 2 to 10 and not yet in the talk list. So 11, or a 5 that is already
    // listed, is cleared, while 0 just means that nothing is pending.
    const bool valid = pending >= 2 && pending <= 10 &&
                       !discovery::isExistTalkList(save, role_, static_cast<int>(pending));
    if (pending != 0 && !valid) {
        logLine("ShakeLayer", "init",
                "shakeid " + std::to_string(pending) + " 不是可摇到的角色，已清除");
        save.setShakeId(role_, 0);
    }
    if (!valid) {
        if (reshake_) reshake_->setVisible(false);
        // With no find to show, the screen goes straight to waiting for a shake.
        yaoyiyao();
        return;
    }
    // The saved distance is shown again rather than drawn anew, so a find looks the same after the
    // screen is reopened.
    showFind(static_cast<int>(pending), save.getShakeDistance(role_));
    if (findPanel_) findPanel_->setVisible(true);
    if (costText_) costText_->setString(kReshakeCost);
}

void ShakeLayer::openCooldown(long long remaining) {
    if (prompt_) prompt_->setVisible(false);
    // The price is worked out once, on opening, and paySkip() charges this same value, so the sum
    // shown is the sum taken even though the time left keeps falling.
    skipCost_ = discovery::skipCost(remaining);
    if (costText_) costText_->setString(std::to_string(skipCost_) + kSkipTail);
    reshakeTap_ = ReshakeTap::Skip;
    setVideoOffer(VideoTap::Cooldown, cooldownAloneY_);
    if (countdown_) {
        countdown_->setVisible(true);
        countdown_->setString(discovery::countdownClock(remaining) + kCountdownTail);
    }
    countdownKey_ = schedule([this](double) { Countdown(); }, 1.0);
}

// Fills in the find but leaves the panel's visibility to the caller, since one shows it at once
// and the other lets it grow. The id kept here is what openCard() opens. Without a table row the
// name falls back to sex and number, such as "boy5".
void ShakeLayer::showFind(int id, long long distance) {
    findId_ = id;
    if (prompt_) prompt_->setVisible(false);
    const CharacterRow* row = nullptr;
    if (const ContentTables* tables = game_.content().tables())
        row = tables->character(role_ + std::to_string(id));
    if (auto* icon = layout_->findByName<ImageView>("findIcon")) {
        icon->loadTexture(row ? row->icon : "");  // shown at the file's size
    }
    if (findText_) {
        findText_->setString((row ? row->name : role_ + std::to_string(id)) + "\n相距" +
                             std::to_string(distance) + "米");
    }
}

void ShakeLayer::yaoyiyao() {
    // Once the count of finds reaches the limit, the empty text replaces the prompt and no
    // detection starts.
    if (shakeCount_ >= discovery::kShakeFinds) {
        if (prompt_) prompt_->setVisible(false);
        if (empty_) empty_->setVisible(true);
        return;
    }
    if (empty_) empty_->setVisible(false);
    initAcceler();
}

void ShakeLayer::initAcceler() {
    detecting_ = true;
    // Readings from an earlier wait must not count towards the next shake.
    detector_.reset();
    if (isDesktop(game_.platform())) {
        if (shakeBtn_) shakeBtn_->setVisible(true);
        return;
    }
    if (SceneStage* stage = game_.stage()) {
        stage->setAccelerometerListener(
            [this](double x, double y, double z) { onAccelerometer(x, y, z); });
    }
}

void ShakeLayer::stopDetection() {
    // The flag makes repeated calls harmless: detection, onExit() and the destructor may each call
    // this, and just the first one does the work.
    if (!detecting_) return;
    detecting_ = false;
    if (shakeBtn_) shakeBtn_->setVisible(false);
    if (!isDesktop(game_.platform())) {
        if (SceneStage* stage = game_.stage()) stage->setAccelerometerListener({});
    }
}

void ShakeLayer::onAccelerometer(double x, double y, double z) {
    // The detector gets the time with each reading and says when the movement amounts to a shake.
    // Detection ends before the draw so that further readings of the same movement cannot draw
    // again.
    if (!detecting_ || !detector_.sample(game_.clock().now(), x, y, z)) return;
    stopDetection();
    onPlay();
}

void ShakeLayer::playSound(const char* path) {
    if (!game_.save().getSoundEnable()) return;
    if (Engine* engine = game_.engine()) engine->sound().playEffect(path);
}

void ShakeLayer::onPlay() {
    main_.reachTutorial(TutorialMoment::ShakeDetected);
    playSound(kShakeSound);
    const int id = discovery::drawShakeFind(game_.save(), role_, shakeCount_, game_.random());
    if (id == 0) {  // a damaged list left no one: say so rather than show someone twice
        // Raising the count to the limit makes yaoyiyao() take its empty branch instead of
        // starting detection again.
        shakeCount_ = discovery::kShakeFinds;
        yaoyiyao();
        return;
    }
    if (ani_) ani_->setAnimation("2", false);
    if (prompt_) prompt_->setVisible(false);
    const long long distance = game_.random()(1, 1000);
    showFind(id, distance);
    // The id and distance are stored before the reveal plays, so leaving during the animation does
    // not lose the find.
    discovery::storeShakeFind(game_.save(), role_, id, distance);
    if (findPanel_) {
        // A growth still running from an earlier shake is stopped first, then the panel starts at
        // scale 0 so that it stays unseen until its delay is over.
        findPanel_->stopAllActions();
        findPanel_->setVisible(true);
        findPanel_->setScale(0);
        findPanel_->runAction(
            Sequence::create(DelayTime::create(kPanelDelay), ScaleTo::create(kGrow, 1.f)));
    }
    reshakeTap_ = ReshakeTap::Reshake;
    setVideoOffer(VideoTap::Reshake, reshakeAloneY_);
    if (costText_) costText_->setString(kReshakeCost);
    if (reshake_) {
        reshake_->stopAllActions();
        reshake_->setVisible(true);
        reshake_->setScale(0);
        // After 1.8 s the sound plays, the button grows for 0.2 s, and then the waiting animation
        // is queued and the tutorial is told. The find's id is read at that moment, about 2 s
        // after the shake, not when the sequence is made.
        reshake_->runAction(
            Sequence::create(DelayTime::create(kButtonDelay),
                             CallFunc::create([this] { playSound(kAfterShakeSound); }),
                             ScaleTo::create(kGrow, 1.f), CallFunc::create([this] {
                                 if (ani_) ani_->addAnimation("1", true);
                                 TutorialSpot find;
                                 find.charId = findId_;
                                 main_.reachTutorial(TutorialMoment::ShakeFound, find);
                             })));
    }
}

void ShakeLayer::openCard() {
    if (findId_ == 0) return;
    // The card goes onto the main scene rather than this layer, and gets no row because it was not
    // opened from the message list.
    RoleIntro::open(game_, main_, findId_, nullptr, discovery::CardMode::Meet);
}

void ShakeLayer::onReshakeTap() {
    // One button serves two payments; openReady(), openCooldown() and onPlay() set which one it
    // stands for.
    if (reshakeTap_ == ReshakeTap::Reshake) {
        payReshake();
    } else {
        paySkip();
    }
}

void ShakeLayer::payReshake() {
    long long balance = 0;
    const discovery::Payment paid = discovery::payReshake(game_.save(), role_, balance);
    if (paid == discovery::Payment::TooFewDiamonds) showCardToast(game_, main_, kNotEnough, true);
    // Anything but a completed payment leaves the find and the buttons as they are.
    if (paid != discovery::Payment::Paid) return;  // a refused write was told by the store
    game_.analytics().event("diamond_consumebyShake1", "Shake1");
    main_.setDiamondsNums(balance);
    backToWaiting();
}

void ShakeLayer::paySkip() {
    long long balance = 0;
    const discovery::Payment paid = discovery::paySkip(game_.save(), role_, skipCost_, balance);
    if (paid == discovery::Payment::TooFewDiamonds) {
        if (reshake_) reshake_->setEnabled(false);
        showCardToast(game_, main_, kNotEnough, true);
    }
    if (paid != discovery::Payment::Paid) return;
    game_.analytics().event("diamond_consumebyShake2", "Shake2");
    main_.setDiamondsNums(balance);
    game_.globals().notifyChangeData = true;
    // The countdown must stop before the wait begins; otherwise its ticks would go on and, at the
    // old end time, hide the re-shake button and enter the wait a second time.
    stopCountdown();
    if (countdown_) countdown_->setVisible(false);
    backToWaiting();
}

// The find (if any) goes, the prompt comes back and the screen waits for a shake.
void ShakeLayer::backToWaiting() {
    findId_ = 0;
    if (findPanel_) findPanel_->setVisible(false);
    if (prompt_) prompt_->setVisible(true);
    // The button stays hidden until the next find, when onPlay() brings it back.
    if (reshake_) reshake_->setVisible(false);
    yaoyiyao();
}

void ShakeLayer::onVideoTap() {
    GlobalState& g = game_.globals();
    if (videoTap_ == VideoTap::Reshake) {
        // The type is set before the video starts, to tell what the result is for.
        g.vedioResultType = 5;
        game_.app().dm().PlayVideo(1);
        game_.analytics().event("video_shake1", "video_click_shake1");
        // No countdown runs in this state, so a watcher looks for the result on each frame. The
        // key check keeps a second tap from adding another one. The cooldown video below needs
        // none, because Countdown() reads the same flag.
        if (watcherKey_ == 0) watcherKey_ = schedule([this](double) { chongyaoResult(); }, 0);
    } else {
        g.vedioResultType = 6;
        game_.app().dm().PlayVideo(1);
        game_.analytics().event("video_shake2", "video_click_shake2");
    }
}

void ShakeLayer::chongyaoResult() {
    GlobalState& g = game_.globals();
    if (!g.vedioResultFlag) return;
    g.vedioResultFlag = false;
    // The kept find is cleared in the save as well, or reopening the screen would bring back the
    // one just given up.
    game_.save().setShakeId(role_, 0);
    backToWaiting();
    unschedule(watcherKey_);
    watcherKey_ = 0;
}

void ShakeLayer::Countdown() {
    GlobalState& g = game_.globals();
    if (g.vedioResultFlag) {
        g.vedioResultFlag = false;
        // The ready time is derived again after a video, since it depends on the global state and
        // the saved date; the code below then uses the new value in the same tick.
        readyTime_ = discovery::shakeReadyTime(g, game_.save().getShakeDate(role_), shakeCount_);
    }
    const long long remaining = readyTime_ - game_.clock().nowSeconds();
    // At exactly zero the wait is over, matching the test made when the screen opens.
    if (remaining > 0) {
        if (countdown_)
            countdown_->setString(discovery::countdownClock(remaining) + kCountdownTail);
        return;
    }
    g.notifyChangeData = true;
    stopCountdown();
    if (countdown_) countdown_->setVisible(false);
    // During the cooldown this button sold the skip. With the wait over it has nothing to offer
    // until a find is made.
    if (reshake_) reshake_->setVisible(false);
    if (prompt_) prompt_->setVisible(true);
    yaoyiyao();
}

void ShakeLayer::stopCountdown() {
    if (countdownKey_ != 0) unschedule(countdownKey_);
    countdownKey_ = 0;
}

void ShakeLayer::onExit() {
    // Everything that could still call into the layer is stopped here: the accelerometer listener,
    // the cooldown tick and the video watcher.
    stopDetection();
    stopCountdown();
    if (watcherKey_ != 0) unschedule(watcherKey_);
    watcherKey_ = 0;
    Node::onExit();
}

}  // namespace hl
