/*
 * Plays the effects after a scored reply and at the end of a date as timed action chains, whose
 * callbacks hand control back to the caller. A hidden layout serves as a map: place() reads
 * positions from it, while begin() and successScreen() take ready-made nodes out of it. An outcome
 * runs begin(), then success() or failure(); after a success, successScreen() lifts the blocker
 * that begin() laid. mood() does not depend on that order. The depths in the enum keep the stages
 * stacked.
 */
#include "app/layers/OutcomeShow.h"

#include <vector>

#include "app/Globals.h"
#include "app/items/ContentTables.h"
#include "app/layers/GameEffects.h"
#include "app/layers/GuideLayer.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/outcome.csb";
constexpr const char* kBoySkin = "boy";
// Depths inside the layer: effects, the dim with the outcome, the blocker, the success screen.
enum Z { kZEffects = 0, kZDim = 100, kZBlocker = 200, kZSuccess = 300, kZGain = 310 };

struct MoodLook {
    const char* sound;
    const char* animation;
    int set;  // 0 good, 1 medium, 2 bad
};

// Scores are compared as exact strings, so an empty score or one such as "7" falls through to the
// bad look. `set` then selects the matching particle list.
MoodLook moodFor(const std::string& score) {
    if (score == "10") return {"sound/great.mp3", "3", 0};
    if (score == "5") return {"sound/good.mp3", "1", 1};
    return {"sound/bad.mp3", "2", 2};
}

const std::vector<std::string>& particleSet(const ParticleSet& set, int which) {
    return which == 0 ? set.good : which == 1 ? set.medium : set.bad;
}

}  // namespace

std::shared_ptr<OutcomeShow> OutcomeShow::create(float screenHeight, PlaySound sound) {
    auto show = std::make_shared<OutcomeShow>();
    show->setName("outcomeShow");
    auto layout = loadScreenLayout(kLayout);
    // Fitting comes before the size is read, so the layer takes the fitted size and not the
    // file's.
    layout->fitToHeight(screenHeight);
    show->setContentSize(layout->getContentSize());
    // Hiding the layout keeps its markers from being drawn, yet their positions can still be read.
    layout->setVisible(false);
    show->places_ = layout;
    show->addChild(layout);
    show->sound_ = std::move(sound);
    return show;
}

// The marker's position is handed out as it stands, without conversion between coordinate spaces.
Vec2 OutcomeShow::place(const std::string& name) const {
    return bindNode<Node>(*places_, name)->getPosition();
}

Vec2 OutcomeShow::gainStart() const {
    return place("outcomePlace");
}

int OutcomeShow::gainZ() {
    return kZGain;
}

// ---- mood effect ------------------------------------------------------------------------

void OutcomeShow::mood(const std::string& score, const ParticleSet& particles,
                       const std::function<Vec2()>& heart, std::function<void()> arrived) {
    const MoodLook look = moodFor(score);
    sound_(look.sound, false);
    const auto& files = particleSet(particles, look.set);
    // The list is used by index: 0 and 1 burst at the start, 2 flies to the heart with 3 attached,
    // 4 bursts on arrival. A list that is too short yields an empty path instead of a read past
    // its end.
    auto file = [&files](std::size_t i) { return i < files.size() ? files[i] : std::string(); };
    const Vec2 from = place("moodPlace");

    auto mood = AnimationNode::create("Ani/moodAni/", 0.6f);
    mood->setName("moodAni");
    mood->setPosition(from);
    mood->play(look.animation, false);
    addChild(mood, kZEffects + 1);
    for (std::size_t i = 0; i < 2; ++i) {
        auto burst = createParticle(file(i));
        burst->setPosition(from);
        addChild(burst, kZEffects);
    }
    auto follower = createParticle(file(2), false);
    follower->setPosition(from);
    follower->addChild(createParticle(file(3), false));
    addChild(follower, kZEffects);
    // The flight's target is fixed here, at the start. On arrival the heart is asked again, so the
    // end burst appears where it is by then.
    const Vec2 to = heart();
    // The follower sets off with the mood figure and arrives with it at 0.7 + 0.5 = 1.2 s, then
    // stays 0.2 s longer before it removes itself.
    follower->runAction(Sequence::create(DelayTime::create(0.7), MoveTo::create(0.5, to),
                                         DelayTime::create(0.2), RemoveSelf::create()));
    // The end file's name is copied into the callback, so the particle lists need not live until
    // the arrival. `arrived` may be empty.
    mood->runAction(Sequence::create(
        DelayTime::create(0.7), Spawn::create(ScaleTo::create(0.5, 0.1f), MoveTo::create(0.5, to)),
        CallFunc::create([this, end = file(4), heart, arrived = std::move(arrived)] {
            auto burst = createParticle(end);
            burst->setPosition(heart());
            addChild(burst, kZEffects);
            if (arrived) arrived();
        }),
        RemoveSelf::create()));
}

// ---- outcome -------------------------------------------------------------------------------

void OutcomeShow::begin() {
    // The invisible blocker of the tutorial's step 0: nothing on the screen reacts any more.
    blocker_ =
        std::make_shared<GuideLayer>(guide::step(0), getContentSize().height - 1136, nullptr);
    addChild(blocker_, kZBlocker);
    auto dim = bindNode<LayerColor>(*places_, "outcomeDim");
    // As a child of the hidden layout the dim would stay invisible, so it moves into this layer.
    // The local shared pointer keeps it alive between the two parents. It is then gone from the
    // layout, so begin() is meant to run once per layer.
    dim->removeFromParent();
    dim->setVisible(true);
    addChild(dim, kZDim);
}

void OutcomeShow::success(const std::string& sex, std::function<void()> gain,
                          std::function<void()> screen) {
    sound_("sound/success.mp3", false);
    const Vec2 at = place("outcomePlace");
    auto anim = AnimationNode::create("Ani/successAni/");
    anim->setName("successAni");
    if (sex == "boy") anim->setSkin(kBoySkin);  // the ribbon and hearts in the boy cast's blues
    anim->setPosition(at);
    anim->play("animation", false);
    addChild(anim, kZDim + 1);
    // Counted from the start, the burst comes at 1.3 s, `gain` at 2.5 s, the fade ends at 3.2 s
    // and `screen` runs at 4.7 s. The faded animation has to stay in the tree until then, because
    // the chain runs on it.
    anim->runAction(Sequence::create(
        DelayTime::create(1.3), CallFunc::create([this, at, sex] {
            auto burst = createParticle(sex == "boy" ? "particle/Success_boy.plist"
                                                     : "particle/Success.plist");
            burst->setPosition(at);
            addChild(burst, kZDim + 2);
        }),
        DelayTime::create(1.2), CallFunc::create(std::move(gain)), FadeOut::create(0.7),
        DelayTime::create(1.5), CallFunc::create(std::move(screen))));
}

void OutcomeShow::failure(const std::string& sex, std::function<void()> done) {
    sound_("sound/lose.mp3", false);
    auto anim = AnimationNode::create("Ani/failedAni/");
    anim->setName("failedAni");
    anim->setPosition(place("outcomePlace"));
    anim->play("animation", false);
    addChild(anim, kZDim + 1);
    auto figure = AnimationNode::create(coverFigure(sex));
    figure->setName("failedCover");
    figure->setSkin("5");
    figure->play("a2", true);
    // The cover is added now but stays hidden at its start place until the failure animation has
    // faded out.
    figure->setVisible(false);
    const Vec2 to = place("failedCoverPlace");
    figure->setPosition(place("failedCoverStart"));
    addChild(figure, kZDim + 2);
    Node* fig = figure.get();
    // The cover starts to slide at 2.5 s and stands at 2.8 s; `done` follows at 5.8 s. The 0.3 in
    // the last delay is the slide's duration, so both must change together to keep the 3 s of
    // rest.
    anim->runAction(
        Sequence::create(DelayTime::create(2.0), FadeOut::create(0.5), CallFunc::create([fig, to] {
                             fig->setVisible(true);
                             fig->runAction(EaseSineOut::create(MoveTo::create(0.3, to)));
                         }),
                         DelayTime::create(0.3 + 3.0), CallFunc::create(std::move(done))));
}

void OutcomeShow::successScreen(const CharacterRow* row, std::function<void()> tapped) {
    // The blocker exists only if begin() ran, hence the test.
    if (blocker_) blocker_->removeFromParent();
    blocker_.reset();
    // The folder is a plain prefix: "bg.png" is appended directly, so the row's value has to end
    // with its separator. Without a row it is empty.
    const std::string folder = row ? row->play_animation : std::string();
    auto pic = Sprite::create(folder + "bg.png");
    auto look = bindNode<Node>(*places_, "successPlace");
    pic->setName("successPic");
    pic->setScale(look->getScale());
    // A width of zero is taken to mean that no picture was loaded. The flat page sits behind the
    // other children at depth -1, and its size becomes the sprite's, since the figure's place
    // below is worked out from it.
    if (pic->getContentSize().width <= 0) {
        // No picture: a flat page the size of the screen.
        pic->setScale(1);
        auto flat = bindNode<LayerColor>(*places_, "successFlat");
        flat->removeFromParent();
        flat->setVisible(true);
        pic->addChild(flat, -1);
        pic->setContentSize(flat->getContentSize());
    }
    pic->setPosition(look->getPosition());
    addChild(pic, kZSuccess);
    sound_(row ? row->sound2 : std::string(), true);

    auto figure = AnimationNode::create(folder, row ? static_cast<float>(row->scale) : 0.63f);
    figure->setName("successFigure");
    // The offsets place the figure's feet relative to the bottom centre of the picture.
    const Size picSize = pic->getContentSize();
    // These are the picture's own units, before its scale: a picture 640 wide with an x offset of
    // -20 puts the feet at x = 300.
    figure->setPosition(picSize.width / 2 + static_cast<float>(row ? row->animation_offX : 0),
                        static_cast<float>(row ? row->animation_offY : 0));
    figure->play("Standby", true);
    figure->setOpacity(0);
    figure->runAction(FadeIn::create(1.0));
    pic->addChild(figure);
    // A character without a figure shows its half-length portrait instead, this many units high.
    const float portraitHeight =
        bindNode<Node>(*places_, "successPortrait")->getContentSize().height;
    if (!figure->hasSkeleton() && row && !row->pic.empty()) {
        auto portrait = Sprite::create(row->pic);
        if (portrait->getContentSize().height > 0) {
            // The portrait inherits the picture's scale, so that is divided out. For a height of
            // 600, an image 800 high and a picture scale of 1.25 this gives 0.6, and 800 * 0.6 *
            // 1.25 is 600 again. The test above keeps a zero height out of the division.
            portrait->setScale(portraitHeight / portrait->getContentSize().height /
                               pic->getScale());
            portrait->setAnchorPoint({0.5f, 0});
            portrait->setPosition(picSize.width / 2, 0);
            portrait->setOpacity(0);
            portrait->runAction(FadeIn::create(1.0));
            pic->addChild(portrait);
        }
    }
    onTap(*pic, [this, tapped = std::move(tapped)] {
        // The flag is set before the callback, so a further tap, even during it, does nothing. It
        // is not reset, so it holds for the layer's whole life.
        if (tapped_) return;
        tapped_ = true;
        if (tapped) tapped();
    });
}

}  // namespace hl
