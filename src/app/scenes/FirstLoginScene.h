#pragma once

#include <memory>
#include <string>

#include "app/SceneCallbacks.h"
#include "app/rules/FirstLogin.h"
#include "engine/node/Label.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/TextField.h"

namespace hl {

class GameContext;
class Layout;
class SkeletonAnimation;
class TextField;

// The first start: the player chooses the partner sex (girl or boy figure) and types a name.
// The enter button refuses a missing choice (the selection frames pulse) and a blank name; a
// name holding a sensitive word is emptied at "return". A good enter writes the first-start
// values and opens the main screen with a cross-fade.
// Node names: "girlBtn", "boyBtn", "enterBtn", "select1", "select2", "note", "nameField" (the
// input, its text in "nameText"), "nameHint", "girlFigure", "boyFigure" (the looping skeleton
// figures).
class FirstLoginScene final : public Scene, public SceneCallbacks {
  public:
    static constexpr std::size_t kMaxNameLength = 12;  // characters

    explicit FirstLoginScene(GameContext& game);
    ~FirstLoginScene() override;

    void onExit() override;

    // The buttons' actions (also reached by touch).
    void onGirlBtn();
    void onBoyBtn();
    void onEnterBtn();
    // The field's "return": a sensitive word empties it; an empty field shows the hint again.
    void onNameReturn();

    [[nodiscard]] const std::string& role() const { return role_; }
    [[nodiscard]] std::string name() const;

    [[nodiscard]] const char* typeName() const override { return "FirstLoginScene"; }

  private:
    void bindFigures();
    void bindNameField();
    void bindButtons();
    bool saveData();
    void nudgeNameField();

    GameContext& game_;
    std::string role_;
    SensitiveWords words_;  // loaded once with the screen
    std::shared_ptr<SkeletonAnimation> girlFigure_, boyFigure_;
    std::shared_ptr<Sprite> hint_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Node> select1_, select2_;
    std::shared_ptr<Sprite> note_;
    TouchListenerPtr enterListener_;
    Vec2 notePos_, noteBoyPos_;  // where the choice marker sits for each partner sex
    std::shared_ptr<Layout> layout_;
};

}  // namespace hl
