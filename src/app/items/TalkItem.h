#pragma once

#include <memory>
#include <string>

#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Widget.h"

namespace hl {

class GameContext;
class RichLabel;

// One row of the message list (640 x 131): the character's portrait, name, age and partner-sex
// mark, the preview and time of the conversation's last line, and the unread dot. A failed row
// (setFailMark) shows the failure countdown "00:20:00后重新再约", then "点击重新再约" in red.
// The row is a widget: it takes the taps that go down on it (a tap that turns into a scroll of
// the list is cancelled) and shows the pressed look while the finger is on it.
// Node names: "talkItem<n>" for the row, inside it "name", "preview", "time", "newDot",
// "failText", "failMark".
class TalkItem : public Widget {
  public:
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 131;

    // Reads the character's row, process list and time list of partner sex `role`.
    TalkItem(GameContext& game, std::string role, int charId);
    static std::shared_ptr<TalkItem> create(GameContext& game, const std::string& role, int charId);

    // Turns the row into a failed row and starts its one-second countdown while time is left.
    void setFailMark();
    // Stops the countdown (the list's exit; the introduction card before a paid re-date).
    void stopCountdown();
    void onExit() override;

    // The pressed look: light grey while a finger is on a normal row.
    void setPressed(bool pressed);
    [[nodiscard]] bool isPressed() const { return pressed_; }

    [[nodiscard]] const std::string& role() const { return role_; }
    [[nodiscard]] int charId() const { return charId_; }
    [[nodiscard]] bool isNew() const { return isNew_; }
    [[nodiscard]] int bgType() const { return bgType_; }
    [[nodiscard]] long long ltimes() const { return ltimes_; }
    [[nodiscard]] bool countdownRunning() const { return handler_ != 0; }
    [[nodiscard]] std::string previewText() const;
    [[nodiscard]] std::string failText() const;

    [[nodiscard]] const char* typeName() const override { return "TalkItem"; }

  protected:
    void onHighlightChanged(bool highlighted) override { setPressed(highlighted); }

  private:
    void build(GameContext& game);
    void countdownStep();
    void showCountdown(long long now, bool ticking);
    // The row's colour, on its background and round its portrait.
    void setBackground(Color4B color);

    GameContext& game_;
    std::string role_;
    int charId_;
    bool isNew_ = false;
    bool pressed_ = false;
    int bgType_ = 1;
    long long failed_cd = 0;
    long long fialTime = 0;
    long long ltimes_ = 0;
    TimerKey handler_ = 0;

    std::shared_ptr<LayerColor> bg_;
    std::shared_ptr<Sprite> corners_;
    std::shared_ptr<RichLabel> preview_;
    std::shared_ptr<Label> time_;
    std::shared_ptr<Sprite> dot_;
    std::shared_ptr<Label> failText_;
    std::shared_ptr<Sprite> failMark_;
};

}  // namespace hl
