#pragma once

#include <benchmark/benchmark.h>

#include "engine/render/DrawList.h"
#include "scenes/GameSceneFixture.h"

namespace hl::test {

// One 60 fps frame of the running screen: its update and its draw submission into `list`.
inline void screenFrame(GameSceneBed& bed, DrawList& list) {
    bed.director().step(1.0 / 60);
    bed.director().buildDrawList(list);
    benchmark::DoNotOptimize(list);
}

}  // namespace hl::test
