#pragma once

#include <functional>
#include <string>

#include "app/rules/Conversation.h"
#include "app/rules/SmsEnergy.h"

namespace hl {

class GameContext;
class GameLayer;
class OptionsPanel;
class ConversationOptions;

// What reaches the open conversation while the player looks at it: the notices falling due on the
// game's tick (this character's answer, another character's reply, a circle post), the answer an
// instant reply brought, and SMS coming back after the player ran out.
class ConversationArrivals {
  public:
    struct Hooks {
        // This character's answer is in the transcript (the tutorial's next step).
        std::function<void()> answerArrived;
        // The date's outcome plays: nothing reopens the options under it.
        std::function<bool()> outcomeStarted;
    };
    struct Parts {
        GameContext& game;
        Conversation& conversation;
        OptionsPanel& panel;
        GameLayer& transcript;
        ConversationOptions& options;
    };
    // `key` is the open character's ("girl3"), `sex` the player's partner sex.
    ConversationArrivals(Parts parts, Hooks hooks, std::string key, std::string sex);

    // Takes the next due notice, if any. True when one was taken: the next may be ready too.
    bool poll();
    // Shows an answer the instant reply delivered.
    void showInstantDelivery(const Conversation::Delivery& delivery);
    // An SMS came back: the "out of SMS" cover lifts unless an answer is still awaited.
    void onSmsCredited(const SmsEnergy::Tick& tick);

  private:
    void takeNotice();
    void deliverOwnAnswer();

    Parts parts_;
    Hooks hooks_;
    std::string key_;
    std::string sex_;
};

}  // namespace hl
