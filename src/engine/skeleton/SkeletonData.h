#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/SpriteFrame.h"

namespace hl {

// A figure as skeleton.json describes it (docs/formats/skeleton.md), immutable once read and
// shared by every player of it.
struct SkeletonData {
    enum class Curve { Linear, Stepped, Ease };
    struct Color4F {
        float r = 1, g = 1, b = 1, a = 1;
    };

    struct Bone {
        std::string name;
        int parent = -1;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::optional<std::string> attachment;
        Color4F color;
    };
    struct Attachment {
        std::string region;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        float width = -1, height = -1;  // -1: the region's pixel size
    };
    // Skin → slot index → attachment name → attachment.
    using Skin = std::map<int, std::map<std::string, Attachment>>;

    template <class V>
    struct Key {
        float time = 0;
        V value{};
        Curve curve = Curve::Linear;
    };
    struct Pair {
        float x = 0, y = 0;
    };
    struct BoneTimeline {
        int bone = 0;
        std::vector<Key<Pair>> translate, scale;
        std::vector<Key<float>> rotate;
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<Key<std::optional<std::string>>> attachment;
        std::vector<Key<Color4F>> color;
    };
    struct Animation {
        float duration = 0;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        // Every timeline holds one value throughout: the pose never changes while it plays.
        bool still = false;
    };

    Size size;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::map<std::string, Skin> skins;
    std::map<std::string, Animation> animations;

    [[nodiscard]] int findBone(const std::string& name) const;
    [[nodiscard]] int findSlot(const std::string& name) const;
    [[nodiscard]] const Animation* findAnimation(const std::string& name) const;
};

// The regions of skeleton.png that skeleton.atlas names (pixels from the top-left).
struct SkeletonAtlas {
    std::string image;
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::map<std::string, Region> regions;
};

// Parsers; nullopt and `error` (what is wrong and where) on broken input, never an exception.
std::optional<SkeletonData> parseSkeletonJson(const std::string& text, std::string& error);
std::optional<SkeletonAtlas> parseSkeletonAtlas(const std::string& text, std::string& error);

// A figure ready to draw: its data and one frame per atlas region (missing when the texture
// could not be loaded: the figure then animates without drawing).
struct SkeletonAsset {
    std::shared_ptr<const SkeletonData> data;
    std::map<std::string, SpriteFramePtr> regions;
};
using SkeletonAssetPtr = std::shared_ptr<const SkeletonAsset>;

// Loads skeleton.json + skeleton.atlas (+ the atlas's image beside it) through the running
// engine's search paths. nullptr and one console line when the files are missing or broken.
SkeletonAssetPtr loadSkeletonAsset(const std::string& jsonPath, const std::string& atlasPath);
// The same from texts already read and a texture (figures made in code).
SkeletonAssetPtr makeSkeletonAsset(const std::string& jsonText, const std::string& atlasText,
                                   const TexturePtr& texture, std::string& error);

}  // namespace hl
