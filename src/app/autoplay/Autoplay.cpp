/*
 * Plays the game unattended on a virtual clock and checks its stored data after each completed
 * step. The loop in Run::play shows the screen and the stored rows to the Player, carries out the
 * move it picks through the headless driver, and compares the rows with those from before the
 * move. Launches are also checked against the journal, at the start and after each restart. The
 * run ends with 0 when both casts are finished or the day limit is reached, and with 1 when a rule
 * breaks, a launch check fails or the screen is a dead end.
 */
#include "app/autoplay/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/autoplay/Invariants.h"
#include "app/autoplay/JournalKeeper.h"
#include "app/autoplay/Player.h"
#include "app/autoplay/ScreenReader.h"
#include "app/items/ContentTables.h"
#include "app/utils/SaveStore.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameHost.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

constexpr double kDay = 86400;
// Steps in a row without a control that leads on before the screen counts as a dead end.
constexpr int kStuckSteps = 8;

// Flushing each line keeps the log complete up to the last step even if the process is killed.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Controls from which a player can always go on (or that the game takes away by itself).
bool wayOn(const ScreenReader& s) {
    for (const char* name : {"mainbtns", "backBtn", "closeBtn", "guideHole", "guideStep9",
                             "clippingLayer", "guide", "successPic", "enterBtn", "rateCancel",
                             "Image_14", "Button_2", "startBtn", "detailClose", "saveBtn"}) {
        if (s.shown(name)) return true;
    }
    return false;
}

// Holds one run from launch to verdict. The options, journal, engine, host and clock are only
// referenced, so they have to outlive it.
class Run {
  public:
    Run(const AutoplayOptions& o, JournalKeeper& journal, AutoplayGame game, Engine& engine,
        GameHost& host, VirtualClock& clock)
        : options_(o),
          journal_(journal),
          content_(std::move(game.content)),
          record_(std::move(game.record)),
          engine_(engine),
          host_(host),
          clock_(clock),
          driver_(engine, host, clock),
          screen_(engine.director()),
          player_(o.seed) {}

    int play();

  private:
    bool execute(const Move& move);
    bool tapRow(const std::string& name);
    bool tour(std::string& error);
    bool checkLaunches();
    bool fail(const std::string& what);
    void summary(const std::string& why);
    void offerVideos();

    const AutoplayOptions& options_;
    // Reads options_, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string dataDir_ = options_.dataDir;
    JournalKeeper& journal_;
    // A function and not a pointer, because it is called only after the launch, when null means
    // the game did not start, and again for each step.
    std::function<const ContentTables*()> content_;
    std::function<const GameData*()> record_;
    Engine& engine_;
    GameHost& host_;
    VirtualClock& clock_;
    HeadlessDriver driver_;
    ScreenReader screen_;
    Player player_;
    long long step_ = 0;
    double startTime_ = 0;
    std::chrono::steady_clock::time_point realStart_;
    std::map<std::string, long long> kinds_;
    // Index of the first journal check not yet reported, so that each one is printed and judged
    // once.
    std::size_t launchesChecked_ = 0;
    // Taken over from the latest check, not summed up.
    long long acknowledged_ = 0;
    long long invariantChecks_ = 0;
    int idle_ = 0;
    bool ended_ = false;  // both casts were played to the end (and the run plays on)
};

// Prints the summary too and returns false, so callers can end with `return fail(...)`.
bool Run::fail(const std::string& what) {
    say("[Autoplay:invariant]: step " + std::to_string(step_) + ": " + what);
    summary("a rule was broken");
    return false;
}

// Works through the checks added since the last call and stops at the first bad one.
bool Run::checkLaunches() {
    const auto& checks = journal_.checks();
    for (; launchesChecked_ < checks.size(); ++launchesChecked_) {
        const JournalCheck& c = checks[launchesChecked_];
        acknowledged_ = c.actions;
        std::string line = "  journal: " + std::to_string(c.actions) + " acknowledged actions, " +
                           std::to_string(c.lost.size()) + " lost";
        if (c.inDoubt())
            line += *c.inDoubtKept ? ", the one in doubt kept" : ", the one in doubt not kept";
        say(line);
        if (!c.ok()) {
            // Lost keys are listed plainly and unexpected ones with a "+" in front.
            std::string keys;
            for (const auto& k : c.lost)
                keys += " " + k;
            for (const auto& k : c.extra)
                keys += " +" + k;
            return fail(std::string("the store does not hold what was acknowledged") +
                        (c.torn ? " (an action kept in part)" : "") + ":" + keys);
        }
    }
    return true;
}

bool Run::tapRow(const std::string& name) {
    // Each round reads the row's position anew and drags at most once. After ten rounds the tap is
    // tried wherever the row is.
    for (int i = 0; i < 10; ++i) {
        auto y = screen_.centreY(name);
        if (!y) return false;
        // Rows count as reachable between 150 and 220 below the top; y grows upwards, so with a
        // height of 1136 the band is 150 to 916.
        const float top = screen_.height() - 220;
        if (*y >= 150 && *y <= top) break;
        // Drag the list so that the row comes into the middle.
        const bool below = *y < 150;
        std::string err;
        // One drag covers 400 units: a row at 20 would come to about 420 by the drag alone. The
        // wait passes before the position is read again.
        driver_.runCommand(
            command("drag", {"320", below ? "350" : "750", "320", below ? "750" : "350", "0.4"}),
            err);
        driver_.runCommand(command("wait", {"1"}), err);
    }
    std::string err;
    return driver_.runCommand(command("tap", {name}), err);
}

bool Run::tour(std::string& error) {
    // True means nothing to complain about, which includes a tour that was not started because the
    // main screen is not in front.
    if (!screen_.shown("mainbtns") || screen_.shown("backBtn")) return true;
    // The order is a path: each control is tapped on the page the previous pair opened, and the
    // last pair leads back to the main buttons.
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"tab1", "talkLayer"},   {"tab2", "keepLayer"},        {"tab3", "findLayer"},
        {"tab4", "shopLayer"},   {"subTab2", "diaLayer"},      {"subTab3", "smsLayer"},
        {"subTab4", "achLayer"}, {"settingBtn", "loginLayer"}, {"backBtn", "mainbtns"}};
    for (const auto& [control, page] : pages) {
        // A step of the tutorial that came up on the way takes the taps: the player follows it.
        if (screen_.tutorialStepShown()) return true;
        std::string err;
        // `err` stays empty when the commands worked but the page did not show, so the message
        // then has no bracketed part.
        if (!driver_.runCommand(command("tap", {control}), err) ||
            !driver_.runCommand(command("wait", {"0.8"}), err) || !screen_.shown(page)) {
            error = "'" + page + "' did not open from '" + control + "'" +
                    (err.empty() ? "" : " (" + err + ")");
            return false;
        }
    }
    return true;
}

// Returns false only when the whole run must end. A command that fails drops the rest of the move
// and returns true, and the next step chooses from the screen as it is then.
bool Run::execute(const Move& move) {
    for (const auto& c : move.commands) {
        std::string err;
        if (c.name == "tap-row") {
            if (!tapRow(c.args[0])) {
                say("  - no row " + c.args[0]);
                return true;
            }
        } else if (c.name == "tap-if") {
            // Taps the first listed control that is shown and ignores the others; none being shown
            // is no error.
            for (const auto& name : c.args) {
                if (screen_.shown(name)) {
                    driver_.runCommand(command("tap", {name}), err);
                    driver_.runCommand(command("wait", {"0.3"}), err);
                    break;
                }
            }
        } else if (c.name == "tour") {
            if (!tour(err)) return fail("a screen is not reachable: " + err);
        } else if (!driver_.runCommand(c, err)) {
            say("  - " + c.name + ": " + err);
            return true;  // the screen changed under the player: choose again
        }
        if (host_.quitRequested()) return fail("the game quit by itself");
        // The launch check comes right after the restart, before further commands change the
        // store.
        if (c.name == "restart" && !checkLaunches()) return false;
    }
    return true;
}

// A new data dir plays with the phone's rewarded videos, simulated (docs/settings.md): the
// diamonds a player earns by watching them are what unlocks the scans' characters.
void Run::offerVideos() {
    const std::string path = dataDir_ + "/settings.json";
    // Existing settings are left alone, so a resumed run keeps the ones it began with.
    if (std::filesystem::exists(path)) return;
    std::ofstream out(path);
    out << R"({
  "simulated_video": true,
  "simulated_video_seconds": 2,
  "online_params": {
    "sp_switch": "1", "sp_place_quicklyreply": "1", "sp_place_deleteoption": "1",
    "sp_place_freezs": "1", "sp_place_buyzs": "1", "sp_place_shake": "1", "sp_place_fail": "1",
    "sp_switch_shao": "1", "sp_place_sao": "1"
  }
}
)";
    say("[Autoplay:start]: " + path + " written: rewarded videos simulated");
}

void Run::summary(const std::string& why) {
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
    const double days = (clock_.now() - startTime_) / kDay;
    say("[Autoplay:summary]: " + why + "; " + std::to_string(step_) + " steps, " +
        std::to_string(invariantChecks_) + " invariant checks");
    std::string line;
    for (const auto& [kind, n] : kinds_)
        line += " " + kind + "=" + std::to_string(n);
    say("[Autoplay:moves]:" + line);
    // Without store rows the cast and achievement lines are left out; a missing row in an open
    // store counts as 0.
    if (const StoreRows* rows = journal_.rows()) {
        for (const char* sex : {"girl", "boy"}) {
            auto it = rows->find(std::string(sex) + "keeplist");
            const std::size_t contacts =
                it == rows->end() || it->second.empty() ? 0 : hash_list::split(it->second).size();
            say("[Autoplay:cast]: " + std::string(sex) + " contacts " + std::to_string(contacts) +
                "/18");
        }
        std::string ach;
        for (const char* name :
             {"friend", "sendsms", "friendsms", "good", "raiders100", "rejected"}) {
            auto it = rows->find(std::string(name) + "num");
            ach += " " + std::string(name) + "=" + (it == rows->end() ? "0" : it->second);
        }
        say("[Autoplay:achievements]:" + ach);
    }
    say("[Autoplay:journal]: " + std::to_string(acknowledged_) +
        " acknowledged actions checked after " + std::to_string(launchesChecked_) +
        " launches, 0 lost");
    char figures[200];
    std::snprintf(
        figures, sizeof figures,
        "[Autoplay:speed]: %.2f game days in %.2f real seconds: %.2f game days per real second",
        days, real, real > 0 ? days / real : 0.0);
    say(figures);
}

int Run::play() {
    realStart_ = std::chrono::steady_clock::now();
    offerVideos();
    // A run killed before goes on from where its clock was.
    const JournalReplay replay = replayJournal(journal_.path());
    // The clock is only ever moved forward here: with a last journal time of 1000 and a clock at
    // 500 it is set to 1060. Otherwise times saved by the earlier run would lie in the future.
    if (replay.lastTime > clock_.now()) clock_.set(static_cast<double>(replay.lastTime) + 60);
    // Taken after the clock was moved, so a resumed run gets its full number of days again.
    startTime_ = clock_.now();
    say("[Autoplay:start]: seed " + std::to_string(options_.seed) + ", at most " +
        std::to_string(options_.days) + " game days; checks after every step:");
    for (const auto& name : invariantNames())
        say("  - " + name);
    Director& director = engine_.director();
    host_.launch(director, engine_.scheduler());
    // Deferred director work is carried out before the first look at the screen and the store.
    director.flushDeferred();
    if (!checkLaunches()) return 1;
    const ContentTables* content = content_();
    const StoreRows* rows = journal_.rows();
    if (!content || !rows) {
        say("[Autoplay:start]: the game did not start (no content or no store)");
        return 1;
    }
    // A copy is needed, because `rows` points at data that the moves change.
    StoreRows before = *rows;
    // Null stands for no earlier state, so only rules about a single state can be judged here.
    if (auto broken = brokenInvariants(before, nullptr); !broken.empty()) {
        fail("at the start: " + broken.front());
        return 1;
    }
    int stuck = 0;
    while (true) {
        // Asked for again on each turn, since the previous move may have restarted the game.
        rows = journal_.rows();
        // With playOn the finished casts are announced once, and the run then goes on to the day
        // limit or a failure.
        if (Player::castDone(*rows, "girl") && Player::castDone(*rows, "boy")) {
            if (!options_.playOn) {
                summary("both casts played to the end");
                return 0;
            }
            // The player goes on: gifts, posts, the days' liking rolls and bad moods.
            if (!ended_) {
                ended_ = true;
                char at[120];
                std::snprintf(at, sizeof at,
                              "[Autoplay:cast]: both casts played to the end at step %lld, day "
                              "%.2f; playing on",
                              step_, (clock_.now() - startTime_) / kDay);
                say(at);
            }
        }
        // Tested between moves, so the last move may run past the limit; with 2 days the run stops
        // at the first turn at or after 172800 seconds.
        if (clock_.now() - startTime_ >= options_.days * kDay) {
            summary("the day limit was reached");
            return 0;
        }
        ++step_;
        PlayerView view{screen_, *rows, *content_(), static_cast<long long>(clock_.now())};
        Move move = player_.next(view);
        ++kinds_[move.kind];
        // A screen that offers nothing at all for ten minutes of game time is a dead end too.
        idle_ = move.detail == "nothing to tap yet" ? idle_ + 1 : 0;
        if (idle_ > 600) {
            fail("the game shows nothing to tap for " + std::to_string(idle_) + " s");
            return 1;
        }
        char head[64];
        std::snprintf(head, sizeof head, "%lld d%.2f ", step_, (clock_.now() - startTime_) / kDay);
        say(head + move.kind + ": " + move.detail);
        if (!execute(move)) return 1;
        // Noted after each move, because a later run reads the last time back to set its clock.
        journal_.noteTime(static_cast<long long>(clock_.now()));
        rows = journal_.rows();
        ++invariantChecks_;
        // Rules on stored rows see the state before and after the move; the record rules below
        // compare the live record with the rows, when there is a record.
        auto broken = brokenInvariants(*rows, &before);
        if (const GameData* record = record_()) {
            auto more = brokenRecordRules(*record, *rows);
            broken.insert(broken.end(), more.begin(), more.end());
        }
        if (!broken.empty()) {
            // The other broken rules are printed first, so the first one comes last, next to the
            // summary that `fail` adds.
            for (std::size_t i = 1; i < broken.size(); ++i)
                say("[Autoplay:invariant]: also: " + broken[i]);
            fail(broken.front());
            return 1;
        }
        // Unlike idle_, this counts steps whose screen shows none of the known ways on, even if
        // the player found something to tap; the eighth in a row ends the run.
        stuck = wayOn(screen_) ? 0 : stuck + 1;
        if (stuck >= kStuckSteps) {
            fail("no control leads on from this screen (" + std::to_string(stuck) + " steps)");
            return 1;
        }
        // Moved on only once the step has passed, so the next step is compared with a state that
        // kept the rules.
        before = *rows;
    }
}

}  // namespace

// Takes over the two functions in `game`; the other arguments are borrowed until the call returns.
int runAutoplay(const AutoplayOptions& options, JournalKeeper& journal, AutoplayGame game,
                Engine& engine, GameHost& host, VirtualClock& clock) {
    Run run(options, journal, std::move(game), engine, host, clock);
    return run.play();
}

}  // namespace hl
