#pragma once

#include <memory>
#include <string>

#include "app/rules/FirstLogin.h"
#include "engine/base/Geometry.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class GameContext;
class ImageView;
class Label;
class Layout;
class Sprite;
class TextField;

// The profile and settings panel ("设置"), the main screen's sub-screen opened by its settings
// button. From the layout "csb/settinglayer.csb": the sound switch ("soundBtn", knob
// "soundNode", label "soundTxt"), the name field "nameInput", the portrait "pic" on "faceBtn",
// the partner-sex buttons "boyBtn" (picks girl) and "girlBtn" (picks boy) with the marker "note"
// (at the place "noteBoy" for boy; the knob stands at "soundNodeOff" when the sound is off),
// "saveBtn", the redeem row ("cdkeyField", "cdkeyBtn", caption "cdkeyTitle") and the service
// line "serviceTxt". Only the sound switch and the portrait are saved at once; the name and the
// partner sex wait for the save button, which rebuilds the main screen.
class LoginLayer final : public Node {
  public:
    explicit LoginLayer(GameContext& game);
    ~LoginLayer() override;

    // Opens the portrait chooser over the panel's parent.
    void showFaceSelect();

    // The buttons' actions (also reached by touch).
    void onSoundBtn();
    void onBoyBtn();
    void onGirlBtn();
    void markNote();
    void onSaveBtn();
    void onCdkeyBtn();
    // A field's "return": a sensitive word empties it.
    void onFieldReturn(TextField& field);
    // The chooser's portrait i (1..12) and its close button.
    void chooseFace(int picId);
    void closeFaceSelect();

    [[nodiscard]] const std::string& role() const { return role_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int picId() const { return picId_; }

    [[nodiscard]] const char* typeName() const override { return "LoginLayer"; }

  private:
    void bindSound();
    void bindFields();
    void bindProfile();
    void bindRedeemRow();
    void showSound(bool on);
    void showPortrait();

    GameContext& game_;
    std::string role_, name_;
    int picId_ = 0;
    SensitiveWords words_;
    std::shared_ptr<Layout> layout_;
    Node* soundNode_ = nullptr;
    Label* soundTxt_ = nullptr;
    ImageView* soundBtn_ = nullptr;
    Vec2 knobPos_, notePos_;
    Vec2 knobOffPos_, noteBoyPos_;  // the file's places "soundNodeOff" and "noteBoy"
    Vec2 faceMarkOffset_;           // the check mark's place from its face ("faceMarkOffset")
    TextField* nameInput_ = nullptr;
    TextField* keyInput_ = nullptr;
    Sprite* pic_ = nullptr;
    Node* note_ = nullptr;
    Button* saveBtn_ = nullptr;
    std::shared_ptr<Node> faceSelect_;
    Node* faceMark_ = nullptr;
};

}  // namespace hl
