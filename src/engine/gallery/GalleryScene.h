#pragma once

#include <memory>

namespace hl {

class Scene;

// The engine's widget gallery (--gallery): every kind of node on one screen, for looking at and
// for the screenshot test. Not part of the game's flow.
std::shared_ptr<Scene> createGalleryScene();

}  // namespace hl
