#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node/Node.h"

namespace hl {

class Clock;
class ContentSource;
class Engine;
class Label;
class ListView;
class SaveStore;
class Sprite;
struct CharacterRow;

// The transcript of the conversation screen: a vertical list of chat bubbles (the engine's list
// view: drag, inertia, bounce, a tap on an avatar told apart from a scroll) between the header
// and the options panel, the character's on the left and the player's on the right, each with
// its time stamp. It is rebuilt from the saved process and time lists when the screen opens,
// showing its end, and grows live as replies are sent and answers arrive (the caller appends the
// line number to the process list itself): each new bubble goes in before the empty spacer of
// 120 that always ends the list, and the list scrolls to its end.
//
// Node names: "transcriptList" (the list view), "voiceBtn" (the voice opener's bubble),
// "voiceDot" (its red "heard" dot), "voiceWave", "voiceTime", "charAvatar" (every character
// avatar), "bubble" (each item), "spacer".
class GameLayer : public Node {
  public:
    struct Deps {
        SaveStore& save;
        const Clock& clock;
        const ContentSource& content;
        const CharacterRow* row;  // nullptr: no icon, voice or duration
        Engine* engine;           // nullptr: silent, text measured without a font
    };

    GameLayer(Deps deps, std::string sex, int charId, Size view);
    static std::shared_ptr<GameLayer> create(Deps deps, const std::string& sex, int charId,
                                             Size view);

    // The character bubble for the line that is the character's saved stage start (the answer
    // just delivered), stamped now.
    void addMessageToLv1();
    // A character bubble for script line `line`, stamped now.
    void addCharacterLine(int line);
    // A player bubble with `text`, stamped now.
    void addMessageToLv2(const std::string& text);
    // Plays the voice opener as if its bubble had been tapped (the tutorial).
    void onSoundBtnClick();
    // A character avatar was tapped (the detail card opens over the screen).
    void setOnAvatarTap(std::function<void()> fn) { onAvatarTap_ = std::move(fn); }

    [[nodiscard]] int bubbleCount() const;
    // The height of the bubbles and the spacer.
    [[nodiscard]] float contentHeight() const;
    // How far the list is scrolled down from its top (0: the top shows).
    [[nodiscard]] float scrollOffset() const;
    // Whether the list's end shows.
    [[nodiscard]] bool atEnd() const;
    [[nodiscard]] ListView& list() { return *list_; }
    // The time a new bubble's scroll to the end takes.
    static constexpr double kScrollSeconds = 0.3;

    // Bubble lines: every emoji code counts as one three-byte character; 36 bytes a line.
    [[nodiscard]] static int lineCount(const std::string& text);
    // An item's height: 160 + 24 per line after the first.
    [[nodiscard]] static float itemHeight(int lines) { return 160.f + 24.f * (lines - 1); }

    [[nodiscard]] const char* typeName() const override { return "GameLayer"; }

  private:
    void build();
    std::shared_ptr<Node> makeCharacterBubble(const std::string& text, const std::string& time);
    std::shared_ptr<Node> makePlayerBubble(const std::string& text, const std::string& time);
    void groupStamp(Node& stamp, const std::string& time);
    std::shared_ptr<Node> makeVoiceBubble(Node& item, float top);
    std::shared_ptr<Node> makeSpeech(const std::string& text, bool left, int lines);
    void append(std::shared_ptr<Node> item);
    [[nodiscard]] std::string lineText(int line) const;
    [[nodiscard]] std::string now() const;

    Deps deps_;
    std::string sex_;
    std::string lastStamp_;  // the time under the newest bubble that shows one
    int charId_;
    Size view_;
    float fontLineHeight_ = 36;
    std::shared_ptr<ListView> list_;
    std::shared_ptr<Node> soundSk_;
    std::shared_ptr<Node> dot_;
    std::function<void()> onAvatarTap_;
};

}  // namespace hl
