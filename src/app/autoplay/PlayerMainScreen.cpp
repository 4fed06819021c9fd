/*
 * Gathers the moves open to the player on the main screen as pairs of weight and move, and lets
 * PlayerTaste draw one of them. The saved rows and the badges on screen decide which moves enter
 * the list and how heavy they are. Along the way the flag useful records whether something
 * worthwhile can be done now, and near the end it makes waiting or leaving less likely. Draws on
 * the taste happen while the list is built, so reordering the blocks changes the game a seed
 * plays.
 */
#include <algorithm>

#include "app/autoplay/PlayerSteps.h"
#include "app/autoplay/PlayerTaste.h"
#include "app/items/ContentTables.h"

namespace hl {

using namespace player_steps;

Move mainScreenMove(const PlayerView& v, PlayerTaste& taste, bool wantsOtherCast) {
    const ScreenReader& s = v.screen;
    const StoreRows& rows = v.rows;
    const std::string sex = sexOf(rows);
    const long long diamonds = num(rows, "diamondsnums", 20);
    const long long sms = num(rows, "smsnums", 50);
    const auto talk = ids(rows, sex + "talklist");
    const auto keep = ids(rows, sex + "keeplist");
    const auto lost = ids(rows, sex + "lostlist");
    std::vector<std::pair<double, Move>> m;
    // Moves that need a page start by tapping its tab, so they work whichever page is open.
    auto page = [](int tab) {
        return std::vector<ScriptCommand>{tap("tab" + std::to_string(tab)), wait(0.4)};
    };
    auto then = [](std::vector<ScriptCommand> c, std::vector<ScriptCommand> more) {
        c.insert(c.end(), more.begin(), more.end());
        return c;
    };
    bool useful = false;
    for (int id : talk) {
        const long long p = num(rows, sex + "curIndex" + std::to_string(id), 1);
        const bool turn = processCount(rows, sex, id) % 2 == 1 && p <= kLines;
        const std::string row = "talkItem" + std::to_string(id);
        // A lost date is handled before the turn is looked at, so it can only be redone, not
        // opened.
        if (has(lost, id)) {
            const CharacterRow* c = v.content.character(sex + std::to_string(id));
            // failed_cd is multiplied by 60 before it is added to the stored time: a value of 30
            // adds 1800. An unknown character adds nothing.
            const long long ends =
                num(rows, sex + "countdown" + std::to_string(id), 0) + (c ? c->failed_cd : 0) * 60;
            const bool free = v.now >= ends;
            // While the countdown runs, a redo needs 40 diamonds; with fewer, this date adds no
            // move.
            if (free || diamonds >= 40) {
                m.push_back(
                    {free ? 6.0 : 0.7,
                     makeMove("redate", sex + std::to_string(id) + (free ? " (free)" : " (paid)"),
                              then(page(1), {tapRow(row), wait(0.6)}))});
                useful |= free;
            }
        } else if (turn && (sms > 0 || p >= kLines - 3)) {
            m.push_back({8, makeMove("open", sex + std::to_string(id),
                                     then(page(1), {tapRow(row), wait(0.8)}))});
            useful = true;
        } else if (!turn && p <= kLines) {
            m.push_back({0.6, makeMove("open", sex + std::to_string(id) + " (awaiting)",
                                       then(page(1), {tapRow(row), wait(0.8)}))});
        }
    }
    const long long guide = num(rows, "guidetype", 1);
    const bool gatesOpen = guide >= 17 && guide < 100;
    const long long shakes = num(rows, sex + "shakecounts", 0);
    if (shakes < 9 && guide >= 8 && guide < 100) {
        const bool ready = s.shown("shakeBadge") || s.shown("findBadge");
        m.push_back({ready ? 5.0 : 1.0, makeMove("shake", "the shake screen",
                                                 then(page(3), {tap("shakeEntry"), wait(0.6)}))});
        // A ready shake counts as useful only while fewer than four dates are in the talk list.
        useful |= ready && talk.size() < 4;
    }
    const auto pool = ids(rows, sex + "remainsweepids");
    // ids() returns an empty list both for a missing row and for a used-up pool, so the row's
    // presence is tested too: missing means the pool is still untouched.
    const bool poolLeft = rows.count(sex + "remainsweepids") == 0 || !pool.empty();
    if (gatesOpen && poolLeft) {
        m.push_back(
            {diamonds >= 100 ? 4.0 : 0.8,
             makeMove("sweep", "the scan screen", then(page(3), {tap("sweepEntry"), wait(0.6)}))});
        useful |= diamonds >= 100;
    }
    if (guide >= 5 && guide < 100) {
        m.push_back({s.shown("findBadge") ? 2.5 : 0.6,
                     makeMove("circle", "the friend circle",
                              then(page(3), {tap("circleEntry"), wait(1.5)}))});
        m.push_back({saving(rows)     ? 0.15
                     : diamonds >= 30 ? 1.0
                                      : 0.2,
                     makeMove("giftshop", "the gift shop",
                              then(page(3), {tap("jingpinEntry"), wait(0.6)}))});
    }
    if (!keep.empty()) {
        // The guard above matters: pick() needs at least one entry to choose from.
        const int id = keep[static_cast<std::size_t>(taste.pick(static_cast<int>(keep.size())))];
        m.push_back(
            {2.0, makeMove("contact", sex + std::to_string(id),
                           then(page(2), {tapRow("keepItem" + std::to_string(id)), wait(0.6)}))});
    }
    // The shop: claims (the badge says one is ready), SMS for diamonds.
    {
        std::vector<ScriptCommand> claims = then(page(4), {tap("subTab4"), wait(0.5)});
        // The move is built before its page opens, so the buttons are not looked up here; a
        // command is queued for each of the seven.
        for (int a = 1; a <= 7; ++a)
            claims.push_back(command("tap-if", {"receiveBtn" + std::to_string(a)}));
        claims.push_back(wait(1.5));
        const bool ready = s.shown("shopBadge");
        m.push_back({ready ? 5.0 : 0.3, makeMove("claim", "the free rewards", std::move(claims))});
        useful |= ready;
    }
    if (diamonds >= 20) {
        // With 250 diamonds, card 3 comes up 30% of the time, card 2 0.7 * 0.4 = 28% and card 1
        // the other 42%. Below 100 no chance is drawn.
        const int card = diamonds >= 200 && taste.chance(0.3)   ? 3
                         : diamonds >= 100 && taste.chance(0.4) ? 2
                                                                : 1;
        // Running low on SMS is tested first, so it outweighs saving.
        m.push_back({sms < 8        ? 3.0
                     : saving(rows) ? 0.05
                                    : 0.3,
                     makeMove("sms", "exchange card " + std::to_string(card),
                              then(page(4), {tap("subTab3"), wait(0.5),
                                             tap("smsCard" + std::to_string(card)), wait(1.2)}))});
    }
    // The free diamonds' rewarded video (simulated on the desktop, when the settings offer it).
    // A player saving for an unlock watches several in a row.
    if (diamonds < 150) {
        std::vector<ScriptCommand> videos = then(page(4), {tap("subTab2"), wait(0.5)});
        // Saving gives 4 to 8 videos, otherwise one.
        const int count = saving(rows) ? 4 + taste.pick(5) : 1;
        for (int i = 0; i < count; ++i) {
            videos.push_back(command("tap-if", {"diamondCard"}));
            videos.push_back(wait(3, 10));
        }
        m.push_back(
            {saving(rows)     ? 4.0
             : diamonds < 100 ? 2.0
                              : 0.5,
             makeMove("video", std::to_string(count) + " for free diamonds", std::move(videos))});
        useful |= saving(rows);
    }
    // Time: wait with the game open, close it and come back later, or restart at once.
    m.push_back({useful ? 0.8 : 4.0,
                 makeMove("wait", "with the game open", {wait(60.0 + taste.pick(900), 1)})});
    // Three times in ten the absence lasts 6 to 35 hours, otherwise 300 to 7499 seconds.
    const long long away =
        taste.chance(0.3) ? 3600LL * (6 + taste.pick(30)) : 300LL + taste.pick(7200);
    m.push_back({useful ? 0.5 : 4.0,
                 makeMove("away", "closes the game for " + std::to_string(away) + " s",
                          {command("skip", {std::to_string(away)}), command("restart"), wait(2)})});
    m.push_back({0.3, makeMove("restart", "at once", {command("restart"), wait(2)})});
    m.push_back({0.3, makeMove("tour", "every page", {command("tour")})});
    // The cast is switched from the settings, so a weight of 30 makes that visit likely without
    // forcing it.
    m.push_back({wantsOtherCast ? 30.0 : 0.15,
                 makeMove("settings", "the settings", {tap("settingBtn"), wait(0.6)})});
    if (s.shown("talkEmpty") || s.shown("keepEmpty"))
        m.push_back({0.2, makeMove("wait", "an empty page", {wait(1)})});
    // The list cannot be empty here, as waiting, leaving, restarting and others are added without
    // a condition; choose() relies on that.
    return taste.choose(std::move(m));
}

}  // namespace hl
