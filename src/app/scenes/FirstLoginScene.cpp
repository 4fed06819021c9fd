/*
 * Lets a new player pick a partner and a name, then stores both and moves to the main screen. The
 * constructor binds the layout's nodes and gives them their listeners; from then on the two card
 * buttons set role_, the text field holds the name, and the enter button checks the two together.
 * A refused entry changes nothing in the store and leaves the player here with a visual cue. An
 * accepted one must be saved before the scene changes, and the enter button is switched off in
 * between.
 */
#include "app/scenes/FirstLoginScene.h"

#include <cstdint>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {

namespace {

constexpr const char* kLayout = "csb/loginscene.csb";
constexpr const char* kFigureAnimation = "animation";
constexpr std::uint8_t kHintLowOpacity = 110;

}  // namespace

// Without content tables the list of sensitive words is empty, and the screen still opens.
FirstLoginScene::FirstLoginScene(GameContext& game)
    : game_(game),
      words_(game.content().tables() ? game.content().tables()->sensitiveWords()
                                     : std::vector<std::string>{}) {
    setName("FirstLoginScene");
    // The whole layout is raised by half the screen's extra height.
    layout_ = loadScreenLayout(kLayout);
    // On a screen 100 taller than the base height the layout sits 50 higher, which splits the
    // extra space between top and bottom.
    layout_->setPosition(0, static_cast<float>(game.app().offsetY()) / 2);
    addChild(layout_);
    bindFigures();
    bindNameField();
    bindButtons();
}

FirstLoginScene::~FirstLoginScene() = default;

void FirstLoginScene::bindFigures() {
    // A figure whose files are missing is an empty node (the skeleton player says so).
    girlFigure_ = bindNode<SkeletonAnimation>(*layout_, "girlFigure");
    boyFigure_ = bindNode<SkeletonAnimation>(*layout_, "boyFigure");
    for (auto* figure : {girlFigure_.get(), boyFigure_.get()}) {
        // The second argument makes the animation loop. A figure that did not load is passed over
        // but stays bound, so the card buttons can still show and hide it.
        if (figure->isLoaded()) figure->setAnimation(kFigureAnimation, true);
    }
}

void FirstLoginScene::bindNameField() {
    field_ = bindNode<TextField>(*layout_, "nameField");
    field_->setMaxLength(kMaxNameLength);
    if (Node* text = field_->getChildByName("text")) text->setName("nameText");
    // The listener uses hint_, which is bound just below. That works because it runs on the
    // field's events, after this method has finished.
    field_->addEventListener([this](TextField*, TextField::EventType type) {
        if (type == TextField::EventType::Began) hint_->setVisible(false);
        if (type == TextField::EventType::Return) onNameReturn();
    });
    hint_ = bindNode<Sprite>(*layout_, "nameHint");
    // The hint breathes but never fades out of sight against the light field.
    hint_->runAction(RepeatForever::create(Sequence::create(
        FadeTo::create(0.5, kHintLowOpacity), FadeIn::create(0.5), DelayTime::create(0.3))));
}

void FirstLoginScene::bindButtons() {
    select1_ = bindNode<Sprite>(*layout_, "select1");
    select2_ = bindNode<Sprite>(*layout_, "select2");
    note_ = bindNode<Sprite>(*layout_, "note");
    // The layout places the marker on the girl's card, so its starting position is kept for that
    // choice. The boy's position comes from a separate node that serves as a placeholder.
    notePos_ = note_->getPosition();
    noteBoyPos_ = bindNode<Node>(*layout_, "noteBoy")->getPosition();
    onTapZoom(*bindNode<Sprite>(*layout_, "girlBtn"), 1.05f, [this] { onGirlBtn(); });
    onTapZoom(*bindNode<Sprite>(*layout_, "boyBtn"), 1.05f, [this] { onBoyBtn(); });
    // The listener is kept because a successful enter has to disable it.
    enterListener_ =
        onTapZoom(*bindNode<Sprite>(*layout_, "enterBtn"), 1.05f, [this] { onEnterBtn(); });
}

void FirstLoginScene::nudgeNameField() {
    // A refused name: the field shakes once so the player sees where to look.
    Node* box = layout_->getChildByName("editbox");
    // The box stands for all three nodes here. The hint cannot be asked, as its breathing action
    // never ends.
    if (!box || box->getNumberOfRunningActions() > 0) return;  // still shaking
    for (Node* node : {box, static_cast<Node*>(field_.get()), static_cast<Node*>(hint_.get())}) {
        // The steps -10, +20, -20 and +10 add up to 0, so after 0.3 s each node is back where it
        // began. They are relative moves, which lets the three nodes keep their own positions.
        node->runAction(
            Sequence::create(MoveBy::create(0.05, {-10, 0}), MoveBy::create(0.1, {20, 0}),
                             MoveBy::create(0.1, {-20, 0}), MoveBy::create(0.05, {10, 0})));
    }
}

std::string FirstLoginScene::name() const {
    return field_->getString();
}

// Marks the girl's card and shows her figure. A later tap on the other card undoes all of it, so
// the choice stays open until enter.
void FirstLoginScene::onGirlBtn() {
    note_->setPosition(notePos_);
    note_->setSpriteFrame("#i_note.png");
    note_->setVisible(true);
    girlFigure_->setVisible(true);
    boyFigure_->setVisible(false);
    // The text is more than a label: saveData() builds the sprite sheet's file names from it.
    role_ = "girl";
}

void FirstLoginScene::onBoyBtn() {
    note_->setPosition(noteBoyPos_);
    note_->setSpriteFrame("#i_note_boy.png");  // the tick in the colour of the card it marks
    note_->setVisible(true);
    boyFigure_->setVisible(true);
    girlFigure_->setVisible(false);
    role_ = "boy";
}

void FirstLoginScene::onNameReturn() {
    if (words_.checkName(field_->getString())) {
        logRaw("有敏感字");
        field_->setString("");
    }
    // The field is read again after the check, so the hint comes back both for a name just emptied
    // and for one left blank.
    if (field_->getString().empty()) hint_->setVisible(true);
}

void FirstLoginScene::onEnterBtn() {
    // The name is checked here as well as at "return", since the button can be tapped with text
    // that never went through that event.
    switch (checkEnter(role_, field_->getString(), words_)) {
        case EnterCheck::NoPartnerChosen:
            // Both selection frames pulse once by a tenth of their size.
            for (auto* frame : {select1_.get(), select2_.get()}) {
                // Both scales are absolute, 0.88 and then the frames' resting 0.8, so repeated
                // taps do not make them grow.
                frame->runAction(
                    Sequence::create(ScaleTo::create(0.1, 0.88f), ScaleTo::create(0.1, 0.8f)));
            }
            return;
        case EnterCheck::EmptyName:
            nudgeNameField();
            return;
        case EnterCheck::BadCharacters:
        case EnterCheck::SensitiveName:
            // A name with bad characters or a sensitive word is cleared, so the hint has to be
            // shown again by hand: setting the text here does not go through onNameReturn().
            field_->setString("");
            hint_->setVisible(true);
            nudgeNameField();
            return;
        case EnterCheck::Ok:
            break;
    }
    if (!saveData()) return;  // the store could not write: the player was told, and may retry
    // From here a second tap during the 0.3 s fade cannot save again or ask for the scene twice.
    enterListener_->enabled = false;
    game_.app().dm().PlayVideo(3);
    game_.app().enterScene("MainScene", {}, "fade", 0.3);
}

bool FirstLoginScene::saveData() {
    // The chosen partner's sprites are loaded before the main screen is entered: role "boy" adds
    // img/ui_boy.plist with img/ui_boy.png. Without an engine this step is skipped and the save
    // still runs.
    if (Engine* engine = game_.engine()) {
        engine->spriteFrames().addSpriteFrames("img/ui_" + role_ + ".plist",
                                               "img/ui_" + role_ + ".png");
    }
    if (!saveFirstLogin(game_.save(), game_.app().dm(), game_.analytics(), role_,
                        field_->getString())) {
        return false;
    }
    // Reached only once the first-start values are written; a failed write returns above and
    // leaves this second save undone.
    game_.app().dm().saveData();
    return true;
}

void FirstLoginScene::onExit() {
    // The keyboard is released while the field is still part of a running scene, before the base
    // class takes the scene down.
    field_->detachWithIME();
    Scene::onExit();
}

}  // namespace hl
