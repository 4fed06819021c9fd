#pragma once

#include <memory>

#include "engine/node/Node.h"

namespace hl {

// The root of what is on screen. A scene's content size is the visible area (640 wide, the
// window's height in design units); the director shows one at a time. Screens subclass it and
// build their nodes in the constructor; timers started in onEnter stop in onExit.
class Scene : public Node {
  public:
    Scene();
    static std::shared_ptr<Scene> create();

    [[nodiscard]] const char* typeName() const override { return "Scene"; }
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace hl
