// The conversation screen's feedback: the mood effect after each scored reply, the date's
// outcome with the success screen, and the diamond gain animation with its counter roll.
#include <cmath>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/items/ContentTables.h"
#include "app/layers/GameEffects.h"
#include "app/layers/GuideLayer.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/DateOutcome.h"
#include "app/scenes/GameScene.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

constexpr Vec2 kMoodPoint{320, 350};
constexpr Vec2 kOutcomePoint{320, 500};
enum Z { kZEffects = 300, kZDim = 400, kZBlocker = 500, kZSuccess = 600 };

struct MoodLook {
    const char* sound;
    const char* animation;
    int set;  // 0 good, 1 medium, 2 bad
};

MoodLook moodFor(const std::string& score) {
    if (score == "10") return {"sound/great.mp3", "3", 0};
    if (score == "5") return {"sound/good.mp3", "1", 1};
    return {"sound/bad.mp3", "2", 2};
}

const std::vector<std::string>& particleSet(const ParticleSet& set, int which) {
    return which == 0 ? set.good : which == 1 ? set.medium : set.bad;
}

Vec2 pillCentre(const Node& pill) {
    return {pill.getContentSize().width / 2, pill.getContentSize().height / 2};
}

}  // namespace

void GameScene::playEffect(const std::string& path) {
    if (game_.save().getSoundEnable()) playAlways(path);
}

void GameScene::playAlways(const std::string& path) {
    if (Engine* engine = Engine::current(); engine && !path.empty()) {
        engine->sound().playEffect(path);
    }
}

Vec2 GameScene::heartWorld() const {
    return heart_->convertToWorldSpace(
        {heart_->getContentSize().width / 2, heart_->getContentSize().height / 2});
}

// ---- mood effect ------------------------------------------------------------------------

void GameScene::showResultAnimation(const std::string& score) {
    const MoodLook look = moodFor(score);
    playEffect(look.sound);
    const GlobalState& g = game_.globals();
    // The effects by file name (plistData holds the definitions' texts, read while loading).
    const auto& files = particleSet(g.plistRes, look.set);
    auto file = [&files](std::size_t i) { return i < files.size() ? files[i] : std::string(); };

    auto mood = AnimationNode::create("Ani/moodAni/", 0.6f);
    mood->setName("moodAni");
    mood->setPosition(kMoodPoint);
    mood->play(look.animation, false);
    addChild(mood, kZEffects + 1);
    for (std::size_t i = 0; i < 2; ++i) {
        auto burst = createParticle(file(i));
        burst->setPosition(kMoodPoint);
        addChild(burst, kZEffects);
    }
    auto follower = createParticle(file(2), false);
    follower->setPosition(kMoodPoint);
    follower->addChild(createParticle(file(3), false));
    addChild(follower, kZEffects);
    const Vec2 heart = heartWorld();
    follower->runAction(Sequence::create(DelayTime::create(0.7), MoveTo::create(0.5, heart),
                                         DelayTime::create(0.2), RemoveSelf::create()));
    mood->runAction(Sequence::create(
        DelayTime::create(0.7),
        Spawn::create(ScaleTo::create(0.5, 0.1f), MoveTo::create(0.5, heart)),
        CallFunc::create([this, file] {
            heartBar_->runAction(
                Sequence::create(ScaleTo::create(0.2, 1.f, 0.8f), ScaleTo::create(0.2, 1.f)));
            heartBg_->runAction(Sequence::create(ScaleTo::create(0.2, 0.55f * 0.8f, 0.55f),
                                                 ScaleTo::create(0.2, 0.55f)));
            auto end = createParticle(file(4));
            end->setPosition(heartWorld());
            addChild(end, kZEffects);
            guide_->moodEffectEnded(*this, game_.save().getGuideType());
        }),
        RemoveSelf::create()));
}

// ---- outcome -------------------------------------------------------------------------------

void GameScene::success() {
    if (outcomeStarted_) return;
    outcomeStarted_ = true;
    // The invisible blocker of the tutorial's step 0: nothing on the screen reacts any more.
    blocker_ = std::make_shared<GuideLayer>(guide::step(0), height_ - 1136, nullptr);
    addChild(blocker_, kZBlocker);

    const OutcomeResult result = applyDateOutcome(
        {game_.save(), game_.app().notices(), game_.content(), game_.app().dm(), game_.analytics()},
        sex_, charId_, conversation_->impression(), game_.clock().nowSeconds());
    auto dim = LayerColor::create({0, 0, 0, 100}, 640, height_);
    dim->setName("outcomeDim");
    addChild(dim, kZDim);
    rollFrom_ = result.diamondsBefore;
    if (result.success) {
        playSuccess(result.gain());
    } else {
        playFailure();
    }
}

void GameScene::playSuccess(long long gain) {
    playEffect("sound/success.mp3");
    auto anim = AnimationNode::create("Ani/successAni/");
    anim->setName("successAni");
    anim->setPosition(kOutcomePoint);
    anim->play("animation", false);
    addChild(anim, kZDim + 1);
    anim->runAction(Sequence::create(DelayTime::create(1.3), CallFunc::create([this] {
                                         auto burst = createParticle("particle/Success.plist");
                                         burst->setPosition(kOutcomePoint);
                                         addChild(burst, kZDim + 2);
                                     }),
                                     DelayTime::create(1.2),
                                     CallFunc::create([this, gain] { addGold(gain); }),
                                     FadeOut::create(0.7), DelayTime::create(1.5),
                                     CallFunc::create([this] { showSuccessLayer(); })));
}

void GameScene::playFailure() {
    playEffect("sound/lose.mp3");
    auto anim = AnimationNode::create("Ani/failedAni/");
    anim->setName("failedAni");
    anim->setPosition(kOutcomePoint);
    anim->play("animation", false);
    addChild(anim, kZDim + 1);
    auto figure = AnimationNode::create("Ani/singleAni/");
    figure->setName("failedCover");
    figure->setSkin("5");
    figure->play("a2", true);
    figure->setVisible(false);
    const Vec2 place{320, height_ / 2};
    figure->setPosition(place.x, -200);
    addChild(figure, kZDim + 2);
    Node* fig = figure.get();
    anim->runAction(Sequence::create(
        DelayTime::create(2.0), FadeOut::create(0.5), CallFunc::create([fig, place] {
            fig->setVisible(true);
            fig->runAction(EaseSineOut::create(MoveTo::create(0.3, place)));
        }),
        DelayTime::create(0.3 + 3.0), CallFunc::create([this] {
            isEnterScene_ = false;
            leaveTo({}, "fade", 0.3);
        })));
}

void GameScene::showSuccessLayer() {
    advanceGuideOnSuccessScreen(game_.save());
    if (blocker_) blocker_->removeFromParent();
    blocker_.reset();
    const std::string folder = row_ ? row_->play_animation : std::string();
    auto pic = Sprite::create(folder + "bg.png");
    pic->setName("successPic");
    pic->setScale(1.42f);
    if (pic->getContentSize().width <= 0) {
        pic->setScale(1);
        auto flat = LayerColor::create({255, 227, 234, 255}, 640, height_);
        pic->addChild(flat, -1);
        pic->setContentSize({640, height_});
    }
    pic->setPosition(320, height_ / 2);
    addChild(pic, kZSuccess);
    playAlways(row_ ? row_->sound2 : std::string());

    auto figure = AnimationNode::create(folder, row_ ? static_cast<float>(row_->scale) : 0.63f);
    figure->setName("successFigure");
    // The offsets place the figure's feet relative to the bottom centre of the picture.
    const Size picSize = pic->getContentSize();
    figure->setPosition(picSize.width / 2 + static_cast<float>(row_ ? row_->animation_offX : 0),
                        static_cast<float>(row_ ? row_->animation_offY : 0));
    figure->play("Standby", true);
    figure->setOpacity(0);
    figure->runAction(FadeIn::create(1.0));
    pic->addChild(figure);
    // A character without a figure shows its half-length portrait instead.
    if (!figure->hasSkeleton() && row_ && !row_->pic.empty()) {
        auto portrait = Sprite::create(row_->pic);
        if (portrait->getContentSize().height > 0) {
            portrait->setScale(700.f / portrait->getContentSize().height / pic->getScale());
            portrait->setAnchorPoint({0.5f, 0});
            portrait->setPosition(picSize.width / 2, 0);
            portrait->setOpacity(0);
            portrait->runAction(FadeIn::create(1.0));
            pic->addChild(portrait);
        }
    }
    onTap(*pic, [this] {
        if (successTouched_) return;
        successTouched_ = true;
        isEnterScene_ = false;
        leaveTo({2, charId_}, "", 0.2);
    });
}

// ---- diamonds ------------------------------------------------------------------------------

long long GameScene::diamondsShown() const {
    return status_->diamondsShown();
}

bool GameScene::rolling() const {
    return status_->rolling();
}

void GameScene::relaodSmsAndDiaUI() {
    // A roll in progress ends at its target: the new gain counts from there.
    rollFrom_ = status_->rolling() ? status_->roll().target() : status_->diamondsShown();
    const long long saved = game_.save().getDiamondsNums();
    status_->sms().refresh();
    addGold(saved - rollFrom_);
}

void GameScene::addGold(long long amount) {
    playAlways("sound/gold.mp3");
    StatusBar::GainFlight flight{.name = "goldGain",
                                 .textName = "goldGainText",
                                 .start = kOutcomePoint,
                                 .z = kZSuccess + 10,
                                 .fontSize = 30,
                                 .labelBeside = false,
                                 .hold = 0.5,
                                 .target = pillCentre(status_->diamondButton())};
    status_->flyGain(*this, flight, amount,
                     [this] { status_->rollDiamonds(rollFrom_, game_.save().getDiamondsNums()); });
}

}  // namespace hl
