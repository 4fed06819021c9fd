#pragma once

#include <memory>
#include <string>

#include "engine/layout/Layout.h"

namespace hl {

class LabelAtlas;
class LoadingBar;

// The friend profile's liking degree meter: the bar with the light at its end, the degree in the
// digit font with its percent sign, and the frame that explains the degree (laid over the page's
// layout from "csb/likingframe.csb" at "likingFramePlace"). It binds the nodes of the page's
// layout; what the degree is and when it changes stays with the page.
// Node names: "likingPanel", "likingBar", "likingLight", "likingNum", "likingPercent",
// "likingFrame", "likingFrameText".
class LikingMeter {
  public:
    LikingMeter(Layout& page, const std::string& sex);

    // A character without a liking degree: the meter is not shown.
    void hide();
    // The bar filled to `degree` (0 to 100), the light at its end, the number beside it.
    void show(int degree);
    // The explanation frame for `degree`; `autoDismiss`: it pops, stays 3 s and fades.
    void showFrame(int degree, bool autoDismiss);
    void hideFrame();

  private:
    Layout& page_;
    LoadingBar* bar_ = nullptr;
    LabelAtlas* num_ = nullptr;
    Node* light_ = nullptr;
    Node* percent_ = nullptr;
    std::shared_ptr<Node> frame_;
};

}  // namespace hl
