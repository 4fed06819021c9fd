#pragma once

#include <memory>
#include <string>

#include "engine/node/Sprite.h"

namespace hl {

// The shop's cards are plain pictures whose art carries their text: the free-diamonds video cards
// ("bg_gold_4.png" on the diamonds page, "bg_gold_5.png" on the free-rewards page) and the three
// SMS exchange cards ("bg_sms_1.png" … "bg_sms_3.png"). A list row reacts to taps on them.
class DiamondsItem final : public Sprite {
  public:
    explicit DiamondsItem(int id);
    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] const char* typeName() const override { return "DiamondsItem"; }

  private:
    int id_;
};

class SmsItem final : public Sprite {
  public:
    explicit SmsItem(int id);
    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] const char* typeName() const override { return "SmsItem"; }

  private:
    int id_;
};

// A tapped card's pulse: to 1.1 in 0.1 s and back in 0.1 s.
void pulseCard(Node& card);

}  // namespace hl
