/*
 * Turns one seeded generator into yes/no, index and weighted draws.
 */
#include "app/autoplay/PlayerTaste.h"

namespace hl {

bool PlayerTaste::chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
}

int PlayerTaste::pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

Move PlayerTaste::choose(std::vector<std::pair<double, Move>> moves) {
    double total = 0;
    for (const auto& [w, m] : moves)
        total += w;
    double at = std::uniform_real_distribution<double>(0, total)(random_);
    for (auto& [w, m] : moves) {
        // With weights 1 and 3, a draw of 2.5 passes the first move and takes the second.
        if (at < w) return std::move(m);
        at -= w;
    }
    // Catches a draw that rounding carried past the last weight.
    return std::move(moves.back().second);
}

}  // namespace hl
