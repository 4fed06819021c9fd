#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/node/Node.h"

namespace hl {

class AnimationNode;
class Sprite;

// The conversation screen's options panel (csb/chooseui.csb, node "optionsPanel"): the toggle bar
// "chooseBar" with the arrow "arrowBtn", the help button "helpBtn" and the "去错" marker
// "removeMarker"; the three reply buttons "optionBtn1".."optionBtn3" with their texts
// "optionText" and answer tips "tip"; the cover "cover" over the options (skin "1" no SMS, "2"
// finished, "3" waiting) and the instant-reply button "secondBackBtn" above the bar. It slides up
// by its body's height when opened. The screen decides; the panel shows.
class OptionsPanel : public Node {
  public:
    // What the panel's controls do; the screen's rules.
    struct Actions {
        std::function<void()> chooseBar;   // a tap on the toggle area
        std::function<void()> arrow;       // a tap on the arrow
        std::function<void()> help;        // touch-down on help
        std::function<void()> secondBack;  // a tap on the instant reply
        std::function<void(int)> option;   // a tap on reply button 1..3
        std::function<bool()> barEnabled;  // the bar, the arrow (not during the outcome)
        std::function<bool()> secondBackEnabled;
    };
    // `instantByVideo` / `removeByVideo`: the aids carry their video mark; `role`: the cast
    // whose skin the cover figure and the great tip wear.
    static std::shared_ptr<OptionsPanel> create(Actions actions, bool instantByVideo,
                                                bool removeByVideo,
                                                const std::string& role = "girl");

    // Slides the panel open (up by the body's height) or back, and turns the arrow.
    void slideOpen();
    void slideClosed();
    // The distance the panel (and the transcript with it) moves when opened.
    [[nodiscard]] float slideDistance() const;
    [[nodiscard]] float barHeight() const;

    // The reply buttons: all shown or hidden, one shown or hidden, their texts and the tip.
    void showButtons(bool shown);
    void showButton(int button, bool shown);
    void clearTexts();
    void setOptionText(int button, const std::string& text);
    void placeTip(int button, bool great);

    void showRemoveMarker(bool shown);
    void showSecondBack(bool shown);

    // The cover over the options; `fade` fades it in over 0.3 s.
    void showCover(const std::string& skin, bool fade = false);
    void hideCover();
    void keepCover();  // shown again with the skin it has
    [[nodiscard]] bool coverShown() const;
    // The shown cover's skin, "" when hidden.
    [[nodiscard]] const std::string& coverSkin() const;

    [[nodiscard]] const char* typeName() const override { return "OptionsPanel"; }

  private:
    void bindControls(const Actions& actions);
    void bindOptionButtons(const Actions& actions);
    void buildCover();
    [[nodiscard]] Sprite& button(int n) const;

    float closedY_ = 0;
    float slide_ = 0;
    float bar_ = 0;
    std::array<std::shared_ptr<Sprite>, 3> buttons_;
    std::shared_ptr<Sprite> removeMarker_, arrow_, secondBack_;
    std::shared_ptr<AnimationNode> cover_;
    std::string role_;
};

}  // namespace hl
