#pragma once

#include <string>

#include "app/SceneCallbacks.h"
#include "engine/node/Scene.h"

namespace hl {

class Engine;

// One layout file shown alone (heartline --layout csb/NAME.csb): the game's sheets loaded, the
// page background behind it, the layout's box centred on the screen, every node as the file
// places it. Nothing is bound: what the screen's code fills in at run time is not there.
class LayoutViewScene final : public Scene, public SceneCallbacks {
  public:
    // `sex` picks the skin's sheet ("girl" or "boy"), loaded into `engine` (nullptr: none).
    LayoutViewScene(Engine* engine, const std::string& path, const std::string& sex);

    [[nodiscard]] const char* typeName() const override { return "LayoutViewScene"; }
};

}  // namespace hl
