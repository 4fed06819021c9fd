/*
 * Holds the rules for finding characters by shaking or sweeping and for starting a date from a
 * character's card. A find is drawn, stored in the save, and then accepted or unlocked into the
 * talk list, which in turn keeps it out of later draws. The paying steps share one pattern: open a
 * transaction, spend, write what was bought, commit, and report the balance through the last
 * argument. The two cooldowns are stored differently: the shake date is when the last find was
 * accepted, the sweep date is when sweeping is allowed again.
 */
#include "app/rules/Discovery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "app/NoticeQueue.h"
#include "app/rules/AnswerDelivery.h"
#include "app/rules/Conversation.h"
#include "app/utils/SaveStore.h"
#include "platform/analytics/Analytics.h"
#include "platform/log/Log.h"

namespace hl::discovery {
namespace {

// Whole items are compared, so looking for 1 does not match an entry of 10, as a plain text search
// would.
bool inList(const std::string& list, int id) {
    const auto items = hash_list::split(list);
    return std::find(items.begin(), items.end(), std::to_string(id)) != items.end();
}

// A whole number 1..99 in `text`, else nullopt (a hand-edited "abc" or "1.5" is no character).
std::optional<int> characterNumber(const std::string& text) {
    // Two digits at most also keeps atoi far from overflow.
    if (text.empty() || text.size() > 2) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::atoi(text.c_str());
}

std::string joinIds(const std::vector<int>& ids) {
    std::vector<std::string> items;
    for (int id : ids)
        items.push_back(std::to_string(id));
    return hash_list::join(items);
}

// Called inside the action's transaction: the payment and what it buys are kept together.
bool spend(SaveStore& save, long long cost, long long& balance) {
    // The balance is filled in before the test, so the caller has the current figure even when the
    // payment is refused. A cost equal to the balance is accepted and leaves 0.
    balance = save.getDiamondsNums();
    if (balance < cost) return false;
    balance -= cost;
    save.setDiamondsNums(balance);
    return true;
}

// Ends a paying action: Paid when it was kept, else NotSaved with `balance` re-read (the
// rollback has put the diamonds back).
Payment paid(SaveStore::Transaction& action, const SaveStore& save, long long& balance) {
    if (action.commit()) return Payment::Paid;
    balance = save.getDiamondsNums();
    return Payment::NotSaved;
}

}  // namespace

// Formats a remaining time, so 3725 seconds gives "01:02:05". A time already past shows as zeros,
// and the hours are taken modulo 24.
std::string countdownClock(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// ---- the discover page ------------------------------------------------------------------

bool entryOpen(long long guide, long long threshold) {
    // Both ends count as open.
    return guide >= threshold && guide <= kLastOpenGuide;
}

PageBadges pageBadges(const SaveStore& save, const GlobalState& globals, const std::string& sex,
                      long long guide, long long now) {
    PageBadges b;
    const long long count = save.getShakeCounts(sex);
    // isCanShake and isCanSweep reflect the cooldown alone. The badges also need something left to
    // find and a guide step that has opened the entry.
    b.isCanShake = shakeReadyTime(globals, save.getShakeDate(sex), count) <= now;
    b.shakeBadge = b.isCanShake && count < kShakeFinds && entryOpen(guide, kShakeFromGuide);
    // The stored sweep date already includes the cooldown, so it is compared directly, while the
    // shake date needs its interval added first.
    b.isCanSweep = save.getSweepDate(sex) <= now;
    b.sweepBadge = b.isCanSweep && !sweepPoolEmpty(save, sex) && entryOpen(guide, kSweepFromGuide);
    b.newPostId = std::max(0LL, save.getNewFriendSmsId(sex));
    return b;
}

std::optional<CharacterKey> publishDuePost(SaveStore& save, NoticeQueue& notices,
                                           const ContentSource& content, long long now) {
    auto key = answer_delivery::publishReadyCirclePost(save, notices, content, now);
    // No post due and a key that does not split both come back as nullopt.
    if (!key) return std::nullopt;
    return splitCharacterKey(*key);
}

// ---- shake ------------------------------------------------------------------------------

long long shakeReadyTime(const GlobalState& globals, long long shakeDate, long long shakeCount) {
    // The interval is in minutes and depends on how many finds were accepted. It is widened before
    // the multiplication so the product is not computed as an int.
    return shakeDate + static_cast<long long>(globals.shakeIntervalFor(shakeCount)) * 60;
}

long long skipCost(long long remaining) {
    // The division comes first, so only full hours are charged: 9000 seconds is 2 hours, 2 * 10 +
    // 9 = 29. Less than an hour, or a time already past, costs 9.
    return std::max(0LL, remaining) / 3600 * 10 + 9;
}

bool isExistTalkList(const SaveStore& save, const std::string& sex, int id) {
    return inList(save.getTalkList(sex), id);
}

bool isExistKeepList(const SaveStore& save, const std::string& sex, int id) {
    return inList(save.getKeepList(sex), id);
}

int drawShakeFind(const SaveStore& save, const std::string& sex, long long shakeCount,
                  const RandomInt& random) {
    auto met = [&](int id) {
        return isExistTalkList(save, sex, id) || isExistKeepList(save, sex, id);
    };
    // The first two finds are fixed: count 0 gives character 2 and count 1 gives character 3. If
    // that one is already in the talk or keep list, the draw below is used instead.
    if (shakeCount >= 0 && shakeCount < 2 && !met(static_cast<int>(shakeCount) + 2))
        return static_cast<int>(shakeCount) + 2;
    // Drawing among those left, rather than redrawing until one fits, ends on any list.
    std::vector<int> left;
    for (int id = 2; id <= 10; ++id) {
        if (!met(id)) left.push_back(id);
    }
    if (left.empty()) {
        logLine("ShakeLayer", "onPlay", "没有可以摇到的角色 (" + sex + ")");
        // 0 stands for no find, the same value that clears the stored shake id.
        return 0;
    }
    // The upper bound passed is the last index, not the size. The clamp keeps the index valid
    // whatever the supplied generator returns.
    int pick = random(0, static_cast<int>(left.size()) - 1);
    return left[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(left.size()) - 1))];
}

bool ShakeDetector::sample(double now, double x, double y, double z) {
    // A sample that comes too soon is dropped without touching t0_ or s0_, so the next accepted
    // one is measured against the last accepted one, over the whole time between.
    if (now - t0_ <= kShakeGateSeconds) return false;
    const double dt = now - t0_;
    t0_ = now;
    const double sum = x + y + z;
    // The rate of change of the summed axes, times 100: a change of 0.5 over 0.2 seconds gives
    // 250, which is held against kShakeThreshold.
    const bool shook = std::abs(sum - s0_) / dt * 100 > kShakeThreshold;
    s0_ = sum;
    return shook;
}

void storeShakeFind(SaveStore& save, const std::string& sex, int id, long long distance) {
    SaveStore::Transaction action(save);  // the find and its distance together
    save.setShakeId(sex, id);
    save.setShakeDistance(sex, distance);
}

bool acceptShakeFind(SaveStore& save, const std::string& sex, int id, long long now) {
    SaveStore::Transaction action(save);
    // The raised count feeds three places: the next interval, the fixed first finds in
    // drawShakeFind() and the limit on the shake badge.
    save.setShakeCounts(sex, save.getShakeCounts(sex) + 1);
    if (!isExistTalkList(save, sex, id)) save.addTalkList(sex, id);
    // Starts the next cooldown; clearing the id afterwards means the find is no longer pending.
    save.setShakeDate(sex, now);
    save.setShakeId(sex, 0);
    return action.commit();
}

Payment payReshake(SaveStore& save, const std::string& sex, long long& balance) {
    SaveStore::Transaction action(save);
    if (!spend(save, kReshakeCost, balance)) return Payment::TooFewDiamonds;
    // Only the pending find is dropped. The count and the date stay as they are, so a reshake
    // neither counts as an accepted find nor starts a cooldown.
    save.setShakeId(sex, 0);
    return paid(action, save, balance);
}

// The cost comes from the caller, so the player is charged the amount passed in even if the
// remaining time has since dropped by an hour.
Payment paySkip(SaveStore& save, const std::string& sex, long long cost, long long& balance) {
    SaveStore::Transaction action(save);
    if (!spend(save, cost, balance)) return Payment::TooFewDiamonds;
    // With the date at 0 the ready time is just the interval itself, long past on a clock counting
    // from 1970.
    save.setShakeDate(sex, 0);
    return paid(action, save, balance);
}

// ---- sweep ------------------------------------------------------------------------------

namespace {

// Sweep characters of a stored list, each once; what else is there is reported and skipped.
std::vector<int> sweepIds(const std::string& list, const char* what, const std::string& sex) {
    std::vector<int> ids;
    for (const auto& item : hash_list::split(list)) {
        auto n = characterNumber(item);
        // Duplicates are dropped here as well, so one character cannot fill two places in a scan.
        // The order of the stored list is kept.
        if (!n || *n < kFirstSweepId || *n > kLastSweepId ||
            std::find(ids.begin(), ids.end(), *n) != ids.end()) {
            logLine("SweepLayer", "initRandIds",
                    sex + what + " 中的 \"" + item + "\" 不是可扫到的角色，已忽略");
            continue;
        }
        ids.push_back(*n);
    }
    return ids;
}

}  // namespace

std::vector<int> sweepPool(const SaveStore& save, const std::string& sex) {
    const std::string stored = save.getRemainSweepIds(sex);
    // The word "null" marks a pool with nothing left. Without this test it would reach sweepIds()
    // and be logged as a bad entry on every look at the pool.
    if (stored == "null") return {};
    std::vector<int> pool;
    for (int id : sweepIds(stored, "remainsweepids", sex)) {
        // Unlocked characters are in the message list: a damaged pool must not offer them again.
        if (isExistTalkList(save, sex, id)) continue;
        pool.push_back(id);
    }
    return pool;
}

bool sweepPoolEmpty(const SaveStore& save, const std::string& sex) {
    return sweepPool(save, sex).empty();
}

std::vector<int> takeFinds(const std::vector<int>& pool, const RandomInt& random) {
    // A pool that fits into one scan is returned whole and in its own order, without using the
    // generator.
    if (pool.size() <= kFindsPerScan) return pool;
    std::vector<int> left = pool, finds;
    while (finds.size() < kFindsPerScan) {
        const int last = static_cast<int>(left.size()) - 1;
        const int pick = std::clamp(random(0, last), 0, last);
        finds.push_back(left[static_cast<std::size_t>(pick)]);
        // Each pick leaves the working copy, so no character is drawn twice. The pool is larger
        // than one scan at this point, so the copy cannot run out before the loop ends.
        left.erase(left.begin() + pick);
    }
    return finds;
}

std::vector<int> storedFinds(const SaveStore& save, const std::string& sex) {
    const auto pool = sweepPool(save, sex);
    std::vector<int> finds;
    for (int id : sweepIds(save.getSweepChatIds(sex), "sweepids", sex)) {
        // Checked against the current pool, so a find unlocked since the scan is no longer shown.
        // The result may therefore be shorter than the stored list, or empty.
        if (std::find(pool.begin(), pool.end(), id) != pool.end()) finds.push_back(id);
        if (finds.size() == kFindsPerScan) break;
    }
    return finds;
}

void recordFirstReveal(SaveStore& save, const std::string& sex, const std::vector<int>& finds,
                       long long now) {
    SaveStore::Transaction action(save);  // the cooldown and the finds it shows together
    // Stores the end of the cooldown, not its start, which is what pageBadges() compares with the
    // current time.
    save.setSweepDate(sex, now + kSweepCooldown);
    save.setSweepChatIds(sex, joinIds(finds));
}

Payment payScan(SaveStore& save, const std::string& sex, long long& balance) {
    SaveStore::Transaction action(save);
    if (!spend(save, kScanCost, balance)) return Payment::TooFewDiamonds;
    // A date of 0 lets isCanSweep turn true at once, and the old finds go with it so that the paid
    // scan does not show them again.
    save.setSweepDate(sex, 0);
    save.setSweepChatIds(sex, "");
    return paid(action, save, balance);
}

// ---- the introduction card --------------------------------------------------------------

CardMode cardModeFrom(int flag) {
    // The cast relies on the modes being numbered 1 to 5. A flag outside that range falls back to
    // View, which charges and writes nothing in startDate().
    return flag >= 1 && flag <= 5 ? static_cast<CardMode>(flag) : CardMode::View;
}

const char* startImage(CardMode mode) {
    switch (mode) {
        case CardMode::RedateNow:
            return "#i_zj_yue.png";
        case CardMode::Redate:
            return "#i_cx_yue.png";
        case CardMode::Unlock:
            return "#i_100_yue.png";
        case CardMode::Meet:
            return "#i_yue.png";
        case CardMode::View:
            break;
    }
    return "#btn_resume.png";
}

// These are the same constants that startDate() charges, so the price shown and the price paid
// stay equal as long as both are changed together. The other modes are free.
long long startCost(CardMode mode) {
    if (mode == CardMode::RedateNow) return kRedateCost;
    if (mode == CardMode::Unlock) return kUnlockCost;
    return 0;
}

std::string redateCountdownText(long long remaining) {
    return countdownClock(remaining) + " 后重约";
}

// Sets the stored state back to what a new Conversation reads as its beginning: stage start 1 and
// impression 0. Taking the id off the lost list undoes what a failed date added in
// DateOutcome.cpp.
void freshDateReset(SaveStore& save, const std::string& sex, int id) {
    SaveStore::Transaction action(save);
    save.setIsHeard(sex, id, false);
    save.resetProcessByNpc(sex, id);
    save.setImpression(sex, id, 0);
    save.removeLostList(sex, id);
    save.setCurIndexByNPC(sex, id, 1);
}

Payment startDate(SaveStore& save, Analytics& analytics, const std::string& sex, int id,
                  CardMode mode, long long now, long long& balance) {
    const std::string key = sex + std::to_string(id);
    balance = save.getDiamondsNums();
    // Viewing costs nothing and changes nothing, so it counts as paid without opening a
    // transaction.
    if (mode == CardMode::View) return Payment::Paid;
    // The payment, the unlock or the accepted find and the reset are one action: a crash or a
    // failed write never keeps the diamonds spent without the date.
    SaveStore::Transaction action(save);
    switch (mode) {
        case CardMode::RedateNow:
            // The payment is tried before any other write, so a refusal leaves with nothing to
            // undo.
            if (!spend(save, kRedateCost, balance)) return Payment::TooFewDiamonds;
            break;
        case CardMode::Unlock:
            if (!spend(save, kUnlockCost, balance)) return Payment::TooFewDiamonds;
            // The character leaves both the remaining pool and the current finds as it enters the
            // talk list, so it is not offered for sale again.
            save.removeRemainChatIds(sex, id);
            save.removeSweepChatIds(sex, id);
            if (!isExistTalkList(save, sex, id)) save.addTalkList(sex, id);
            save.setNewMessageNums(sex, save.getNewMessageNums(sex) + 1);
            break;
        case CardMode::Meet:
            // Its return value is not used, because the outcome is judged by the commit in paid()
            // below.
            acceptShakeFind(save, sex, id, now);
            break;
        // Redate comes here: it is free and needs just the reset that follows.
        default:
            break;
    }
    freshDateReset(save, sex, id);
    // When the commit fails the balance is read again, so the caller does not show diamonds as
    // spent.
    const Payment result = paid(action, save, balance);
    if (result != Payment::Paid) return result;
    // Events only for what was kept.
    switch (mode) {
        case CardMode::RedateNow:
            analytics.event("diamond_consumebyljcy", "ljcy");
            analytics.event(key, "role_failtimes");
            break;
        case CardMode::Redate:
            analytics.event(key, "role_failtimes");
            break;
        case CardMode::Unlock:
            analytics.event("diamond_consumebyUnlock", "Unlock");
            analytics.event(key, "role_unlock");
            break;
        case CardMode::Meet:
            analytics.event(key, "role_unlock");
            break;
        case CardMode::View:
            break;
    }
    return Payment::Paid;
}

}  // namespace hl::discovery
