#pragma once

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

}  // namespace hl
