#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "platform/log/Log.h"

namespace hl {

// The game's random source: a whole number drawn uniformly from [low, high]. Tests inject a
// fixed sequence.
using RandomInt = std::function<int(int low, int high)>;

// A random source seeded from the device.
inline RandomInt deviceRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

// A random source that repeats the same sequence for the same seed (the setting "random_seed",
// for reproducible end-to-end runs).
inline RandomInt seededRandom(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

// The random source the setting "random_seed" asks for: repeatable for a seed of 1 to 2^32 - 1,
// from the device otherwise (0 or unset; any other value also says so on the console).
inline RandomInt randomForSeedSetting(double seed) {
    if (seed >= 1 && seed <= std::numeric_limits<std::uint32_t>::max())
        return seededRandom(static_cast<unsigned>(seed));
    if (seed != 0) logLine("Settings", "random_seed", "超出范围 (1..4294967295), 已忽略");
    return deviceRandom();
}

}  // namespace hl
