#pragma once

#include <string>

#include "app/Random.h"

namespace hl {

class DataManager;
class SaveStore;
struct GiftItem;
struct LikingDegreeRecord;

// The rules of gifts: buying one item in the gift shop for diamonds, and giving one item from the
// gift box to a dated character, which raises that character's liking degree by a gain fixed per
// kind of gift. Plain functions over the save store and the data record; the shop and the box
// draw what they return.
namespace gifts {

// The liking-degree gain of one gift of kind `id`: roses, puddings and chocolates 1 to 5, dolls,
// figures and music boxes 3 to 10, watches and necklaces 30, the succulent 50, the rings 100.
// The shop's `detail` texts say otherwise for some kinds; the gain follows the kind. 0 for an
// id outside 1..10.
[[nodiscard]] int gainFor(int id, const RandomInt& random);

// How one tap on a shop row's buy button ended.
// NotSaved: the purchase could not be saved and nothing changed.
enum class BuyResult { Bought, TooSoon, NotEnoughDiamonds, NotSaved };

struct Purchase {
    BuyResult result = BuyResult::TooSoon;
    long long balance = 0;  // diamonds after the tap
    int owned = 0;          // items of this kind owned after the tap
};

// The shop's half-second guard between two purchases (a double tap buys one item).
class PurchaseGuard {
  public:
    static constexpr double kInterval = 0.5;
    [[nodiscard]] bool ready(double now) const { return now - last_ >= kInterval; }
    void mark(double now) { last_ = now; }

  private:
    double last_ = -1e300;
};

// Buys one `gift` at `now` (seconds, the game clock): the diamonds are taken and the item added
// to the inventory, or nothing changes when the guard is still closed or the balance is short.
// One action: the diamonds and the inventory are committed together (the record rides with the
// action); when the commit fails the purchase is undone (NotSaved).
[[nodiscard]] Purchase buy(SaveStore& save, DataManager& dm, const GiftItem& gift,
                           PurchaseGuard& guard, double now);

// The owned count of kind `id` (0 when the inventory has none).
[[nodiscard]] int owned(DataManager& dm, int id);

// How giving one item ended.
enum class GiveResult { Given, AlreadyFull, NoneOwned };

struct Giving {
    GiveResult result = GiveResult::NoneOwned;
    int gain = 0;             // the gain drawn (shown by the animation, even where the cap cut it)
    int degree = 0;           // the liking degree after the gift
    bool moodLifted = false;  // the character left its bad mood
};

// Gives one item of kind `id` to the character of `record`: a character already at 100 takes
// nothing; otherwise the degree rises by the gain (capped at 100), a bad mood (3 days or more
// below 60) is lifted once the degree reaches 60, and one item leaves the inventory.
[[nodiscard]] Giving give(DataManager& dm, LikingDegreeRecord& record, int id,
                          const RandomInt& random);

// Bad mood: at least three consecutive days below 60.
[[nodiscard]] bool inBadMood(const LikingDegreeRecord& record);

}  // namespace gifts
}  // namespace hl
