/*
 * Puts the cards of the diamonds and SMS pages into their lists and acts on taps. Each listener
 * waits for the end of an item selection, checks the list index and asks the tap guard before
 * doing anything. A diamonds tap requests a video; an SMS tap runs the exchange on the save and
 * passes the result to the host's counters and the toast.
 */
#include "app/layers/ShopCardPages.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ShopCards.h"
#include "app/layers/ShopVideo.h"
#include "app/rules/SmsExchange.h"
#include "engine/widgets/ListView.h"

namespace hl {
namespace {

constexpr int kDiamondsCardId = 4;
constexpr int kDiamondsVideoType = 4;

}  // namespace

ShopDiamondsLayer::ShopDiamondsLayer(GameContext& game, ListView& list, Node* empty) : game_(game) {
    const bool offered = freeDiamondsOffered(game.app().dm().data(), "sp_place_buyzs");
    if (empty) empty->setVisible(!offered);
    // Stopping here leaves card_ null and the list without a listener, so onCardTapped runs only
    // when card_ exists.
    if (!offered) return;
    card_ = std::make_shared<DiamondsItem>(kDiamondsCardId);
    card_->setName("diamondCard");
    list.pushBackCustomItem(card_);
    list.addEventListener([this](ListView* lv, ListView::EventType type) {
        if (type == ListView::EventType::SelectedItemEnd && lv->getCurSelectedIndex() == 0)
            onCardTapped();
    });
}

void ShopDiamondsLayer::onCardTapped() {
    if (!passTapGuard()) return;
    pulseCard(*card_);
    requestFreeDiamondsVideo(game_, kDiamondsVideoType, "video_buyzs", "video_click_buyzs");
}

ShopSmsLayer::ShopSmsLayer(GameContext& game, ListView& list, ShopHost host, ShopToast toast)
    : game_(game), list_(list), host_(std::move(host)), toast_(std::move(toast)) {
    for (int id = 1; id <= 3; ++id) {
        auto card = std::make_shared<SmsItem>(id);
        card->setName("smsCard" + std::to_string(id));
        list.pushBackCustomItem(card);
        cards_.push_back(card);
    }
    list.addEventListener([this](ListView* lv, ListView::EventType type) {
        if (type != ListView::EventType::SelectedItemEnd) return;
        long index = lv->getCurSelectedIndex();
        // Cards 1 to 3 sit at indexes 0 to 2, so index 2 exchanges card 3; an index outside that
        // range is dropped before the guard is asked.
        if (index < 0 || index >= static_cast<long>(cards_.size())) return;
        if (!passTapGuard()) return;
        pulseCard(*cards_[static_cast<std::size_t>(index)]);
        exchange(cards_[static_cast<std::size_t>(index)]->id());
    });
}

void ShopSmsLayer::exchange(int card) {
    SmsExchangeResult result = exchangeSms(game_.save(), card);
    // The counters change only after a completed exchange; the message is passed on either way
    // unless it is empty.
    if (result.done) {
        if (host_.showDiamonds) host_.showDiamonds(result.diamonds);
        if (host_.showSms) host_.showSms();
    }
    if (toast_ && !result.message.empty()) toast_(result.message);
}

}  // namespace hl
