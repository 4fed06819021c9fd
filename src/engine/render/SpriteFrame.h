#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Texture.h"

namespace hl {

// A rectangle of a texture drawn as one picture. Sheets may trim transparent borders and store a
// frame rotated by 90° clockwise; `offset` and `originalSize` restore the untrimmed picture.
struct SpriteFrame {
    TexturePtr texture;
    int x = 0, y = 0, w = 0, h = 0;  // texture pixels, from the top-left, as stored (unrotated w/h)
    bool rotated = false;            // stored turned 90° clockwise: occupies h x w in the sheet
    Vec2 offset;                     // centre of the trimmed picture relative to the original's
    Size originalSize;               // untrimmed size in pixels

    // A frame covering a whole texture.
    static std::shared_ptr<const SpriteFrame> whole(const TexturePtr& texture);
};

using SpriteFramePtr = std::shared_ptr<const SpriteFrame>;

// A sheet's property list read: its frames by name (without their texture, in file order) and
// the texture its metadata names ("" when none).
struct SpriteSheet {
    std::string textureFileName;
    std::vector<std::pair<std::string, SpriteFrame>> frames;
};
// nullopt and `error` (naming `source`) when the text is not a sheet; a frame without a
// rectangle is left out with a console line.
std::optional<SpriteSheet> parseSpriteSheet(const std::string& text, const std::string& source,
                                            std::string& error);

// Named frames from sheets (the "#name.png" notation). Sheets are Apple XML property lists:
// docs/formats/sprite-sheet.md.
class SpriteFrameCache {
  public:
    explicit SpriteFrameCache(TextureCache& textures);

    // Registers every frame of a sheet. The texture is `texturePath`, or the plist's
    // metadata.textureFileName, or the plist's own name with ".png". False (and a console line)
    // when the sheet or its texture cannot be read.
    bool addSpriteFrames(const std::string& plistPath, const std::string& texturePath = "");
    // Forgets the frames that sheet registered.
    void removeSpriteFrames(const std::string& plistPath);

    void addFrame(const std::string& name, SpriteFramePtr frame);
    [[nodiscard]] SpriteFramePtr find(const std::string& name) const;

    // Resolves a picture reference: "#name.png" is a registered frame, anything else a texture
    // path. Logs once and returns nullptr when it does not exist.
    SpriteFramePtr resolve(const std::string& reference);

  private:
    TextureCache& textures_;
    std::map<std::string, SpriteFramePtr> frames_;
    std::map<std::string, std::vector<std::string>> sheets_;
    std::set<std::string> reported_;
};

}  // namespace hl
