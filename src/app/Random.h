#pragma once

#include <functional>
#include <memory>
#include <random>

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

}  // namespace hl
