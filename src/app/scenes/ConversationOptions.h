#pragma once

#include <functional>
#include <string>

namespace hl {

class Conversation;
class GameContext;
class GameLayer;
class Node;
class OptionsPanel;

// The conversation screen's options panel in use: the reply options it shows for the stage, the
// tip and the hidden worst answer, and its sliding open and closed with the transcript following.
class ConversationOptions {
  public:
    struct Hooks {
        // The panel was opened (the tutorial may take its next step).
        std::function<void()> opened;
        // The date's outcome has begun: the panel no longer opens.
        std::function<bool()> locked;
    };
    struct Parts {
        GameContext& game;
        Conversation& conversation;
        OptionsPanel& panel;
        GameLayer& transcript;
        std::string key;  // the character's script key
        int charId;
    };
    // `transcriptY`: where the transcript rests while the panel is closed.
    ConversationOptions(Parts parts, Hooks hooks, float transcriptY);

    // Fills the options of the current stage (and the tip on the first character).
    void show();
    // Hides the option the remove aid took away on an earlier visit.
    void applyRemoveHide();
    void open();
    void close();
    void toggle();
    [[nodiscard]] bool isOpen() const { return open_; }
    // A touch released outside the open panel closes it: a watcher over `host` at `z` that never
    // swallows, so the controls still get their touches.
    void closeOnTouchOutside(Node& host, int z);

  private:
    void placeTip();

    Parts parts_;
    Hooks hooks_;
    float transcriptY_;
    bool open_ = false;
};

}  // namespace hl
