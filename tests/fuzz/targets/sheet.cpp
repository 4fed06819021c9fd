// Sprite sheets (img/*.plist, replaceable by a hot update): whatever the property list holds, it
// is refused with a reason or gives frames, each usable as a picture's rectangle.
#include "engine/render/SpriteFrame.h"
#include "fuzz/FuzzTarget.h"

HL_FUZZ_TARGET(sheet) {
    using namespace hl;
    fuzz::silenceConsole();
    std::string error;
    auto sheet = parseSpriteSheet(std::string(input), "img/fuzz.plist", error);
    if (!sheet) return;
    for (const auto& [name, frame] : sheet->frames)
        (void)(frame.w * frame.h + frame.originalSize.width);
}
