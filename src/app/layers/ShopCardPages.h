#pragma once

#include <memory>
#include <vector>

#include "app/layers/ShopHost.h"

namespace hl {

class GameContext;
class ListView;
class Node;
class DiamondsItem;
class SmsItem;

// The diamonds sub-page: the free-diamonds video card (DiamondsItem 4, "diamondCard") while the
// remote switches sp_switch and sp_place_buyzs are both on; otherwise the page is empty and shows
// `empty`. A tap on the card (not part of a scroll, behind the shared tap guard) pulses it and
// asks for a rewarded video whose reward is 5 diamonds.
class ShopDiamondsLayer {
  public:
    ShopDiamondsLayer(GameContext& game, ListView& list, Node* empty);
    [[nodiscard]] DiamondsItem* card() const { return card_.get(); }

  private:
    void onCardTapped();

    GameContext& game_;
    std::shared_ptr<DiamondsItem> card_;
};

// The SMS sub-page: the three exchange cards "smsCard1".."smsCard3". A tap (behind the shared
// tap guard) pulses the card and exchanges diamonds for SMS, shows both counters and the toast.
class ShopSmsLayer {
  public:
    ShopSmsLayer(GameContext& game, ListView& list, ShopHost host, ShopToast toast);

    // The exchange of card 1..3, as a tap that passed the guard does it.
    void exchange(int card);

  private:
    GameContext& game_;
    ListView& list_;
    ShopHost host_;
    ShopToast toast_;
    std::vector<std::shared_ptr<SmsItem>> cards_;
};

}  // namespace hl
