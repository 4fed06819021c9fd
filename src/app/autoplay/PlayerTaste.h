#pragma once

#include <random>
#include <utility>
#include <vector>

#include "app/autoplay/PlayerMove.h"

namespace hl {

// The player's seeded chance: the one random source all its choices draw from, in order, so a
// seed always plays the same game.
class PlayerTaste {
  public:
    explicit PlayerTaste(unsigned long long seed) : random_(seed) {}

    // True with probability `p`.
    bool chance(double p);
    // One of 0 … n-1.
    int pick(int n);
    // A weighted choice among moves (weights above 0).
    Move choose(std::vector<std::pair<double, Move>> moves);

  private:
    std::mt19937_64 random_;
};

// The main screen's choices: date, shake, scan, shop, gifts, posts, tiers, SMS, time passing,
// closing the game, the settings (much likelier when `wantsOtherCast`).
[[nodiscard]] Move mainScreenMove(const PlayerView& v, PlayerTaste& taste, bool wantsOtherCast);

}  // namespace hl
