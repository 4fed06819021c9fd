/*
 * Sizes a new scene to the director's visible area, or to 640 by 1136 without an engine.
 */
#include "engine/node/Scene.h"

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"

namespace hl {

Scene::Scene() {
    Engine* engine = nodeEngine();
    contentSize_ = engine ? engine->director().visibleSize() : Size(640, 1136);
}

std::shared_ptr<Scene> Scene::create() {
    return std::make_shared<Scene>();
}

}  // namespace hl
