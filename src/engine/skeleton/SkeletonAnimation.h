#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/node/Node.h"
#include "engine/skeleton/SkeletonData.h"

namespace hl {

// Plays a figure's named animations. One animation plays at a time, once or looping; others
// can be queued after it; switching from one to another cross-fades the bones over the mix
// duration set for that pair (or the default mix). The time scale speeds the figure up or
// down (0 freezes it). The completion listener hears the end of a one-shot animation and of
// each loop of a looping one.
//
// The node's origin is the figure's origin (its feet): the content size is the figure's size
// with the anchor at the middle of its bottom edge. A figure that could not be loaded is an
// empty node that says so once on the console and ignores every call.
class SkeletonAnimation : public Node {
  public:
    using CompleteCallback = std::function<void(const std::string& animation)>;

    SkeletonAnimation();
    ~SkeletonAnimation() override;
    // "Ani/shakeAni/skeleton.json", "Ani/shakeAni/skeleton.atlas"; `scale` shrinks or grows the
    // figure's own units (a figure "drawn at 0.6").
    static std::shared_ptr<SkeletonAnimation> createWithJsonFile(const std::string& jsonPath,
                                                                 const std::string& atlasPath,
                                                                 float scale = 1);
    static std::shared_ptr<SkeletonAnimation> createWithAsset(SkeletonAssetPtr asset,
                                                              float scale = 1);

    [[nodiscard]] bool isLoaded() const { return asset_ != nullptr; }
    [[nodiscard]] bool hasAnimation(const std::string& name) const;

    // Plays `name` now, dropping the queue. False (and a console line) for an unknown name.
    bool setAnimation(const std::string& name, bool loop);
    // Plays `name` after the current animation ends (a looping one: after its current loop),
    // `delay` seconds later; at once when nothing plays.
    bool addAnimation(const std::string& name, bool loop, float delay = 0);
    // Stops playing (the figure keeps its last pose) and drops the queue.
    void clearTracks();

    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { defaultMix_ = seconds; }
    // Takes attachments from this skin first, then from "default". False for an unknown skin.
    bool setSkin(const std::string& name);
    [[nodiscard]] const std::string& getSkin() const { return skin_; }
    void setTimeScale(float scale);
    [[nodiscard]] float getTimeScale() const { return timeScale_; }
    void setCompleteListener(CompleteCallback fn);

    // What plays now ("" when nothing), and its time in seconds from its start.
    [[nodiscard]] std::string getCurrentAnimation() const;
    [[nodiscard]] float getCurrentTime() const;
    [[nodiscard]] bool isMixing() const { return previous_.has_value(); }

    // The posed figure, for tests and for hanging things on bones: a bone's origin in node
    // space, a slot's attachment name (nullopt: hidden) and colour.
    [[nodiscard]] std::optional<Vec2> getBonePosition(const std::string& bone) const;
    [[nodiscard]] std::optional<std::string> getSlotAttachment(const std::string& slot) const;
    [[nodiscard]] SkeletonData::Color4F getSlotColor(const std::string& slot) const;

    void update(double dt) override;
    void onEnter() override;
    void onShown() override;
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "Skeleton"; }

  private:
    struct Track {
        std::string name;
        const SkeletonData::Animation* animation = nullptr;
        bool loop = false;
        float time = 0;
        int loopsReported = 0;
        bool completed = false;
    };
    struct Queued {
        std::string name;
        bool loop;
        float delay;
    };
    struct BonePose {
        float x, y, rotation, scaleX, scaleY;
    };

    void setAsset(SkeletonAssetPtr asset, float scale);
    void start(const std::string& name, bool loop);
    void startNextQueued();
    void advance(float dt);
    // Poses the figure for the current time; true when any bone, attachment or colour moved.
    bool pose();
    [[nodiscard]] bool settled() const;
    [[nodiscard]] float secondsToNextEvent() const;
    void sleep();
    void catchUp(double seconds);
    void sampleBones(const Track& track, std::vector<BonePose>& out) const;
    [[nodiscard]] float localTime(const Track& track) const;
    [[nodiscard]] float mixFor(const std::string& from, const std::string& to) const;
    [[nodiscard]] const SkeletonData::Attachment* findAttachment(int slot,
                                                                 const std::string& name) const;
    // Starts the per-frame update again; `catchUp` first advances by the time slept.
    void wake(bool catchUp = true);

    SkeletonAssetPtr asset_;
    float scale_ = 1;
    std::string skin_ = "default";
    std::optional<Track> current_;
    std::optional<Track> previous_;
    float mixTime_ = 0, mixDuration_ = 0;
    std::deque<Queued> queue_;
    float waiting_ = -1;  // seconds until the next queued animation starts; -1: not waiting
    float timeScale_ = 1;
    float defaultMix_ = 0;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    CompleteCallback completeFn_;
    bool awake_ = false;
    TimerKey sleepTimer_ = 0;
    std::uint64_t generation_ = 0;

    std::vector<Affine> boneWorld_;
    std::vector<std::optional<std::string>> slotAttachment_;
    std::vector<SkeletonData::Color4F> slotColor_;
    std::vector<BonePose> scratchA_, scratchB_;
    std::vector<std::optional<std::string>> slotsBefore_;
    std::vector<SkeletonData::Color4F> colorsBefore_;
};

}  // namespace hl
