#pragma once

#include "engine/node/Node.h"

namespace hl {

class GameContext;

// The rating prompt: a full-screen panel that takes every touch, a black veil, the picture
// "ui/rate_bg.png" with the cancel button "rateCancel" and the OK button "rateOk". Cancel sets
// `Appraisal` to 0, OK to 1 (both saved at once) and then runs onOkBtnClicked(); either removes
// the prompt.
class RateLayer final : public Node {
  public:
    explicit RateLayer(GameContext& game);

    void onCancelBtn();
    void onOkBtn();
    // On iOS: `Appraisal_time` becomes now and the store's rating page opens; elsewhere nothing.
    void onOkBtnClicked();

    [[nodiscard]] const char* typeName() const override { return "RateLayer"; }

  private:
    GameContext& game_;
};

}  // namespace hl
