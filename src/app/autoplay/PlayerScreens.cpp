// The autoplayer's choices on the conversation screen and on the main screen's sub-screens.

#include "app/autoplay/Player.h"
#include "app/autoplay/PlayerSteps.h"
#include "app/autoplay/PlayerTaste.h"
#include "app/items/ContentTables.h"

namespace hl {

using namespace player_steps;

// Chooses a move on the conversation screen. The title tells which character is talking, the saved
// rows tell the line and whose turn it is. When it is not the player's turn the choice is between
// waiting, leaving and the instant reply; on the player's turn a reply is composed, unless the SMS
// have run out or the player leaves on a whim.
Move Player::conversation(const PlayerView& v) {
    const ScreenReader& s = v.screen;
    const std::string sex = sexOf(v.rows);
    const std::string title = s.text("titleText");
    std::string key;
    int id = 0;
    for (const auto& k : v.content.characterKeys()) {
        const CharacterRow* row = v.content.character(k);
        // The name alone is not enough: the key must also start with the current sex, directly
        // followed by a digit, as in "girl7", which gives id 7. Without a match id stays 0, so
        // turn is false below and no reply is tried.
        if (row && row->name == title && k.rfind(sex, 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(k[sex.size()]))) {
            key = k;
            id = std::atoi(k.c_str() + sex.size());
        }
    }
    if (s.shown("detailLayer"))
        return makeMove("back", "the detail card", {tap("backBtn"), wait(0.5)});
    const long long p = id ? num(v.rows, sex + "curIndex" + std::to_string(id), 1) : 1;
    const long long diamonds = num(v.rows, "diamondsnums", 20);
    const long long sms = num(v.rows, "smsnums", 50);
    // The same test as on the main screen: an odd process length and a line no later than 44.
    const bool turn = id && processCount(v.rows, sex, id) % 2 == 1 && p <= kLines;
    if (!turn) {
        std::vector<std::pair<double, Move>> m;
        if (p == kLines + 1)
            return makeMove("back", "a finished date", {tap("backBtn"), wait(0.6)});
        if (s.shown("secondBackBtn") && diamonds >= 3) {
            // Against waiting (6) and leaving (2), a weight of 1.5 is chosen about 16% of the
            // time, and 0.15 while saving about 2%.
            m.push_back({saving(v.rows) ? 0.15 : 1.5,
                         makeMove("aid", "instant reply", {tap("secondBackBtn"), wait(0.5)})});
        }
        m.push_back({6, makeMove("wait", "for the answer", {wait(4 + taste_.pick(20), 10)})});
        m.push_back({2, makeMove("back", "while the answer comes", {tap("backBtn"), wait(0.6)})});
        if (s.shown("charAvatar") && taste_.chance(0.2)) {
            m.push_back({0.5, makeMove("detail", "her avatar", {tap("charAvatar"), wait(0.5)})});
        }
        return taste_.choose(std::move(m));
    }
    if (p < kLines - 3 && sms == 0)
        return makeMove("back", "no SMS left", {tap("backBtn"), wait(0.6)});
    if (taste_.chance(0.06))
        return makeMove("back", "in the middle of a date", {tap("backBtn"), wait(0.6)});
    // The reply: the best one with this date's skill, else any.
    if (!dateSkill_.count(key) || p == 1) dateSkill_[key] = taste_.chance(0.3) ? 0.35 : 0.95;
    std::vector<ScriptCommand> c{tap("chooseBar"), wait(0.3)};
    std::string what;
    if (p >= kLines - 3) {
        what = "the closing line";
        // The last four lines, 41 to 44, skip the scoring and take the second option.
        c.push_back(tap("optionBtn2"));
    } else {
        int best = 1;
        long long bestScore = -100;
        for (int k = 1; k <= 3; ++k) {
            // The three replies are the content lines right after p, with the score in their
            // second field. A missing line or field scores 0. Only a higher score replaces the
            // best, so scores 5, 8, 8 choose reply 2.
            const ScriptLine* line = v.content.line(key, std::to_string(p + k));
            const long long score = line && line->size() > 1 ? std::atoll((*line)[1].c_str()) : 0;
            if (score > bestScore) bestScore = score, best = k;
        }
        int k = taste_.chance(dateSkill_[key]) ? best : 1 + taste_.pick(3);
        // The aid is considered only while this character's isremove row is missing or 0. The
        // chance comes last, so nothing is drawn when the aid is ruled out.
        if (!num(v.rows, sex + "isremove" + std::to_string(id), 0) && diamonds >= 5 &&
            taste_.chance(saving(v.rows) ? 0.015 : 0.12)) {
            // The remove-worst-answer aid: the toggle area on the open panel.
            c.push_back(tap("chooseBar"));
            c.push_back(wait(0.3));
            what = "remove-worst aid, then ";
        }
        what += "reply " + std::to_string(k) + " at line " + std::to_string(p);
        // Names two buttons, the wanted reply and then the best one; they are the same when the
        // skill draw succeeded. The log text mentions only the first.
        c.push_back(command("tap-if",
                            {"optionBtn" + std::to_string(k), "optionBtn" + std::to_string(best)}));
    }
    c.push_back(wait(0.6));
    return makeMove("reply", key + ": " + what, std::move(c));
}

// ---- sub-screens of the main screen -------------------------------------------------------

Move Player::subScreen(const PlayerView& v) {
    // Tests for one layer after another and acts on the first that is shown. When none matches,
    // the code at the end takes the screen to be the settings, so a new sub-screen needs its own
    // test before that point.
    const ScreenReader& s = v.screen;
    const std::string sex = sexOf(v.rows);
    const long long diamonds = num(v.rows, "diamondsnums", 20);
    Move back = makeMove("back", "to the pages", {tap("backBtn"), wait(0.6)});
    if (s.shown("shakeLayer")) {
        // The order matters within the shake screen: a find is taken before an empty result or a
        // countdown is looked at, and shaking comes only after those are ruled out.
        if (s.shown("findPanel"))
            return makeMove("shake", "the find", {tap("findPanel"), wait(0.4)});
        if (s.shown("emptyText")) return back;
        if (s.shown("countdownText")) {
            if (s.shown("reshakeBtn") && diamonds >= 60 && taste_.chance(0.2)) {
                return makeMove("shake", "pays to skip the wait", {tap("reshakeBtn"), wait(0.5)});
            }
            return back;
        }
        if (s.shown("shakePrompt") || s.shown("shakeBtn")) {
            return makeMove("shake", "shakes", {command("shake"), wait(2.6)});
        }
        // None of the known controls is up, so look again after a second.
        return makeMove("wait", "the shake", {wait(1)});
    }
    if (s.shown("sweepLayer")) {
        if (s.shown("radar")) return makeMove("wait", "the radar turns", {wait(6, 10)});
        auto finds = s.numbered("find");
        // Keeps only find1 to find3; numbered() returns other numbered names with this prefix too.
        finds.erase(std::remove_if(finds.begin(), finds.end(), [](int f) { return f > 3; }),
                    finds.end());
        // The list is tested before the chance is drawn and before pick(), which needs at least
        // one entry.
        if (!finds.empty() && diamonds >= 100 && taste_.chance(0.85)) {
            const int f =
                finds[static_cast<std::size_t>(taste_.pick(static_cast<int>(finds.size())))];
            return makeMove("sweep", "find " + std::to_string(f),
                            {tap("find" + std::to_string(f)), wait(0.4)});
        }
        // Reached also when finds are there but were passed over or cost too much.
        if (s.shown("rescanBtn") && diamonds >= 140 && taste_.chance(0.3)) {
            return makeMove("sweep", "pays for a new scan", {tap("rescanBtn"), wait(0.5)});
        }
        return back;
    }
    if (s.shown("friendScene")) {
        auto likes = s.numbered("likeBtn");
        if (!likes.empty() && taste_.chance(0.9)) {
            const int k =
                likes[static_cast<std::size_t>(taste_.pick(static_cast<int>(likes.size())))];
            return makeMove("like", "post " + std::to_string(k),
                            {tapRow("likeBtn" + std::to_string(k)), wait(0.5)});
        }
        return back;
    }
    if (s.shown("jingPinShop")) {
        auto items = s.numbered("buyBtn");
        if (!items.empty() && diamonds >= 10 && taste_.chance(0.7)) {
            const int g =
                items[static_cast<std::size_t>(taste_.pick(static_cast<int>(items.size())))];
            return makeMove("buy", "gift " + std::to_string(g),
                            {tapRow("buyBtn" + std::to_string(g)), wait(0.4)});
        }
        return back;
    }
    if (s.shown("detailLayer")) {
        // With the action button shown the weights add up to 8, so her space is opened half the
        // time and the card is left a quarter of the time.
        std::vector<std::pair<double, Move>> m;
        m.push_back({4, makeMove("profile", "her space", {tap("spaceBtn"), wait(0.6)})});
        if (s.shown("actionBtn"))
            m.push_back({1, makeMove("date", "the card's action", {tap("actionBtn"), wait(1)})});
        m.push_back({1, makeMove("detail", "her picture", {tap("picBtn"), wait(0.5)})});
        m.push_back({2, back});
        return taste_.choose(std::move(m));
    }
    // The settings: the partner-sex switch once this cast is done (or now and then).
    if (wantsOtherCast(v) || taste_.chance(0.1)) {
        // Restarts the time count for the cast as soon as the switch is chosen, before its
        // commands have run.
        castSince_ = v.now;
        // "boyBtn" picks a girl partner, "girlBtn" a boy one.
        const std::string other = sex == "girl" ? "girlBtn" : "boyBtn";
        return makeMove("switch", sex == "girl" ? "to the boys" : "to the girls",
                        {tap(other), wait(0.2), tap("saveBtn"), wait(1)});
    }
    // When no switch was made, sound gets 30%, portraits 0.7 * 0.2 = 14%, and going back the other
    // 56%.
    if (taste_.chance(0.3)) return makeMove("settings", "sound", {tap("soundBtn"), wait(0.3)});
    if (taste_.chance(0.2)) return makeMove("settings", "portraits", {tap("faceBtn"), wait(0.4)});
    return back;
}

// ---- the main screen's pages -------------------------------------------------------------

}  // namespace hl
