#pragma once

#include <functional>
#include <string>

#include "app/rules/Conversation.h"

namespace hl {

class GameContext;
class Node;
class OptionsPanel;
class StatusBar;

// The conversation screen's two reply aids: the instant reply ("秒回") and removing the worst
// answer ("去错"), paid with diamonds or, when the remote switches say so, a rewarded video. Its
// toasts lie over `host` at `toastZ`.
class ConversationAids {
  public:
    struct Hooks {
        // Shows an answer the instant reply delivered (after its toast).
        std::function<void(const Conversation::Delivery&)> showDelivery;
        // Not enough diamonds: the shop's diamond page.
        std::function<void()> toDiamondShop;
    };
    struct Parts {
        GameContext& game;
        Conversation& conversation;
        OptionsPanel& panel;
        StatusBar& status;
        Node& host;
    };
    ConversationAids(Parts parts, Hooks hooks, float height, int toastZ);

    // The instant reply's button: paid by video or diamonds.
    void onInstantReply();
    // The tutorial's free instant reply: no diamonds, the same toast.
    void instantReplyFree();
    // The instant reply's video ended.
    void instantReplyVideoEnded();
    // The remove aid's button, and its video's end.
    void onRemoveAid();
    void removeWorst();
    // An instant reply's toast is up: the button does nothing meanwhile.
    [[nodiscard]] bool busy() const { return busy_; }

  private:
    // Pays for an aid: asks for its rewarded video (the aid then runs when the video ends) or
    // takes its diamonds. True when the diamonds were paid and the aid runs now.
    struct AidPrice {
        bool byVideo;
        int videoPurpose;
        const char* videoEvent;
        const char* videoLabel;
        long long diamonds;
        const char* spendEvent;
        const char* spendLabel;
    };
    bool payForAid(const AidPrice& price);
    void showToast(const std::string& text, bool failed, std::function<void()> then);

    Parts parts_;
    Hooks hooks_;
    float height_;
    int toastZ_;
    bool busy_ = false;
};

}  // namespace hl
