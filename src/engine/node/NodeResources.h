#pragma once

namespace hl {

class Engine;

// The engine whose caches node factories read while a node is built: Sprite::create("#frame.png")
// resolving its frame, a label measuring its glyphs, a layout or particle file being read. It is
// the engine of this run (the loop's, the headless driver's or a test's), registered by Engine
// for its lifetime, and the only way to an engine that is not handed over: scenes, layers and
// screens get theirs from the stage they are shown on (SceneStage::engine), nullptr without one.
[[nodiscard]] Engine* nodeEngine();

// Makes `engine` the one node factories read (nullptr: none) and returns the one before; Engine
// calls it when it is built and destroyed.
Engine* setNodeEngine(Engine* engine);

}  // namespace hl
