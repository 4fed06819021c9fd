// Figures: skeleton.json and skeleton.atlas (two texts, cut at a NUL byte). Whatever they hold,
// they are refused with a reason or make a figure that plays each of its animations and draws.
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "fuzz/FuzzEngine.h"

HL_FUZZ_TARGET(skeleton) {
    using namespace hl;
    fuzz::silenceConsole();
    auto& bed = fuzz::engineFor("skeleton");
    const auto texts = fuzz::splitInput(input, 2);
    std::string error;
    auto asset = makeSkeletonAsset(texts[0], texts[1], nullptr, error);
    if (!asset) return;
    auto figure = SkeletonAnimation::createWithAsset(asset, 0.6f);
    bed.scene->addChild(figure);
    int played = 0;
    for (const auto& [name, animation] : asset->data->animations) {
        if (++played > 8) break;
        figure->setAnimation(name, played % 2 == 0);
        figure->update(0.25);
        bed.step(1);
    }
    if (!asset->data->skins.empty()) figure->setSkin(asset->data->skins.rbegin()->first);
    figure->update(10);
    bed.step(1);
    figure->removeFromParent();
}
