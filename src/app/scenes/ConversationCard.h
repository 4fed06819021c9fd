#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hl {

class ConversationHeader;
class Node;

// The card laid over the conversation (the detail card opened from an avatar): at most one, a new
// one replaces it. While it lies there the header offers to go back to the conversation, and the
// back button closes the card instead of leaving the screen.
class ConversationCard {
  public:
    // `title` is the header's title without a card; `opened` hears of each card laid down.
    ConversationCard(Node& host, ConversationHeader& header, std::string title, int z,
                     std::function<void(Node& card)> opened);

    void open(std::shared_ptr<Node> card);
    void close();
    [[nodiscard]] Node* layer() const { return card_.get(); }

  private:
    Node& host_;
    ConversationHeader& header_;
    std::string title_;
    int z_;
    std::function<void(Node&)> opened_;
    std::shared_ptr<Node> card_;
};

}  // namespace hl
