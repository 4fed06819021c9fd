/*
 * Turns what the screen shows into the next Move, a labelled list of script commands. next tests
 * the screen from the topmost layer down and hands over to one method per kind of screen; these
 * read the view and draw from the shared taste_. An added or reordered draw can therefore change
 * the later choices of the same seed. Two things are remembered here between steps: when the play
 * of a cast began and how often a spotlight was tapped.
 */
#include "app/autoplay/Player.h"

#include <algorithm>

#include "app/autoplay/PlayerSteps.h"
#include "app/autoplay/PlayerTaste.h"
#include "app/items/ContentTables.h"
#include "app/utils/SaveStore.h"

namespace hl {

using namespace player_steps;

ScriptCommand command(const std::string& name, std::vector<std::string> args) {
    ScriptCommand c;
    c.name = name;
    c.args = std::move(args);
    return c;
}

// Compares only the length of the contact list with the cast size; which characters are in it is
// not looked at.
bool Player::castDone(const StoreRows& rows, const std::string& sex) {
    return ids(rows, sex + "keeplist").size() == kCast;
}

// A finished other cast is not gone back to, so with both done the answer is false. Otherwise this
// cast must be done or more than 12 * 3600 = 43200 seconds have passed since castSince_; exactly
// 43200 is not enough.
bool Player::wantsOtherCast(const PlayerView& v) const {
    constexpr long long kCastSeconds = 12 * 3600;
    const std::string sex = sexOf(v.rows);
    const std::string other = sex == "girl" ? "boy" : "girl";
    if (castDone(v.rows, other)) return false;
    return castDone(v.rows, sex) || v.now - castSince_ > kCastSeconds;
}

Move Player::next(const PlayerView& v) {
    const ScreenReader& s = v.screen;
    // 0 means not yet set: the first step starts the cast's time.
    if (castSince_ == 0) castSince_ = v.now;
    // Overlays come first because the screens below them can still be shown. "guide" alone counts
    // as one only while the main buttons are hidden.
    if (s.shown("guideHole") || s.shownStartingWith("guideStep") || s.shown("clippingLayer") ||
        s.shown("successPic") || s.shown("rateLayer") || s.shown("faceSelect") ||
        s.shown("giftPop") || s.shown("giftBox") || s.shown("friendInfo") || s.shown("roleIntro") ||
        (s.shown("guide") && !s.shown("mainbtns"))) {
        return overlay(v);
    }
    // Reached only without an overlay, so the next run of spotlights starts its alternation
    // afresh.
    clipTaps_ = 0;
    if (s.shown("enterBtn") && s.shown("nameField")) return firstLogin(v);
    if (s.shown("chooseBar")) return conversation(v);
    for (const char* sub :
         {"shakeLayer", "sweepLayer", "friendScene", "jingPinShop", "detailLayer", "loginLayer"}) {
        if (s.shown(sub)) return subScreen(v);
    }
    if (s.shown("mainbtns")) return mainScreen(v);
    return makeMove("wait", "nothing to tap yet", {wait(1, 10)});
}

// ---- cards, overlays and the tutorial's hand -----------------------------------------------

Move Player::overlay(const PlayerView& v) {
    const ScreenReader& s = v.screen;
    const std::string sex = sexOf(v.rows);
    const long long diamonds = num(v.rows, "diamondsnums", 20);
    if (s.shown("guideHole"))
        return makeMove("guide", "the tutorial's hand", {tap("guideHole"), wait(0.9)});
    // Must stay ahead of the general guideStep test below, which would match this step too and
    // only wait.
    if (s.shown("guideStep9"))
        return makeMove("shake", "the tutorial's shake", {command("shake"), wait(2.6)});
    if (s.shown("clippingLayer")) {
        // The spotlights take taps after 3 s: the toggle bar's hole, else anywhere.
        ++clipTaps_;
        // The first tap goes to the toggle bar's hole, the second to the fixed point, the third to
        // the hole again, so a spotlight that ignores one target gets the other. Without clipHoleB
        // each tap goes to the fixed point.
        if (clipTaps_ % 2 == 1 && s.shown("clipHoleB")) {
            return makeMove("guide", "the toggle bar's spotlight",
                            {wait(3.5), tap("clipHoleB"), wait(0.5)});
        }
        return makeMove("guide", "the heart's spotlight",
                        {wait(3.5), command("tap", {"320", "600"}), wait(1.5)});
    }
    // A step waits a moment before its hole shows, and takes every tap until then.
    if (s.shownStartingWith("guideStep"))
        return makeMove("wait", "the tutorial's next step", {wait(1)});
    if (s.shown("guide")) return makeMove("wait", "the outcome plays", {wait(1, 30)});
    if (s.shown("successPic"))
        return makeMove("outcome", "the success screen", {tap("successPic"), wait(1)});
    if (s.shown("rateLayer")) {
        return makeMove("rate", "the rating prompt",
                        {tap(taste_.chance(0.5) ? "rateOk" : "rateCancel"), wait(0.5)});
    }
    if (s.shown("faceSelect")) {
        return makeMove(
            "settings", "a portrait",
            {tap("face" + std::to_string(1 + taste_.pick(12))), tap("closeBtn"), wait(0.3)});
    }
    if (s.shown("giftPop")) {
        if (taste_.chance(0.8)) return makeMove("give", "a gift", {tap("Button_3"), wait(2)});
        return makeMove("close", "the gift pop-up", {tap("Button_2"), wait(0.3)});
    }
    if (s.shown("giftBox")) {
        auto gifts = s.numbered("gift");
        // With gifts the box is closed in a quarter of the cases. Without any, the shop is
        // considered only from 10 diamonds on.
        if (!gifts.empty() && taste_.chance(0.75)) {
            const int g =
                gifts[static_cast<std::size_t>(taste_.pick(static_cast<int>(gifts.size())))];
            return makeMove("give", "opens gift " + std::to_string(g),
                            {tap("gift" + std::to_string(g)), wait(0.4)});
        }
        if (gifts.empty() && diamonds >= 10 && taste_.chance(0.5)) {
            return makeMove("giftshop", "from the box", {tap("Image_13"), wait(0.8)});
        }
        return makeMove("close", "the gift box", {tap("Image_14"), wait(0.4)});
    }
    if (s.shown("friendInfo")) {
        // The offers carry weights: closing and the gift box weigh 4, chatting again and a detail
        // tab 1. Those the screen doesn't show are left out.
        std::vector<std::pair<double, Move>> m;
        m.push_back({4, makeMove("close", "the profile", {tap("closeBtn"), wait(0.4)})});
        if (!s.shown("badMoodVeil"))
            m.push_back({1, makeMove("profile", "chat again", {tap("chatBtn"), wait(1)})});
        if (s.shown("giftBtn"))
            m.push_back({4, makeMove("give", "the gift box", {tap("giftBtn"), wait(0.5)})});
        m.push_back({1, makeMove("profile", "a detail tab",
                                 {tap("tab" + std::to_string(1 + taste_.pick(3))), wait(0.3)})});
        return taste_.choose(std::move(m));
    }
    // The introduction card: start (meet, unlock, re-date) or close.
    const bool costs = s.text("costText").find("20") != std::string::npos ||
                       s.text("costText").find("100") != std::string::npos;
    // When the cost text contains "20" or "100", 19 diamonds close the card, while 20 leave it to
    // the 0.88 chance below.
    if (costs && diamonds < 20)
        return makeMove("close", "the card (too few diamonds)", {tap("closeBtn"), wait(0.4)});
    if (taste_.chance(0.88))
        return makeMove("date", "the card's start", {tap("startBtn"), wait(1)});
    return makeMove("close", "the card", {tap("closeBtn"), wait(0.4)});
}

Move Player::firstLogin(const PlayerView& v) {
    const std::string btn = taste_.chance(0.5) ? "girlBtn" : "boyBtn";
    (void)v;
    // One move holds the whole form, in the order it needs: the name field is tapped before
    // typing, and return ends the typing before the enter button.
    return makeMove(
        "login", btn,
        {tap(btn), tap("nameField"), command("type", {taste_.chance(0.5) ? "小明" : "阿青"}),
         command("key", {"return"}), tap("enterBtn"), wait(2)});
}

// ---- the conversation ---------------------------------------------------------------------

Move Player::mainScreen(const PlayerView& v) {
    // The wish to change casts is worked out here because it depends on castSince_, which the free
    // function can't see.
    return mainScreenMove(v, taste_, wantsOtherCast(v));
}

}  // namespace hl
