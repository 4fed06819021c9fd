/*
 * Plays effects from skeleton and particle files, and draws simple substitutes from sprites,
 * labels and colour layers when those do not load. AnimationNode::create() settles the choice
 * once: a node with a skeleton passes animation, skin and speed on to it, while one without
 * rebuilds its substitute whenever the animation or skin changes, picking the look from the folder
 * name. Particles follow the same pattern, with the plist name choosing the picture.
 */
#include "app/layers/GameEffects.h"
#include "app/scenes/SceneKit.h"

#include <cmath>

#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace hl {
namespace {

// Fixed texts of the stand-ins: the outcome captions and the options cover's captions by skin.
constexpr const char* kDateSucceeded = "约会成功";
constexpr const char* kDateFailed = "约会失败";
constexpr const char* kOutOfSms = "短信用完了，稍等一会儿就会恢复";
constexpr const char* kDateOver = "这次约会已经结束了";
constexpr const char* kDeclined = "TA婉拒了你的邀约";
constexpr const char* kTyping = "对方正在输入…";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::shared_ptr<Label> caption(const std::string& text, float size, Color4B color) {
    auto label = Label::create(text, size);
    label->setTextColor(color);
    return label;
}

// The animation name picks heart and score: "1" is a red heart with +5, "2" a blue one with -5,
// and "3" a larger red one with +10.
std::shared_ptr<Node> moodStandIn(const std::string& animation) {
    auto root = Node::create();
    const bool bad = animation == "2";
    auto heart = Sprite::create(bad ? "#heart_blue.png" : "#heart_red.png");
    heart->setScale(animation == "3" ? 1.6f : 1.2f);
    root->addChild(heart);
    const char* score = animation == "3" ? "+10" : animation == "1" ? "+5" : "-5";
    auto label = caption(score, 44, {255, 255, 255, 255});
    label->setPosition(0, -4);
    root->addChild(label);
    return root;
}

std::shared_ptr<Node> waveStandIn(bool playing) {
    auto root = Node::create();
    for (int i = 0; i < 3; ++i) {
        // The bars are 10, 18 and 26 high at x -12, 0 and 12, so the wave rises to the right
        // around the node's origin.
        auto bar = LayerColor::create({120, 120, 128, 255}, 5, 10.f + 8.f * i);
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setPosition(-12.f + 12.f * i, 0);
        if (playing) {
            // Each bar's two delays add up to 0.16 s, so every cycle lasts 0.56 s and the bars
            // keep their stagger of 0.08 s over the five rounds, 2.8 s in all.
            bar->runAction(Repeat::create(
                Sequence::create(DelayTime::create(0.08 * i), ScaleTo::create(0.2, 1, 0.4f),
                                 ScaleTo::create(0.2, 1, 1.f), DelayTime::create(0.16 - 0.08 * i)),
                5));
        }
        root->addChild(bar);
    }
    return root;
}

std::shared_ptr<Node> outcomeStandIn(bool success) {
    auto root = Node::create();
    if (success) {
        for (int i = 0; i < 5; ++i) {
            auto heart = Sprite::create("#heart_red.png");
            // Five hearts at steps of 72 degrees on a circle of radius 150 whose centre lies 20
            // below the caption's origin; the first stands on top, at (0, 130).
            const float a = static_cast<float>(i) * 72.f * 3.14159f / 180.f;
            heart->setPosition(150.f * std::sin(a), 150.f * std::cos(a) - 20.f);
            heart->setScale(0.6f);
            root->addChild(heart);
        }
    }
    auto label = caption(success ? kDateSucceeded : kDateFailed, 64,
                         success ? palette("rose") : kFailureRed);
    root->addChild(label);
    return root;
}

// The caption is also handed out through the second parameter, so the owning node can report its
// text. The veil's offset is half its size, which centres it on the root: 600 by 360 starts at
// (-300, -180).
std::shared_ptr<Node> coverStandIn(const std::string& skin, std::shared_ptr<Label>& captionOut) {
    auto root = Node::create();
    auto veil = LayerColor::create({255, 255, 255, 235}, 600, skin == "5" ? 300.f : 360.f);
    veil->setPosition(-300, skin == "5" ? -150.f : -180.f);
    root->addChild(veil);
    auto icon = Sprite::create(skin == "1"   ? "#i_sms.png"
                               : skin == "5" ? "#heart_blue.png"
                                             : "#heart_red.png");
    icon->setPosition(0, 50);
    icon->setScale(skin == "1" ? 2.f : 0.9f);
    root->addChild(icon);
    captionOut = caption(coverCaption(skin), 28, {120, 120, 128, 255});
    captionOut->setPosition(0, -30);
    root->addChild(captionOut);
    if (skin == "3") {
        // Swings between 0.9 and 1.0; 0.9 is the scale this skin's icon was given above, so the
        // pulse starts without a jump.
        icon->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.4, 1.0f), ScaleTo::create(0.4, 0.9f))));
    }
    return root;
}

}  // namespace

// Skins without a caption of their own, "3" and the empty one among them, get the typing text.
const char* coverCaption(const std::string& skin) {
    if (skin == "1") return kOutOfSms;
    if (skin == "2") return kDateOver;
    if (skin == "5") return kDeclined;
    return kTyping;
}

std::shared_ptr<AnimationNode> AnimationNode::create(const std::string& folder, float scale) {
    auto node = std::make_shared<AnimationNode>();
    node->folder_ = folder;
    // Lets a fade run on this node reach the skeleton or the substitute below it.
    node->setCascadeOpacityEnabled(true);
    if (!folder.empty()) {
        // The skeleton takes the scale while loading, so the node itself stays at 1. Only a node
        // without a skeleton is scaled as a whole, at the end of this function.
        auto skeleton = SkeletonAnimation::createWithJsonFile(folder + "skeleton.json",
                                                              folder + "skeleton.atlas", scale);
        if (skeleton->isLoaded()) {
            node->skeleton_ = skeleton;
            node->addChild(skeleton);
            return node;
        }
    }
    node->setScale(scale);
    return node;
}

// The children's places are derived from the size, so they are set again with each change.
void AnimationNode::setContentSize(Size size) {
    Node::setContentSize(size);
    placeChildren();
}

void AnimationNode::setFigureDrop(float drop) {
    drop_ = drop;
    placeChildren();
}

// A skeleton stands with its origin at the middle of the bottom edge, lowered by the drop; a
// substitute is centred. For a size of 640 by 1136 and a drop of 30 that is (320, -30) against
// (320, 568).
void AnimationNode::placeChildren() {
    const Size size = getContentSize();
    if (skeleton_) skeleton_->setPosition(size.width / 2, -drop_);
    if (standIn_) standIn_->setPosition(size.width / 2, size.height / 2);
}

std::string AnimationNode::text() const {
    return caption_ ? caption_->getString() : std::string();
}

// The callback runs once when a single play ends, and not for a loop. A skeleton that lacks the
// animation calls it at once, looping or not, so that a chain of animations goes on.
void AnimationNode::play(const std::string& animation, bool loop, std::function<void()> done) {
    animation_ = animation;
    if (skeleton_) {
        if (!skeleton_->hasAnimation(animation)) {
            if (done) done();
            return;
        }
        skeleton_->setAnimation(animation, loop);
        // Shared, because the listener is stored as a copyable function and its copies must see
        // the same flag. It is set before the callback runs, so a further completion report cannot
        // call it twice.
        auto fired = std::make_shared<bool>(false);
        skeleton_->setCompleteListener([done, fired, loop](const std::string&) {
            if (done && !loop && !*fired) {
                *fired = true;
                done();
            }
        });
        return;
    }
    rebuildStandIn();
    if (!done) return;
    // The stand-ins' animations last about a second; a looping one never completes.
    if (!loop) runAction(Sequence::create(DelayTime::create(1.0), CallFunc::create(done)));
}

void AnimationNode::setSkin(const std::string& skin) {
    // An unchanged skin returns early, so a running animation or pulse is not restarted.
    if (skin == skin_) return;
    skin_ = skin;
    if (skeleton_) {
        skeleton_->setSkin(skin);
        return;
    }
    rebuildStandIn();
}

// Affects skeletons only; the substitutes keep their fixed timing.
void AnimationNode::setTimeScale(float scale) {
    if (skeleton_) skeleton_->setTimeScale(scale);
}

void AnimationNode::rebuildStandIn() {
    if (standIn_) standIn_->removeFromParent();
    // Only the cover sets a caption again, so text() is empty for the other kinds.
    caption_.reset();
    if (contains(folder_, "moodAni")) {
        standIn_ = moodStandIn(animation_);
        // Starting small and easing past full size makes the heart pop in. The scaling is done on
        // the root, so the heart's own scale inside it is kept.
        standIn_->setScale(0.2f);
        standIn_->runAction(EaseBackOut::create(ScaleTo::create(0.3, 1.f)));
    } else if (contains(folder_, "soundAni")) {
        standIn_ = waveStandIn(animation_ == "Play");
    } else if (contains(folder_, "successAni") || contains(folder_, "failedAni")) {
        standIn_ = outcomeStandIn(contains(folder_, "success"));
        standIn_->setScale(0.3f);
        standIn_->runAction(EaseBackOut::create(ScaleTo::create(0.4, 1.f)));
    } else if (contains(folder_, "singleAni")) {
        standIn_ = coverStandIn(skin_.empty() ? "3" : skin_, caption_);
    } else {
        // An unmatched folder gets an empty node, so the placing code below has something to work
        // on.
        standIn_ = Node::create();
    }
    addChild(standIn_);
    placeChildren();
}

std::shared_ptr<Node> createParticle(const std::string& plist, bool removeWhenDone) {
    if (!plist.empty()) {
        auto system = ParticleSystem::create(plist);
        // A system that is not active right after creation is treated as not loaded, and the drawn
        // burst takes its place; an empty name goes there directly.
        if (system->isActive()) {
            system->setAutoRemoveOnFinish(removeWhenDone);
            return system;
        }
    }
    return particleStandIn(plist, removeWhenDone);
}

// The name tests are case-sensitive and a later match replaces an earlier one: a name with both
// "Good" and "Success" gets the spark. With no match the heart stays.
std::shared_ptr<Node> particleStandIn(const std::string& plist, bool removeWhenDone) {
    auto root = Node::create();
    std::string picture = "particle/p_heart.png";
    if (contains(plist, "Good")) picture = "particle/p_star.png";
    if (contains(plist, "bad")) picture = "particle/p_drop.png";
    if (contains(plist, "Success")) picture = "particle/p_spark.png";
    const bool follow = contains(plist, "Follow");
    const int count = follow ? 3 : 10;
    for (int i = 0; i < count; ++i) {
        auto p = Sprite::create(picture);
        const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(count);
        // In a burst the distance cycles through 90, 100 and 110 so that the ring looks uneven:
        // particle 4 has remainder 1 and flies to 100. The follow kind sits still, three particles
        // at radius 18.
        const float r = follow ? 18.f : 90.f + 10.f * static_cast<float>(i % 3);
        p->setScale(follow ? 0.5f : 0.7f);
        if (follow) {
            p->setPosition(r * std::cos(a), r * std::sin(a));
        } else {
            // The flight takes 0.8 s and the fade fills its second half, so both end together.
            p->runAction(Spawn::create(
                EaseSineOut::create(MoveTo::create(0.8, {r * std::cos(a), r * std::sin(a)})),
                Sequence::create(DelayTime::create(0.4), FadeOut::create(0.4))));
        }
        root->addChild(p);
    }
    // Removal at 0.9 s comes just after the fade has ended. The follow kind ignores the flag and
    // stays until its owner removes it.
    if (removeWhenDone && !follow) {
        root->runAction(Sequence::create(DelayTime::create(0.9), RemoveSelf::create()));
    }
    return root;
}

}  // namespace hl
