/*
 * Chooses each card's picture by its id and plays the pulse of a tapped card.
 */
#include "app/items/ShopCards.h"

#include "engine/action/Action.h"

namespace hl {

DiamondsItem::DiamondsItem(int id) : id_(id) {
    setSpriteFrame("#bg_gold_" + std::to_string(id) + ".png");
}

SmsItem::SmsItem(int id) : id_(id) {
    setSpriteFrame("#bg_sms_" + std::to_string(id) + ".png");
}

void pulseCard(Node& card) {
    // A tap during a pulse starts over from scale 1.
    card.stopAllActions();
    card.setScale(1);
    card.runAction(Sequence::create(ScaleTo::create(0.1, 1.1f), ScaleTo::create(0.1, 1.0f)));
}

}  // namespace hl
