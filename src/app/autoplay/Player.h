#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/autoplay/PlayerMove.h"
#include "app/autoplay/PlayerTaste.h"

namespace hl {

// A player with a seeded taste: looks at the screen, picks what to do next among what it
// offers, as a person would (follows the tutorial's hand, dates everyone it meets, replies well
// on most dates and badly on some, uses aids, shakes and scans, buys and gives gifts, likes
// posts, claims tiers, exchanges SMS, lets time pass, closes the game and comes back, and
// switches to the other cast once this one is done).
class Player {
  public:
    explicit Player(unsigned long long seed) : taste_(seed) {}

    [[nodiscard]] Move next(const PlayerView& view);
    // Whether every character of `sex` is a contact.
    [[nodiscard]] static bool castDone(const StoreRows& rows, const std::string& sex);

  private:
    Move overlay(const PlayerView& v);
    Move conversation(const PlayerView& v);
    Move subScreen(const PlayerView& v);
    Move mainScreen(const PlayerView& v);
    Move firstLogin(const PlayerView& v);

    PlayerTaste taste_;
    std::map<std::string, double> dateSkill_;  // per character: chance of the best reply
    int clipTaps_ = 0;
    // Every few game days (and once a cast is done) the player goes over to the other cast.
    long long castSince_ = 0;
    [[nodiscard]] bool wantsOtherCast(const PlayerView& v) const;
};

// Builds a command line as a script would have it.
[[nodiscard]] ScriptCommand command(const std::string& name, std::vector<std::string> args = {});

}  // namespace hl
