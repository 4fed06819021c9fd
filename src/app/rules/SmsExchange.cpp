#include "app/rules/SmsExchange.h"

#include <array>

#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"

namespace hl {
namespace {

const std::array<SmsOffer, 3> kOffers{{
    {1, 20, 10, false, "已兑换10条短信"},
    {2, 100, 55, true, "已兑换55条短信"},
    {3, 200, 130, true, "已兑换130条短信"},
}};

}  // namespace

const SmsOffer* smsOffer(int card) {
    for (const auto& offer : kOffers) {
        if (offer.card == card) return &offer;
    }
    return nullptr;
}

SmsExchangeResult exchangeSms(SaveStore& save, int card) {
    SmsExchangeResult result;
    result.diamonds = save.getDiamondsNums();
    result.sms = save.getSmsNums();
    const SmsOffer* offer = smsOffer(card);
    if (!offer) return result;
    if (result.diamonds - offer->price < 0) {
        result.message = kNotEnoughDiamonds;
        return result;
    }
    SaveStore::Transaction action(save);  // never diamonds spent without the SMS
    save.setDiamondsNums(result.diamonds - offer->price);
    save.setSmsNums(result.sms + offer->amount);
    // A running refill below 50 goes on from the same clock: the screen's next tick credits it.
    if (offer->alwaysStopsRefill || result.sms + offer->amount >= SmsEnergy::kFull)
        save.setSmsSaveDate(std::string());
    if (!action.commit()) return result;  // rolled back, nothing changed; the player is told
    result.diamonds -= offer->price;
    result.sms += offer->amount;
    result.done = true;
    result.message = offer->message;
    return result;
}

}  // namespace hl
