/*
 * Keeps one card over the host and switches the header's title and back text with it, so both
 * change only through open and close.
 */
#include "app/scenes/ConversationCard.h"

#include "app/layers/ConversationHeader.h"
#include "engine/node/Node.h"

namespace hl {
namespace {

// The header while a card is open, and after it closes.
constexpr const char* kCardTitle = "详细信息";
constexpr const char* kCardBack = "返回";
constexpr const char* kBackText = "信息";

}  // namespace

ConversationCard::ConversationCard(Node& host, ConversationHeader& header, std::string title, int z,
                                   std::function<void(Node& card)> opened)
    : host_(host), header_(header), title_(std::move(title)), z_(z), opened_(std::move(opened)) {}

void ConversationCard::open(std::shared_ptr<Node> card) {
    // Runs before the null check, so opening a null card just closes the current one and restores
    // the header.
    close();
    if (!card) return;
    host_.addChild(card, z_);
    card_ = std::move(card);
    header_.setTitle(kCardTitle);
    header_.setBackText(kCardBack);
    // Called last, when the card is attached and the header already changed.
    if (opened_) opened_(*card_);
}

void ConversationCard::close() {
    if (!card_) return;
    card_->removeFromParent();
    card_.reset();
    header_.setTitle(title_);
    header_.setBackText(kBackText);
}

}  // namespace hl
