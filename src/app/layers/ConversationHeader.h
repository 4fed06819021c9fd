#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace hl {

class Clock;
class Label;
class Node;
class SaveStore;
class Sprite;
class StatusBar;

// The conversation screen's header (csb/gameui.csb, node "header"): the back button "backBtn",
// the character's name "titleText", the impression bar "heartBar" (heart "heart" on "heartBg",
// fill "heartFill", value "heartText") and the SMS and diamond counters, one StatusBar at
// "smsPlace" and "diamondPlace". A touch on the bar shows the impression toast of csb/toasts.csb.
class ConversationHeader {
  public:
    ConversationHeader(Node& header, SaveStore& save, const Clock& clock);

    void setTitle(const std::string& title);
    // The back button's text ("信息"; "返回" while a card is open).
    void setBackText(const std::string& text);
    void onBack(std::function<void()> fn);
    // The value the bar and its toast show.
    void showImpression(int impression);
    // The toast over `screen` (at most one at a time).
    void showImpressionToast(Node& screen, float screenHeight, int z);
    // The bar's squash when a mood effect arrives in the heart.
    void pulseHeart();
    // The heart's centre in world space, where mood effects fly to.
    [[nodiscard]] Vec2 heartWorld() const;
    [[nodiscard]] StatusBar& status() const { return *status_; }

  private:
    std::shared_ptr<Node> back_;
    std::shared_ptr<Label> title_, backText_;
    std::shared_ptr<Node> bar_;
    std::shared_ptr<Sprite> heart_, heartBg_, heartFill_;
    std::shared_ptr<Label> heartText_;
    std::shared_ptr<StatusBar> status_;
    std::weak_ptr<Node> toast_;
    int impression_ = 0;
};

}  // namespace hl
