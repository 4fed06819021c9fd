/*
 * Runs the settings panel: sound, name, portrait, partner sex and a redeem code. Choices of sex
 * and name live in role_ and name_ until the save button stores both and reenters the main scene.
 * Sound is stored at each tap, and the portrait when its chooser closes, so neither waits for that
 * button. The chooser is attached to this layer's parent and not to the layer, and is tracked
 * through faceSelect_ and faceMark_.
 */
#include "app/layers/LoginLayer.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/GameData.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/network/HttpRequest.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/text/UnicodeText.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "engine/widgets/TextField.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr Color3B kPressedTint{220, 220, 220};
constexpr int kFaces = 12;
constexpr int kOverHeaderZ = 40;

// Portrait 3 is "myicon/icon3.png". Id 0 means no portrait, and showPortrait() returns before it
// gets here.
std::string portraitPath(int picId) {
    return "myicon/icon" + std::to_string(picId) + ".png";
}

}  // namespace

// Any saved value other than "boy" counts as "girl", so role_ is one of the two that the sheet
// names below are built from. Without content tables the word list is empty.
LoginLayer::LoginLayer(GameContext& game)
    : game_(game),
      role_(game.save().getRoleSex() == "boy" ? "boy" : "girl"),
      name_(game.save().getRoleName()),
      picId_(static_cast<int>(game.save().getIconId())),
      words_(game.content().tables() ? game.content().tables()->sensitiveWords()
                                     : std::vector<std::string>{}) {
    setName("loginLayer");
    setContentSize({640, 1048});
    layout_ = loadLayout("csb/settinglayer.csb");
    addChild(layout_);
    bindSound();
    bindFields();
    bindProfile();
    bindRedeemRow();
    if (auto* service = layout_->findByName<Label>("serviceTxt")) {
        service->setString("客服电话：" + game.settings().text("service_phone") + " 版本号：" +
                           game.globals().Cur_version);
    }
}

LoginLayer::~LoginLayer() = default;

void LoginLayer::bindSound() {
    soundBtn_ = layout_->findByName<ImageView>("soundBtn");
    soundNode_ = layout_->findByName("soundNode");
    soundTxt_ = layout_->findByName<Label>("soundTxt");
    // The layout has the knob in its "on" place; the "off" place comes from a marker node. Both
    // are read before showSound() moves the knob.
    if (soundNode_) knobPos_ = soundNode_->getPosition();
    knobOffPos_ = bindNode<Node>(*layout_, "soundNodeOff")->getPosition();
    showSound(game_.save().getSoundEnable());
    if (soundBtn_) onTap(*soundBtn_, [this] { onSoundBtn(); });
}

void LoginLayer::showSound(bool on) {
    if (soundNode_) soundNode_->setPosition(on ? knobPos_ : knobOffPos_);
    if (soundTxt_) soundTxt_->setString(on ? "开" : "关");
    if (soundBtn_) soundBtn_->loadTexture(on ? "#bg_switch.png" : "#bg_switch_off.png");
}

void LoginLayer::onSoundBtn() {
    // Toggles the stored value, not what the widgets show, so the two cannot drift apart.
    const bool on = !game_.save().getSoundEnable();
    game_.save().setSoundEnable(on);
    showSound(on);
}

void LoginLayer::bindFields() {
    nameInput_ = layout_->findByName<TextField>("nameInput");
    keyInput_ = layout_->findByName<TextField>("cdkeyField");
    // Both fields share one handler, so a redeem code is checked against the word list just like a
    // name.
    for (TextField* field : {nameInput_, keyInput_}) {
        if (!field) continue;
        field->addEventListener([this](TextField* f, TextField::EventType type) {
            if (type == TextField::EventType::Return) onFieldReturn(*f);
        });
    }
    if (nameInput_) nameInput_->setString(name_);
}

void LoginLayer::onFieldReturn(TextField& field) {
    // True means that a listed word was found. A name field cleared here counts as untouched on
    // saving, and the old name stays.
    if (words_.checkName(field.getString())) {
        logRaw("有敏感字");
        field.setString("");
    }
}

void LoginLayer::bindProfile() {
    pic_ = layout_->findByName<Sprite>("pic");
    showPortrait();
    if (auto* face = layout_->findByName("faceBtn")) onTap(*face, [this] { showFaceSelect(); });
    note_ = layout_->findByName("note");
    noteBoyPos_ = bindNode<Node>(*layout_, "noteBoy")->getPosition();
    if (note_) {
        // The layout's place for the tick is the one for "girl"; it is remembered before the tick
        // moves to the "boy" place.
        notePos_ = note_->getPosition();
        if (role_ == "boy") note_->setPosition(noteBoyPos_);
        markNote();
    }
    if (auto* boy = layout_->findByName("boyBtn")) onTap(*boy, [this] { onBoyBtn(); });
    if (auto* girl = layout_->findByName("girlBtn")) onTap(*girl, [this] { onGirlBtn(); });
    saveBtn_ = layout_->findByName<Button>("saveBtn");
    if (saveBtn_) {
        saveBtn_->setPressedTint(kPressedTint);
        onTap(*saveBtn_, [this] { onSaveBtn(); });
    }
}

void LoginLayer::showPortrait() {
    if (!pic_) return;
    // Hidden rather than left with an old picture when there is no portrait.
    pic_->setVisible(picId_ != 0);
    if (picId_ == 0) return;
    pic_->setSpriteFrame(portraitPath(picId_));
    pic_->setScale(1.35f);
}

// The buttons' names are swapped against what they pick, as the panel has always had them.
void LoginLayer::onBoyBtn() {
    // Place and role have to change together: notePos_ goes with "girl" and noteBoyPos_ with
    // "boy", as in bindProfile(). Nothing is stored until the save button.
    if (note_) note_->setPosition(notePos_);
    role_ = "girl";
    markNote();
}

void LoginLayer::onGirlBtn() {
    if (note_) note_->setPosition(noteBoyPos_);
    role_ = "boy";
    markNote();
}

// The tick in the colour of the card it marks.
void LoginLayer::markNote() {
    if (auto* tick = dynamic_cast<Sprite*>(note_))
        tick->setSpriteFrame(role_ == "boy" ? "#i_note_boy.png" : "#i_note.png");
}

void LoginLayer::onSaveBtn() {
    // A typed name is checked here too (not only on return): a listed word, a control
    // character or broken text keeps the saved name.
    if (nameInput_ && !nameInput_->getString().empty()) {
        const std::string typed = nameInput_->getString();
        // The encoding is checked first, so the other two checks see only well-formed text. A
        // rejected name is replaced in the field by the kept one, and the save goes on.
        if (isValidUtf8(typed) && !hasControlCharacters(typed) && !words_.checkName(typed)) {
            name_ = typed;
        } else {
            nameInput_->setString(name_);
        }
    }
    if (Engine* engine = game_.engine()) {
        // Both sheets are dropped and only the chosen one is loaded, before the main scene is
        // entered, so that the new scene is built with the frames of the chosen role.
        engine->spriteFrames().removeSpriteFrames("img/ui_boy.plist");
        engine->spriteFrames().removeSpriteFrames("img/ui_girl.plist");
        engine->spriteFrames().addSpriteFrames("img/ui_" + role_ + ".plist",
                                               "img/ui_" + role_ + ".png");
    }
    // Keeps a second tap during the 0.3 s fade from saving and changing scene again.
    if (saveBtn_) saveBtn_->setEnabled(false);
    {
        // The inner block ends the transaction before enterScene(), so the main scene starts after
        // both values have been handed over.
        SaveStore::Transaction action(game_.save());  // the partner sex and the name together
        game_.save().setRoleSex(role_);
        game_.save().setRoleName(name_);
    }
    game_.app().enterScene("MainScene", {}, "fade", 0.3);
}

void LoginLayer::bindRedeemRow() {
    const GameData& data = game_.app().dm().data();
    // Both switches have to be on. Otherwise every part of the row is hidden and the button gets
    // no handler.
    const bool shown = data.switchOn("sp_switch") && data.switchOn("cdkey");
    auto* button = layout_->findByName<Button>("cdkeyBtn");
    for (const char* name : {"cdkeyBtn", "cdkeyField", "cdkeyTitle", "cdkeyFieldBg", "cdkeyCard"}) {
        if (Node* node = layout_->findByName(name)) node->setVisible(shown);
    }
    if (!shown || !button) return;
    button->setPressedTint(kPressedTint);
    onTap(*button, [this] { onCdkeyBtn(); });
}

void LoginLayer::onCdkeyBtn() {
    // Sent as typed, also when empty: the server's refusal answers it.
    const std::string code = keyInput_ ? keyInput_->getString() : "";
    game_.httpRequest().sendMessage(HttpRequest::MSG_CDKEY, {{"cdkey", code}});
}

void LoginLayer::showFaceSelect() {
    // One chooser at a time, and none while this layer has no parent, since the panel is added
    // there.
    if (faceSelect_ || !getParent()) return;
    // The veil is a child of its own: a layer's opacity would carry over to the chooser.
    auto panel = Node::create();
    panel->setName("faceSelect");
    auto veil = LayerColor::create({0, 0, 0, 180});
    panel->setContentSize(veil->getContentSize());
    panel->addChild(veil);
    // Without this, taps beside the faces would reach the settings below.
    blockTouches(*panel);
    auto layout = loadLayout("csb/faceselect.csb");
    // Half of the extra height keeps the chooser centred on taller screens.
    layout->setPosition(0, static_cast<float>(game_.app().offsetY() / 2));
    panel->addChild(layout);
    faceMark_ = layout->findByName("faceMark");
    faceMarkOffset_ = bindNode<Node>(*layout, "faceMarkOffset")->getPosition();
    // Faces the layout lacks are skipped. The number is captured by value, so each face picks its
    // own.
    for (int i = 1; i <= kFaces; ++i) {
        if (Node* face = layout->findByName("face" + std::to_string(i)))
            onTap(*face, [this, i] { chooseFace(i); });
    }
    if (Node* close = layout->findByName("closeBtn")) onTap(*close, [this] { closeFaceSelect(); });
    // Set before chooseFace() below, which places the mark only when a panel is known.
    faceSelect_ = panel;
    // Above the panel and the main screen's header alike.
    getParent()->addChild(panel, std::max(getLocalZOrder() + 1, kOverHeaderZ));
    // Marks the current portrait on opening. The panel's order is at least 40: a layer at 0 gives
    // 40, one at 50 gives 51.
    chooseFace(picId_);
}

// Changes picId_ and the mark only; the portrait and the save follow on closing. An id without a
// face, 0 included, hides the mark.
void LoginLayer::chooseFace(int picId) {
    picId_ = picId;
    if (!faceMark_ || !faceSelect_) return;
    Node* face = picId == 0 ? nullptr : faceSelect_->findByName("face" + std::to_string(picId));
    faceMark_->setVisible(face != nullptr);
    if (face) faceMark_->setPosition(face->getPosition() + faceMarkOffset_);
}

void LoginLayer::closeFaceSelect() {
    if (!faceSelect_) return;
    faceSelect_->removeFromParent();
    faceSelect_.reset();
    // It points into the removed panel, so it must not outlast it.
    faceMark_ = nullptr;
    // With nothing chosen, the portrait and the saved id are left as they were.
    if (picId_ == 0) return;
    showPortrait();
    game_.save().setIconId(picId_);
}

}  // namespace hl
