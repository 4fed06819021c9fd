#pragma once

#include <functional>
#include <string>

namespace hl {

class ContentTables;
struct GameData;
class Engine;
class GameHost;
class JournalKeeper;
class VirtualClock;

struct AutoplayOptions {
    unsigned long long seed = 1;
    int days = 30;        // game days at most; 0: the store checked at the start, nothing played
    bool playOn = false;  // both casts done, it goes on playing until the day limit
    std::string dataDir;
};

// The game playing itself headless (--autoplay SEED --days N): launches the host, then step by
// step lets a seeded Player choose what to tap on the real screens, runs it through the headless
// driver's commands, and after every step checks the saved progress (Invariants.h) and that the
// screen offers a way on. Restarts check the store against the journal (JournalKeeper). Prints
// one line per step, the first broken rule, and a summary with game days per real second.
// Returns 0, or 1 at the first broken rule.
// What the autoplay reads of the running game besides the store: the content tables and the
// data record (null while no game runs).
struct AutoplayGame {
    std::function<const ContentTables*()> content;
    std::function<const GameData*()> record;
};
int runAutoplay(const AutoplayOptions& options, JournalKeeper& journal, AutoplayGame game,
                Engine& engine, GameHost& host, VirtualClock& clock);

}  // namespace hl
