#pragma once

#include <string>

namespace hl {

class SaveStore;

// The shop's three SMS cards: diamonds for SMS. The count may go above the refill's 50; the
// refill clock is cleared when the exchange fills the count (card 1 leaves a running refill
// going below 50, cards 2 and 3 always stop it).
struct SmsOffer {
    int card = 0;
    long long price = 0;   // diamonds paid
    long long amount = 0;  // SMS added
    bool alwaysStopsRefill = false;
    const char* message = "";  // the toast after the exchange
};

// The offer of card 1..3, or nullptr.
[[nodiscard]] const SmsOffer* smsOffer(int card);

struct SmsExchangeResult {
    bool done = false;       // false: too few diamonds (or no such card), nothing changed
    std::string message;     // the toast to show
    long long diamonds = 0;  // the stored counts afterwards
    long long sms = 0;
};

// One exchange at card `card`: diamonds, SMS and the refill clock change together (one
// transaction of the store).
SmsExchangeResult exchangeSms(SaveStore& save, int card);

// The refusal when the diamonds do not cover the price.
inline constexpr const char* kNotEnoughDiamonds = "不够钻石兑换";

}  // namespace hl
