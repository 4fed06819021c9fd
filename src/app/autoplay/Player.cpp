#include "app/autoplay/Player.h"

#include <algorithm>

#include "app/autoplay/PlayerSteps.h"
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

bool Player::chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
}

int Player::pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

Move Player::choose(std::vector<std::pair<double, Move>> moves) {
    double total = 0;
    for (const auto& [w, m] : moves)
        total += w;
    double at = std::uniform_real_distribution<double>(0, total)(random_);
    for (auto& [w, m] : moves) {
        if (at < w) return std::move(m);
        at -= w;
    }
    return std::move(moves.back().second);
}

bool Player::castDone(const StoreRows& rows, const std::string& sex) {
    return ids(rows, sex + "keeplist").size() == kCast;
}

bool Player::wantsOtherCast(const PlayerView& v) const {
    constexpr long long kCastSeconds = 12 * 3600;
    const std::string sex = sexOf(v.rows);
    const std::string other = sex == "girl" ? "boy" : "girl";
    if (castDone(v.rows, other)) return false;
    return castDone(v.rows, sex) || v.now - castSince_ > kCastSeconds;
}

Move Player::next(const PlayerView& v) {
    const ScreenReader& s = v.screen;
    if (castSince_ == 0) castSince_ = v.now;
    if (s.shown("guideHole") || s.shownStartingWith("guideStep") || s.shown("clippingLayer") ||
        s.shown("successPic") || s.shown("rateLayer") || s.shown("faceSelect") ||
        s.shown("giftPop") || s.shown("giftBox") || s.shown("friendInfo") || s.shown("roleIntro") ||
        (s.shown("guide") && !s.shown("mainbtns"))) {
        return overlay(v);
    }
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
    if (s.shown("guideStep9"))
        return makeMove("shake", "the tutorial's shake", {command("shake"), wait(2.6)});
    if (s.shown("clippingLayer")) {
        // The spotlights take taps after 3 s: the toggle bar's hole, else anywhere.
        ++clipTaps_;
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
                        {tap(chance(0.5) ? "rateOk" : "rateCancel"), wait(0.5)});
    }
    if (s.shown("faceSelect")) {
        return makeMove("settings", "a portrait",
                        {tap("face" + std::to_string(1 + pick(12))), tap("closeBtn"), wait(0.3)});
    }
    if (s.shown("giftPop")) {
        if (chance(0.8)) return makeMove("give", "a gift", {tap("Button_3"), wait(2)});
        return makeMove("close", "the gift pop-up", {tap("Button_2"), wait(0.3)});
    }
    if (s.shown("giftBox")) {
        auto gifts = s.numbered("gift");
        if (!gifts.empty() && chance(0.75)) {
            const int g = gifts[static_cast<std::size_t>(pick(static_cast<int>(gifts.size())))];
            return makeMove("give", "opens gift " + std::to_string(g),
                            {tap("gift" + std::to_string(g)), wait(0.4)});
        }
        if (gifts.empty() && diamonds >= 10 && chance(0.5)) {
            return makeMove("giftshop", "from the box", {tap("Image_13"), wait(0.8)});
        }
        return makeMove("close", "the gift box", {tap("Image_14"), wait(0.4)});
    }
    if (s.shown("friendInfo")) {
        std::vector<std::pair<double, Move>> m;
        m.push_back({4, makeMove("close", "the profile", {tap("closeBtn"), wait(0.4)})});
        if (!s.shown("badMoodVeil"))
            m.push_back({1, makeMove("profile", "chat again", {tap("chatBtn"), wait(1)})});
        if (s.shown("giftBtn"))
            m.push_back({4, makeMove("give", "the gift box", {tap("giftBtn"), wait(0.5)})});
        m.push_back({1, makeMove("profile", "a detail tab",
                                 {tap("tab" + std::to_string(1 + pick(3))), wait(0.3)})});
        return choose(std::move(m));
    }
    // The introduction card: start (meet, unlock, re-date) or close.
    const bool costs = s.text("costText").find("20") != std::string::npos ||
                       s.text("costText").find("100") != std::string::npos;
    if (costs && diamonds < 20)
        return makeMove("close", "the card (too few diamonds)", {tap("closeBtn"), wait(0.4)});
    if (chance(0.88)) return makeMove("date", "the card's start", {tap("startBtn"), wait(1)});
    return makeMove("close", "the card", {tap("closeBtn"), wait(0.4)});
}

Move Player::firstLogin(const PlayerView& v) {
    const std::string btn = chance(0.5) ? "girlBtn" : "boyBtn";
    (void)v;
    return makeMove("login", btn,
                    {tap(btn), tap("nameField"), command("type", {chance(0.5) ? "小明" : "阿青"}),
                     command("key", {"return"}), tap("enterBtn"), wait(2)});
}

// ---- the conversation ---------------------------------------------------------------------

Move Player::mainScreen(const PlayerView& v) {
    const ScreenReader& s = v.screen;
    const StoreRows& rows = v.rows;
    const std::string sex = sexOf(rows);
    const long long diamonds = num(rows, "diamondsnums", 20);
    const long long sms = num(rows, "smsnums", 50);
    const auto talk = ids(rows, sex + "talklist");
    const auto keep = ids(rows, sex + "keeplist");
    const auto lost = ids(rows, sex + "lostlist");
    std::vector<std::pair<double, Move>> m;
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
        if (has(lost, id)) {
            const CharacterRow* c = v.content.character(sex + std::to_string(id));
            const long long ends =
                num(rows, sex + "countdown" + std::to_string(id), 0) + (c ? c->failed_cd : 0) * 60;
            const bool free = v.now >= ends;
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
        useful |= ready && talk.size() < 4;
    }
    const auto pool = ids(rows, sex + "remainsweepids");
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
        const int id = keep[static_cast<std::size_t>(pick(static_cast<int>(keep.size())))];
        m.push_back(
            {2.0, makeMove("contact", sex + std::to_string(id),
                           then(page(2), {tapRow("keepItem" + std::to_string(id)), wait(0.6)}))});
    }
    // The shop: claims (the badge says one is ready), SMS for diamonds.
    {
        std::vector<ScriptCommand> claims = then(page(4), {tap("subTab4"), wait(0.5)});
        for (int a = 1; a <= 7; ++a)
            claims.push_back(command("tap-if", {"receiveBtn" + std::to_string(a)}));
        claims.push_back(wait(1.5));
        const bool ready = s.shown("shopBadge");
        m.push_back({ready ? 5.0 : 0.3, makeMove("claim", "the free rewards", std::move(claims))});
        useful |= ready;
    }
    if (diamonds >= 20) {
        const int card = diamonds >= 200 && chance(0.3)   ? 3
                         : diamonds >= 100 && chance(0.4) ? 2
                                                          : 1;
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
        const int count = saving(rows) ? 4 + pick(5) : 1;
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
    m.push_back(
        {useful ? 0.8 : 4.0, makeMove("wait", "with the game open", {wait(60.0 + pick(900), 1)})});
    const long long away = chance(0.3) ? 3600LL * (6 + pick(30)) : 300LL + pick(7200);
    m.push_back({useful ? 0.5 : 4.0,
                 makeMove("away", "closes the game for " + std::to_string(away) + " s",
                          {command("skip", {std::to_string(away)}), command("restart"), wait(2)})});
    m.push_back({0.3, makeMove("restart", "at once", {command("restart"), wait(2)})});
    m.push_back({0.3, makeMove("tour", "every page", {command("tour")})});
    m.push_back({wantsOtherCast(v) ? 30.0 : 0.15,
                 makeMove("settings", "the settings", {tap("settingBtn"), wait(0.6)})});
    if (s.shown("talkEmpty") || s.shown("keepEmpty"))
        m.push_back({0.2, makeMove("wait", "an empty page", {wait(1)})});
    return choose(std::move(m));
}

}  // namespace hl
