#pragma once

#include <memory>
#include <string>

#include "app/rules/Contacts.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Widget.h"

namespace hl {

class GameContext;
class MainScene;

// One row of the contacts (640 x 117, layout "csb/keepitem.csb"): the character's icon and name,
// a bar and text with the highest impression reached ("100" shows the perfect mark instead) and,
// for characters that keep a liking degree, "愉悦度：" with the degree and the warning arrow
// below 60. A character in bad mood (3 days or more below 60) has a grey row without press
// feedback. A touch on the degree opens the help bubble in the main screen's slot.
// Node names: "keepItem<n>", inside it "icon", "name", "degreeText", "degreeArrow",
// "degreeArea", "impBar", "impText", "perfectMark".
class KeepItem : public Widget {
  public:
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 117;

    // `main` holds the help bubble (may be null: no bubble).
    KeepItem(GameContext& game, MainScene* main, std::string role, int charId);

    // Rereads the liking degree: the text, the arrow below 60, and a grey row that reached 60
    // turns white again.
    void setDegree();
    // Opens the help bubble over the main screen (the one up before is removed); `animated`: it
    // pops, stays 3 s and fades away.
    void showTxt(bool animated);

    [[nodiscard]] const std::string& role() const { return role_; }
    [[nodiscard]] int charId() const { return charId_; }
    [[nodiscard]] int impNums() const { return impNums_; }
    [[nodiscard]] int bgType() const { return bgType_; }
    [[nodiscard]] const char* typeName() const override { return "KeepItem"; }

  protected:
    void onHighlightChanged(bool highlighted) override;

  private:
    void build();
    void showImpression();
    void showLiking(const contacts::Liking& liking);
    void setGrey(bool grey);

    GameContext& game_;
    MainScene* main_;
    std::string role_;
    int charId_;
    int impNums_ = 0;
    int bgType_ = 1;
    std::shared_ptr<LayerColor> bg_;
    std::shared_ptr<Sprite> icon_;
    std::shared_ptr<Sprite> corners_;
    std::shared_ptr<Label> name_, degree_;
    std::shared_ptr<Sprite> arrow_;
    std::shared_ptr<Node> degreeArea_;
};

}  // namespace hl
