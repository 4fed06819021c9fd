#pragma once

#include <functional>

namespace hl {

class GameContext;
class Conversation;
class ConversationHeader;
class ConversationOptions;
class ConversationOutcome;
class GameLayer;
class OptionsPanel;

// The player's side of the conversation: the state a reopened screen resumes from, and a chosen
// reply going out (its SMS, the heart, the mood effect, the cover while the character is away and,
// after the closing line, the date's outcome).
class ConversationReplies {
  public:
    struct Hooks {
        // A reply was chosen (the tutorial's next step).
        std::function<void()> chosen;
    };
    struct Parts {
        GameContext& game;
        Conversation& conversation;
        OptionsPanel& panel;
        ConversationHeader& header;
        GameLayer& transcript;
        ConversationOptions& options;
        ConversationOutcome& outcome;
    };
    // With `instantReplies` every answer comes at once: the instant reply aid is never offered.
    ConversationReplies(Parts parts, Hooks hooks, bool instantReplies);

    // Shows the conversation as the store has it: the options, the heart and the cover when an
    // answer is awaited or the date is over.
    void resume();
    // The option `button` was tapped.
    void choose(int button);

  private:
    void showHeart();

    Parts parts_;
    Hooks hooks_;
    bool instant_;
};

}  // namespace hl
