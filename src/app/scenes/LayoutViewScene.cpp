/*
 * Registers the sprite sheets first, so that their frames are in the cache when the layout is
 * built, then puts the layout over the page background.
 */
#include "app/scenes/LayoutViewScene.h"

#include "app/items/RoundPortrait.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/SceneKit.h"
#include "engine/runtime/Engine.h"
#include "platform/log/Log.h"

namespace hl {

LayoutViewScene::LayoutViewScene(Engine* engine, const std::string& path, const std::string& sex) {
    setName("LayoutView");
    if (engine) {
        for (const auto& sheet : LoadingScene::spriteSheets())
            engine->spriteFrames().addSpriteFrames(sheet + ".plist", sheet + ".png");
        engine->spriteFrames().addSpriteFrames("img/ui_" + sex + ".plist",
                                               "img/ui_" + sex + ".png");
    }
    ensureRoundPortraitFrames();  // frames the game draws in code
    addRect(*this, kPageBackground, {0, 0}, getContentSize(), "background", -10);
    auto layout = loadScreenLayout(path);
    const Size box = layout->getContentSize();
    const Size screen = getContentSize();
    // Anchored at its lower left corner, the layout needs half the spare room as its position: a
    // box 600 wide on a screen 640 wide starts at x 20. A box larger than the screen gets a
    // negative start and overhangs equally on both sides.
    layout->setAnchorPoint({0, 0});
    layout->setPosition((screen.width - box.width) / 2, (screen.height - box.height) / 2);
    addChild(layout);
    logLine("LayoutView", "show", path);
}

}  // namespace hl
