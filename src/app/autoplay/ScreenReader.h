#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class Director;
class Node;

// What the player sees of the running scene: which named controls are shown, where, and what
// they say. Read only; the autoplay acts through the headless driver's commands.
class ScreenReader {
  public:
    explicit ScreenReader(Director& director) : director_(director) {}

    [[nodiscard]] bool shown(const std::string& name) const;
    // Shown with its centre inside the screen (a row of a list may be scrolled away).
    [[nodiscard]] bool onScreen(const std::string& name) const;
    // The centre's height (design units, y up) of the shown node `name`.
    [[nodiscard]] std::optional<float> centreY(const std::string& name) const;
    // The numbers n of the shown nodes named prefix + n ("talkItem3" -> 3), in tree order.
    [[nodiscard]] std::vector<int> numbered(const std::string& prefix) const;
    // Whether a node whose name starts with `prefix` is shown.
    [[nodiscard]] bool shownStartingWith(const std::string& prefix) const;
    // Whether a step of the tutorial lies over the screen, its hole shown or not yet: it takes
    // every tap until then.
    [[nodiscard]] bool tutorialStepShown() const {
        return shown("guide") || shownStartingWith("guideStep");
    }
    // The text of the shown node `name` ("" when none).
    [[nodiscard]] std::string text(const std::string& name) const;
    [[nodiscard]] float height() const;

  private:
    Director& director_;
};

}  // namespace hl
