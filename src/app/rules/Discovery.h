#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Random.h"

namespace hl {

class Analytics;
class ContentSource;
class NoticeQueue;
class SaveStore;
struct CharacterKey;
struct GlobalState;

// Rules of meeting new characters: the discover page's gates and badges, shaking (characters 2
// to 10), scanning (11 to 18) and the introduction card's start button. Plain functions over the
// save store, the clock's seconds and a random source; the screens in app/layers draw them.
namespace discovery {

// A countdown as two-digit hours (modulo 24), minutes and seconds: "01:05:09".
[[nodiscard]] std::string countdownClock(long long seconds);

// ---- the discover page ------------------------------------------------------------------

// The guide type from which each gated entry opens.
inline constexpr long long kCircleFromGuide = 5;
inline constexpr long long kShakeFromGuide = 8;
inline constexpr long long kSweepFromGuide = 17;
// Guide types above this one are the failed-first-date branch: every gated entry is locked.
inline constexpr long long kLastOpenGuide = 100;

// Whether an entry opening from `threshold` is open at guide type `guide`.
[[nodiscard]] bool entryOpen(long long guide, long long threshold);

// What the discover page shows at creation.
struct PageBadges {
    bool isCanShake = false;  // the shake-ready time has come
    bool isCanSweep = false;  // the sweep date has come
    bool shakeBadge = false;
    bool sweepBadge = false;
    long long newPostId = 0;  // character of the newest unseen circle post, 0 for none
    [[nodiscard]] bool tabBadge() const { return newPostId > 0 || shakeBadge || sweepBadge; }
};
[[nodiscard]] PageBadges pageBadges(const SaveStore& save, const GlobalState& globals,
                                    const std::string& sex, long long guide, long long now);

// The per-frame publishing of a due circle post (the main screen's discover page and the
// conversation screen share it): the first ready post notice (answers ready before it do not
// hold it up) is published and its character returned; nullopt when no post is ready.
std::optional<CharacterKey> publishDuePost(SaveStore& save, NoticeQueue& notices,
                                           const ContentSource& content, long long now);

// ---- shake ------------------------------------------------------------------------------

inline constexpr long long kShakeFinds = 9;       // characters 2 to 10
inline constexpr long long kReshakeCost = 10;     // a new shake while a find is shown
inline constexpr double kShakeGateSeconds = 0.1;  // samples closer than this are ignored
inline constexpr double kShakeThreshold = 1200;   // |Δ(x+y+z)| / dt × 100

// Shake date + the cooldown of the shake count, in epoch seconds.
[[nodiscard]] long long shakeReadyTime(const GlobalState& globals, long long shakeDate,
                                       long long shakeCount);
// Diamonds to skip a cooldown with `remaining` seconds left: 10 a started hour, plus 9.
[[nodiscard]] long long skipCost(long long remaining);

// Character numbers of `sex` in the message-list order or the contacts.
[[nodiscard]] bool isExistTalkList(const SaveStore& save, const std::string& sex, int id);
[[nodiscard]] bool isExistKeepList(const SaveStore& save, const std::string& sex, int id);

// The character a shake finds: 2 on the first shake, 3 on the second, then one of 2..10 drawn
// uniformly among those neither in the message list nor in the contacts. 0 when no one is left
// (a damaged list); it never loops and never returns a character already met.
[[nodiscard]] int drawShakeFind(const SaveStore& save, const std::string& sex, long long shakeCount,
                                const RandomInt& random);

// The shake the player made: every accepted accelerometer sample (x, y, z in standard gravity)
// more than 0.1 s after the previous accepted one is compared with it.
class ShakeDetector {
  public:
    // True when this sample is a shake. `now` is the wall clock with sub-second precision.
    bool sample(double now, double x, double y, double z);
    void reset() { t0_ = 0, s0_ = 0; }

  private:
    double t0_ = 0;
    double s0_ = 0;
};

// How a paid (or free) action of these screens ended.
enum class Payment {
    Paid,            // spent and stored, one transaction of the save store
    TooFewDiamonds,  // nothing spent or stored
    NotSaved,        // the store refused a write: nothing of the action kept (the player is told)
};

// A shown find survives leaving the screen.
void storeShakeFind(SaveStore& save, const std::string& sex, int id, long long distance);
// The player accepted the shown find (meet mode of the card): one more find, the cooldown starts
// now, the pending find is cleared and the character joins the message list. False when the
// store did not keep it.
bool acceptShakeFind(SaveStore& save, const std::string& sex, int id, long long now);
// A paid re-shake: nothing changes below 10 diamonds; else 10 are spent and the pending find
// cleared. The balance after in `balance`.
Payment payReshake(SaveStore& save, const std::string& sex, long long& balance);
// A paid skip of the cooldown: nothing below `cost`; else the cost is spent and the shake date
// is cleared.
Payment paySkip(SaveStore& save, const std::string& sex, long long cost, long long& balance);

// ---- sweep ------------------------------------------------------------------------------

inline constexpr int kFirstSweepId = 11;
inline constexpr int kLastSweepId = 18;
inline constexpr std::size_t kFindsPerScan = 3;
inline constexpr long long kSweepCooldown = 7200;
inline constexpr long long kScanCost = 20;

// The sweep pool as stored, in stored order: characters 11..18, each once. "null" is the empty
// pool. Items that are no sweep character, repeated, or already in the message list are dropped
// with a console line.
[[nodiscard]] std::vector<int> sweepPool(const SaveStore& save, const std::string& sex);
// Whether the stored pool is the empty pool "null" (an unreadable pool counts as empty too).
[[nodiscard]] bool sweepPoolEmpty(const SaveStore& save, const std::string& sex);
// The finds of a scan: three distinct members drawn at random when the pool has more; else the
// whole pool in pool order.
[[nodiscard]] std::vector<int> takeFinds(const std::vector<int>& pool, const RandomInt& random);
// The stored finds of the last scan that are still in the pool, in stored order (bad items
// dropped with a console line).
[[nodiscard]] std::vector<int> storedFinds(const SaveStore& save, const std::string& sex);
// The first find of a scan was revealed: the cooldown runs from now and the finds are stored.
void recordFirstReveal(SaveStore& save, const std::string& sex, const std::vector<int>& finds,
                       long long now);
// A paid scan: nothing below 20 diamonds; else they are spent, the sweep date and finds cleared.
Payment payScan(SaveStore& save, const std::string& sex, long long& balance);

// ---- the introduction card --------------------------------------------------------------

// Why the card is open.
enum class CardMode {
    RedateNow = 1,  // failure countdown running: 20 diamonds
    Redate = 2,     // countdown over: free
    Unlock = 3,     // a sweep find: 100 diamonds
    Meet = 4,       // the shake find: free
    View = 5,       // look only
};
[[nodiscard]] CardMode cardModeFrom(int flag);  // out-of-range flags read as view only
[[nodiscard]] const char* startImage(CardMode mode);
[[nodiscard]] long long startCost(CardMode mode);

inline constexpr long long kRedateCost = 20;
inline constexpr long long kUnlockCost = 100;

// The card's countdown line: "HH:MM:SS 后重约".
[[nodiscard]] std::string redateCountdownText(long long remaining);

// The fresh-date reset: the voice message unheard, the conversation back at its first line, the
// impression 0, the character off the failed list.
void freshDateReset(SaveStore& save, const std::string& sex, int id);

// The start button of modes 1 to 4: spends and stores what the mode asks, sends its analytics
// events and resets the conversation, all as one action. Nothing is stored or sent when the
// balance is too low or the store refuses the action. `balance` receives the balance after.
Payment startDate(SaveStore& save, Analytics& analytics, const std::string& sex, int id,
                  CardMode mode, long long now, long long& balance);

}  // namespace discovery
}  // namespace hl
