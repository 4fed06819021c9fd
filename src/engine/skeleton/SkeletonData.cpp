/*
 * Turns a skeleton's JSON text and its atlas's JSON text into one shared asset: the parsed figure
 * plus a sprite frame for each atlas region. Small typed readers fetch the fields and throw
 * BadSkeleton on a wrong type; the two public parse functions catch that and hand back an error
 * text, so a malformed file does not throw at the caller. Names are resolved to indices during
 * parsing, which is why bones are read before slots, and both before skins and animations. Both
 * ways of building an asset end in assemble(), which checks the regions against the picture; only
 * the loading one reads files and writes to the log.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

using nlohmann::json;

// A broken file is reported with the place it breaks at.
struct BadSkeleton : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key and an explicit null both give the fallback; a value of another type is an error
// rather than a silent default. The other readers below keep the same rule. When `j` is not an
// object, find() reports the key as missing, so the fallback applies there too.
float number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw BadSkeleton(std::string("\"") + key + "\" is not a number");
    return it->get<float>();
}

std::string text(const json& j, const char* key, const std::string& fallback = "") {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw BadSkeleton(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

// Returns a reference into `j`, or to a static empty object when the key is missing, so callers
// can loop over an optional section without a test. The result must not outlive `j`.
const json& object(const json& j, const char* key) {
    static const json empty = json::object();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_object()) throw BadSkeleton(std::string("\"") + key + "\" is not an object");
    return *it;
}

const json& array(const json& j, const char* key) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) throw BadSkeleton(std::string("\"") + key + "\" is not a list");
    return *it;
}

// Takes two hex digits for each channel and divides by 255. "ff8000" gives 1, 0.502 and 0, and
// alpha 1, because its fourth pair would start at the end of the string.
SkeletonData::Color4F parseColor(const std::string& hex) {
    if (hex.size() != 8 && hex.size() != 6)
        throw BadSkeleton("colour \"" + hex + "\" is not RRGGBBAA");
    auto channel = [&](std::size_t i) {
        if (i + 2 > hex.size()) return 1.f;
        char* end = nullptr;
        std::string part = hex.substr(i, 2);
        long v = std::strtol(part.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so a stop before the end of
        // the pair means a bad colour.
        if (*end != '\0') throw BadSkeleton("colour \"" + hex + "\" is not RRGGBBAA");
        return static_cast<float>(v) / 255.f;
    };
    return {channel(0), channel(2), channel(4), channel(6)};
}

// A key without a curve is linear; an unknown curve name fails the whole file.
SkeletonData::Curve parseCurve(const json& key) {
    std::string c = text(key, "curve", "linear");
    if (c == "linear") return SkeletonData::Curve::Linear;
    if (c == "stepped") return SkeletonData::Curve::Stepped;
    if (c == "ease") return SkeletonData::Curve::Ease;
    throw BadSkeleton("unknown curve \"" + c + "\"");
}

template <class V, class Same>
bool oneValue(const std::vector<SkeletonData::Key<V>>& keys, Same same) {
    // An empty timeline counts as one value: the loop body does not run, so front() is not called
    // on an empty list.
    for (const auto& k : keys) {
        if (!same(k.value, keys.front().value)) return false;
    }
    return true;
}

// Whether the pose of an animation is the same at every time.
bool holdsStill(const SkeletonData::Animation& a) {
    // Values are compared exactly, and curves and key times are ignored, since easing between
    // equal values changes nothing. An animation with at most one key in each timeline is
    // therefore still. SkeletonAnimation stops its per-frame update on this result, so a new kind
    // of timeline has to be checked here too.
    auto pair = [](const SkeletonData::Pair& p, const SkeletonData::Pair& q) {
        return p.x == q.x && p.y == q.y;
    };
    auto color = [](const SkeletonData::Color4F& p, const SkeletonData::Color4F& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    };
    auto equal = [](const auto& p, const auto& q) { return p == q; };
    for (const auto& b : a.bones) {
        if (!oneValue(b.translate, pair) || !oneValue(b.scale, pair) ||
            !oneValue(b.rotate, equal)) {
            return false;
        }
    }
    for (const auto& s : a.slots) {
        if (!oneValue(s.attachment, equal) || !oneValue(s.color, color)) return false;
    }
    return true;
}

// Reads one timeline, with `value` extracting what a key holds. `duration` is raised to the latest
// key time and not lowered, so passing the same variable for several timelines collects the last
// key of them all.
template <class V, class F>
std::vector<SkeletonData::Key<V>> parseKeys(const json& list, F value, float& duration) {
    if (!list.is_array()) throw BadSkeleton("a timeline is not a list of keys");
    std::vector<SkeletonData::Key<V>> keys;
    for (const json& k : list) {
        if (!k.is_object()) throw BadSkeleton("a key is not an object");
        SkeletonData::Key<V> key;
        // A negative time is moved to 0.
        key.time = std::max(0.f, number(k, "time", 0));
        key.value = value(k);
        key.curve = parseCurve(k);
        duration = std::max(duration, key.time);
        keys.push_back(std::move(key));
    }
    // Keys may be listed in any order in the file. The stable sort keeps keys with equal times in
    // their file order, so the outcome for such a pair does not vary.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}

// Without a "region" the attachment's own name is the atlas region. Width and height stay at -1
// when the file gives none, which keeps "not given" apart from a real size.
SkeletonData::Attachment parseAttachment(const json& j, const std::string& name) {
    if (!j.is_object()) throw BadSkeleton("attachment \"" + name + "\" is not an object");
    SkeletonData::Attachment a;
    a.region = text(j, "region", name);
    a.x = number(j, "x", 0);
    a.y = number(j, "y", 0);
    a.rotation = number(j, "rotation", 0);
    a.scaleX = number(j, "scaleX", 1);
    a.scaleY = number(j, "scaleY", 1);
    a.width = number(j, "width", -1);
    a.height = number(j, "height", -1);
    return a;
}

SkeletonData parseData(const json& root) {
    if (!root.is_object()) throw BadSkeleton("the top is not an object");
    SkeletonData d;
    const json& size = object(root, "size");
    d.size = {number(size, "width", 0), number(size, "height", 0)};
    for (const json& b : array(root, "bones")) {
        SkeletonData::Bone bone;
        bone.name = text(b, "name");
        if (bone.name.empty()) throw BadSkeleton("a bone has no name");
        std::string parent = text(b, "parent");
        if (!parent.empty()) {
            // Only bones already read can be found, so a parent's index is lower than its child's.
            // That rules out cycles, a bone naming itself included, and lets a single forward pass
            // meet parents first.
            bone.parent = d.findBone(parent);
            if (bone.parent < 0)
                throw BadSkeleton("bone \"" + bone.name + "\": parent \"" + parent +
                                  "\" is not listed before it");
        }
        bone.x = number(b, "x", 0);
        bone.y = number(b, "y", 0);
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        d.bones.push_back(bone);
    }
    // Slots need a bone to hang on, and a figure without any bone is refused here.
    if (d.bones.empty()) throw BadSkeleton("no bones");
    for (const json& s : array(root, "slots")) {
        SkeletonData::Slot slot;
        slot.name = text(s, "name");
        std::string bone = text(s, "bone");
        slot.bone = d.findBone(bone);
        if (slot.bone < 0)
            throw BadSkeleton("slot \"" + slot.name + "\": no bone \"" + bone + "\"");
        // Missing and null both leave the slot without a setup attachment, whereas an empty string
        // would be stored as a name.
        if (s.contains("attachment") && !s["attachment"].is_null())
            slot.attachment = text(s, "attachment");
        slot.color = parseColor(text(s, "color", "ffffffff"));
        d.slots.push_back(slot);
    }
    for (const auto& [skinName, skin] : object(root, "skins").items()) {
        if (!skin.is_object()) throw BadSkeleton("skin \"" + skinName + "\" is not an object");
        SkeletonData::Skin parsed;
        for (const auto& [slotName, attachments] : skin.items()) {
            // Skins are keyed by slot index, not by name, so an unknown slot has to fail here
            // while its name is still at hand for the message.
            int slot = d.findSlot(slotName);
            if (slot < 0)
                throw BadSkeleton("skin \"" + skinName + "\": no slot \"" + slotName + "\"");
            if (!attachments.is_object())
                throw BadSkeleton("skin \"" + skinName + "\": slot \"" + slotName +
                                  "\" is not an object");
            for (const auto& [attName, att] : attachments.items())
                parsed[slot][attName] = parseAttachment(att, attName);
        }
        d.skins[skinName] = std::move(parsed);
    }
    for (const auto& [animName, anim] : object(root, "animations").items()) {
        if (!anim.is_object()) throw BadSkeleton("animation \"" + animName + "\" is not an object");
        SkeletonData::Animation a;
        // Shared by every timeline of this animation; it ends up as the time of the latest key and
        // serves as the default duration below.
        float last = 0;
        for (const auto& [boneName, lines] : object(anim, "bones").items()) {
            SkeletonData::BoneTimeline t;
            t.bone = d.findBone(boneName);
            if (t.bone < 0)
                throw BadSkeleton("animation \"" + animName + "\": no bone \"" + boneName + "\"");
            // A missing translate axis means no offset, 0, while a missing scale axis means
            // unchanged size, 1; hence two readers for the same pair type.
            auto pair = [](const json& k) {
                return SkeletonData::Pair{number(k, "x", 0), number(k, "y", 0)};
            };
            auto scale = [](const json& k) {
                return SkeletonData::Pair{number(k, "x", 1), number(k, "y", 1)};
            };
            if (lines.contains("translate"))
                t.translate = parseKeys<SkeletonData::Pair>(lines["translate"], pair, last);
            if (lines.contains("scale"))
                t.scale = parseKeys<SkeletonData::Pair>(lines["scale"], scale, last);
            if (lines.contains("rotate"))
                t.rotate = parseKeys<float>(
                    lines["rotate"], [](const json& k) { return number(k, "angle", 0); }, last);
            a.bones.push_back(std::move(t));
        }
        for (const auto& [slotName, lines] : object(anim, "slots").items()) {
            SkeletonData::SlotTimeline t;
            t.slot = d.findSlot(slotName);
            if (t.slot < 0)
                throw BadSkeleton("animation \"" + animName + "\": no slot \"" + slotName + "\"");
            if (lines.contains("attachment")) {
                t.attachment = parseKeys<std::optional<std::string>>(
                    lines["attachment"],
                    [](const json& k) -> std::optional<std::string> {
                        // A key with no name, or a null one, is kept as a key that hides the slot
                        // from that time on, so it must not be skipped.
                        if (!k.contains("name") || k["name"].is_null()) return std::nullopt;
                        return text(k, "name");
                    },
                    last);
            }
            if (lines.contains("color")) {
                t.color = parseKeys<SkeletonData::Color4F>(
                    lines["color"],
                    [](const json& k) { return parseColor(text(k, "color", "ffffffff")); }, last);
            }
            a.slots.push_back(std::move(t));
        }
        // A duration in the file wins even over later keys: with the last key at 1.2 and
        // "duration" 1, the animation lasts 1 s. A negative one becomes 0.
        a.duration = std::max(number(anim, "duration", last), 0.f);
        // Must follow both timeline loops, because it looks at the keys they filled in.
        a.still = holdsStill(a);
        d.animations[animName] = std::move(a);
    }
    return d;
}

// Keeps the trailing slash so a file name can be appended directly: "Ani/skeleton.atlas" gives
// "Ani/", and a path without a slash gives "".
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Returns the first match in list order, or -1; with duplicate names the later bone cannot be
// reached by name.
int SkeletonData::findBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this object's own map, so it is valid only while the data lives; a
// playing track relies on the shared asset for that.
const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? nullptr : &it->second;
}

std::optional<SkeletonData> parseSkeletonJson(const std::string& source, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    json root = json::parse(source, nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    try {
        // Besides BadSkeleton, the handler also takes exceptions of the JSON library, since both
        // derive from std::exception.
        return parseData(root);
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

std::optional<SkeletonAtlas> parseSkeletonAtlas(const std::string& source, std::string& error) {
    json root = json::parse(source, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        SkeletonAtlas atlas;
        atlas.image = text(root, "image", "skeleton.png");
        for (const auto& [name, r] : object(root, "regions").items()) {
            if (!r.is_object()) throw BadSkeleton("region \"" + name + "\" is not an object");
            // Fractions are cut off before the check below, so a width of 0.5 becomes 0 and is
            // refused, as is a missing one. The far edges cannot be checked yet, because the
            // picture's size is not known here.
            SkeletonAtlas::Region region{
                static_cast<int>(number(r, "x", 0)), static_cast<int>(number(r, "y", 0)),
                static_cast<int>(number(r, "w", 0)), static_cast<int>(number(r, "h", 0))};
            if (region.x < 0 || region.y < 0 || region.w <= 0 || region.h <= 0)
                throw BadSkeleton("region \"" + name + "\" has no area");
            atlas.regions[name] = region;
        }
        return atlas;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

namespace {

// Without a texture the asset still gets its data and just has no regions, so the figure can be
// posed and timed. With one, a single region outside the picture rejects the whole asset.
SkeletonAssetPtr assemble(SkeletonData data, const SkeletonAtlas& atlas, const TexturePtr& texture,
                          std::string& error) {
    auto asset = std::make_shared<SkeletonAsset>();
    if (texture) {
        for (const auto& [name, r] : atlas.regions) {
            // A region may touch the far edge: x 96 and width 32 fit a picture 128 wide, x 97 does
            // not.
            if (r.x + r.w > texture->width() || r.y + r.h > texture->height()) {
                error = "region \"" + name + "\" lies outside " + atlas.image;
                return nullptr;
            }
            auto f = std::make_shared<SpriteFrame>();
            f->texture = texture;
            f->x = r.x;
            f->y = r.y;
            f->w = r.w;
            f->h = r.h;
            f->originalSize = {static_cast<float>(r.w), static_cast<float>(r.h)};
            asset->regions[name] = f;
        }
    }
    asset->data = std::make_shared<const SkeletonData>(std::move(data));
    return asset;
}

}  // namespace

// Builds an asset from texts already in memory, without touching the engine's files or textures.
// Problems come back in `error` only; those found while parsing the atlas carry the prefix "atlas:
// ".
SkeletonAssetPtr makeSkeletonAsset(const std::string& jsonText, const std::string& atlasText,
                                   const TexturePtr& texture, std::string& error) {
    auto data = parseSkeletonJson(jsonText, error);
    if (!data) return nullptr;
    auto atlas = parseSkeletonAtlas(atlasText, error);
    if (!atlas) {
        error = "atlas: " + error;
        return nullptr;
    }
    return assemble(std::move(*data), *atlas, texture, error);
}

SkeletonAssetPtr loadSkeletonAsset(const std::string& jsonPath, const std::string& atlasPath) {
    Engine* engine = nodeEngine();
    // With no engine there is nothing to read files with; this is the one failure that returns
    // null without a log line.
    if (!engine) return nullptr;
    auto jsonText = engine->files().readText(jsonPath);
    if (!jsonText) {
        logLine("Skeleton", "load", "cannot read " + jsonPath);
        return nullptr;
    }
    auto atlasText = engine->files().readText(atlasPath);
    if (!atlasText) {
        logLine("Skeleton", "load", "cannot read " + atlasPath);
        return nullptr;
    }
    std::string error;
    auto data = parseSkeletonJson(*jsonText, error);
    if (!data) {
        logLine("Skeleton", "load", jsonPath + ": " + error);
        return nullptr;
    }
    auto atlas = parseSkeletonAtlas(*atlasText, error);
    if (!atlas) {
        logLine("Skeleton", "load", atlasPath + ": " + error);
        return nullptr;
    }
    // The picture's name is relative to the atlas file: "Ani/shakeAni/skeleton.atlas" with image
    // "skeleton.png" loads "Ani/shakeAni/skeleton.png".
    TexturePtr texture = engine->textures().load(directoryOf(atlasPath) + atlas->image);
    // A missing picture is logged but is not a failure: assemble() accepts the null texture, and
    // the caller gets a usable asset whose animations still run and report their ends.
    if (!texture) logLine("Skeleton", "load", atlasPath + ": no picture; the figure is not drawn");
    auto asset = assemble(std::move(*data), *atlas, texture, error);
    if (!asset) logLine("Skeleton", "load", atlasPath + ": " + error);
    return asset;
}

}  // namespace hl
