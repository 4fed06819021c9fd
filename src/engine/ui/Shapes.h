#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/SpriteFrame.h"
#include "platform/image/Image.h"

namespace hl {

// A filled rounded rectangle with smooth (anti-aliased) edges, the basic shape of panels,
// bubbles and buttons drawn in code.
Image roundedRectImage(int width, int height, float radius, Color4B fill);

// A square of `corner` colour with a round hole of `radius` (anti-aliased) and a ring of `ring`
// colour, `ringWidth` wide, around the hole: laid over a square picture on a flat background of
// that colour, it makes the picture read as a round one.
Image roundCutoutImage(int size, float radius, float ringWidth, Color3B corner, Color3B ring);

// A square holding only a ring of `color`, from `radius` out to `radius` + `width`
// (anti-aliased), transparent inside and outside it.
Image ringImage(int size, float radius, float width, Color3B color);

// A frame registered under `name` in the running engine's frame cache, made by `make` the first
// time it is asked for and the game's art does not provide it.
SpriteFramePtr ensureFrame(const std::string& name, Image (*make)());

}  // namespace hl
