#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/SceneStage.h"

namespace hl {

class Conversation;
class ConversationHeader;
class GameContext;
class Node;
class OutcomeShow;
class StatusBar;
struct CharacterRow;

// The conversation screen's feedback: the mood effect after each scored reply, the date's
// outcome with the success screen (shown by OutcomeShow over `host` at `z`), and the diamond
// gain with its counter roll.
class ConversationOutcome {
  public:
    struct Hooks {
        // The mood effect ended (the tutorial may take its next step).
        std::function<void()> moodEnded;
        // Leaves the screen when the outcome is done, even while another leave is under way.
        std::function<void(const SceneArgs&, const std::string&, double)> leave;
    };
    struct Parts {
        GameContext& game;
        Conversation& conversation;
        ConversationHeader& header;
        Node& host;
        const CharacterRow* row;
        std::string sex;
        int charId;
    };
    ConversationOutcome(Parts parts, Hooks hooks, float height, int z);

    // The mood effect of a scored reply, flying to the impression heart.
    void showMood(const std::string& score);
    // The closing line was sent: the date's outcome is written and shown (once).
    void begin();
    // Rewards from elsewhere: the SMS counter rereads the store, a diamond gain flies in.
    void reloadCounters();
    [[nodiscard]] bool started() const { return started_; }

  private:
    void showSuccessLayer();
    void addGold(long long amount);
    void playSound(const std::string& path, bool always);
    [[nodiscard]] StatusBar& status() const;

    Parts parts_;
    Hooks hooks_;
    std::shared_ptr<OutcomeShow> show_;
    bool started_ = false;
    long long rollFrom_ = 0;  // where the counter rolls from when the gain animation arrives
};

}  // namespace hl
