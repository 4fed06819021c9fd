#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace hl {

class Director;

// The touches a headless script or a scene test plays, one way for both: a tap is the touch going
// down and up at one point; a press holds it for some frames; a drag moves it once a frame along
// a line. Each gesture ends with one frame, so that what it asked for (a new screen, a removed
// card) has happened before the next step. Points are design units, y up.
class Gestures {
  public:
    // Steps `frames` frames of 1/60 s.
    using StepFrames = std::function<void(int frames)>;
    Gestures(Director& director, StepFrames step);

    void tap(Vec2 at);
    // Taps the centre of the front-most visible node `name`; false when there is none.
    bool tapNode(const std::string& name);
    void press(Vec2 at, int frames);
    void drag(Vec2 from, Vec2 to, int frames);

  private:
    Director& director_;
    StepFrames step_;
    std::int64_t nextTouch_ = 100;
};

}  // namespace hl
