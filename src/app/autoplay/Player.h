#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/autoplay/ScreenReader.h"
#include "app/autoplay/StoreJournal.h"
#include "engine/headless/Script.h"

namespace hl {

class ContentTables;

// One step of the player: a name for the log and the script commands that make it (the
// headless driver's own, plus "tap-row NAME": scroll the list until that row is on screen, then
// tap it).
struct Move {
    std::string kind;    // "reply", "shake", "wait" ... (counted in the summary)
    std::string detail;  // what exactly
    std::vector<ScriptCommand> commands;
};

// What the player knows besides the screen: the saved rows (the counters a player reads off
// the screen, the lists of the message page) and the content (a player reads the reply texts;
// the autoplay reads their scores).
struct PlayerView {
    const ScreenReader& screen;
    const StoreRows& rows;
    const ContentTables& content;
    long long now = 0;
};

// A player with a seeded taste: looks at the screen, picks what to do next among what it
// offers, as a person would (follows the tutorial's hand, dates everyone it meets, replies well
// on most dates and badly on some, uses aids, shakes and scans, buys and gives gifts, likes
// posts, claims tiers, exchanges SMS, lets time pass, closes the game and comes back, and
// switches to the other cast once this one is done).
class Player {
  public:
    explicit Player(unsigned long long seed) : random_(seed) {}

    [[nodiscard]] Move next(const PlayerView& view);
    // Whether every character of `sex` is a contact.
    [[nodiscard]] static bool castDone(const StoreRows& rows, const std::string& sex);

  private:
    Move overlay(const PlayerView& v);
    Move conversation(const PlayerView& v);
    Move subScreen(const PlayerView& v);
    Move mainScreen(const PlayerView& v);
    Move firstLogin(const PlayerView& v);

    bool chance(double p);
    int pick(int n);
    // A weighted choice among moves (weights above 0).
    Move choose(std::vector<std::pair<double, Move>> moves);

    std::mt19937_64 random_;
    std::map<std::string, double> dateSkill_;  // per character: chance of the best reply
    int clipTaps_ = 0;
    // Every few game days (and once a cast is done) the player goes over to the other cast.
    long long castSince_ = 0;
    [[nodiscard]] bool wantsOtherCast(const PlayerView& v) const;
};

// Builds a command line as a script would have it.
[[nodiscard]] ScriptCommand command(const std::string& name, std::vector<std::string> args = {});

}  // namespace hl
