#include "app/scenes/FirstLoginScene.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/app/Engine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {

namespace {

constexpr const char* kFigureAnimation = "animation";

// A looping first-login figure; a figure whose files are missing is an empty node (the
// skeleton player says so on the console).
std::shared_ptr<SkeletonAnimation> makeFigure(const std::string& folder, const std::string& name,
                                              Vec2 pos, float scale) {
    auto figure = SkeletonAnimation::createWithJsonFile(folder + "/skeleton.json",
                                                        folder + "/skeleton.atlas");
    figure->setName(name);
    figure->setPosition(pos);
    figure->setScale(scale);
    if (figure->isLoaded()) figure->setAnimation(kFigureAnimation, true);
    return figure;
}

}  // namespace

FirstLoginScene::FirstLoginScene(GameContext& game)
    : game_(game),
      words_(game.content().tables() ? game.content().tables()->sensitiveWords()
                                     : std::vector<std::string>{}) {
    setName("FirstLoginScene");
    const float offsetY = static_cast<float>(game.app().offsetY());
    const float midY = getContentSize().height / 2;
    addSprite(*this, "ui/bg_login.png", {320, midY}, "background", -10);
    buildFigures(offsetY / 2);
    buildNameField(offsetY / 2);
    buildButtons(offsetY / 2);
}

FirstLoginScene::~FirstLoginScene() = default;

void FirstLoginScene::buildFigures(float raise) {
    girlFigure_ = makeFigure("Ani/girlAni", "girlFigure", {320, 480 + raise}, 0.9f);
    addChild(girlFigure_, 1);
    boyFigure_ = makeFigure("Ani/boyAni", "boyFigure", {320, 480 + raise}, 0.8f);
    boyFigure_->setVisible(false);
    addChild(boyFigure_, 1);
}

void FirstLoginScene::buildNameField(float raise) {
    addSprite(*this, "#editbox.png", {325, 450 + raise}, "editbox", 2);
    field_ = TextField::create("", 20, {400, 50});
    field_->setName("nameField");
    field_->setAnchorPoint({0.5f, 0.5f});
    field_->setPosition(330, 450 + raise);
    field_->setBackgroundImage("#btn_while.png");
    field_->setTextColor({46, 46, 46, 250});
    field_->setMaxLength(kMaxNameLength);
    if (Node* text = field_->getChildByName("text")) text->setName("nameText");
    field_->addEventListener([this](TextField*, TextField::EventType type) {
        if (type == TextField::EventType::Began) hint_->setVisible(false);
        if (type == TextField::EventType::Return) onNameReturn();
    });
    addChild(field_, 3);
    hint_ = addSprite(*this, "#edit_txt.png", {320, 450 + raise}, "nameHint", 4);
    hint_->runAction(RepeatForever::create(
        Sequence::create(FadeOut::create(0.5), FadeIn::create(0.5), DelayTime::create(0.3))));
}

void FirstLoginScene::buildButtons(float raise) {
    auto layout = Node::create();
    layout->setName("loginscene");
    layout->setPosition(0, raise);
    addChild(layout, 5);
    auto girl = addSprite(*layout, "#btn_girl.png", {212, 272}, "girlBtn");
    auto boy = addSprite(*layout, "#btn_boy.png", {428, 272}, "boyBtn");
    select1_ = addSprite(*layout, "#i_select_frame.png", {212, 272}, "select1", -1);
    select2_ = addSprite(*layout, "#i_select_frame.png", {428, 272}, "select2", -1);
    for (Node* node :
         std::initializer_list<Node*>{girl.get(), boy.get(), select1_.get(), select2_.get()})
        node->setScale(0.8f);
    notePos_ = {290, 360};
    note_ = addSprite(*layout, "#i_note.png", notePos_, "note", 1);
    note_->setVisible(false);
    auto enter = addSprite(*layout, "#btn_enter.png", {320, 80}, "enterBtn");
    onTapZoom(*girl, 1.05f, [this] { onGirlBtn(); });
    onTapZoom(*boy, 1.05f, [this] { onBoyBtn(); });
    enterListener_ = onTapZoom(*enter, 1.05f, [this] { onEnterBtn(); });
}

std::string FirstLoginScene::name() const {
    return field_->getString();
}

void FirstLoginScene::onGirlBtn() {
    note_->setPosition(notePos_);
    note_->setVisible(true);
    girlFigure_->setVisible(true);
    boyFigure_->setVisible(false);
    role_ = "girl";
}

void FirstLoginScene::onBoyBtn() {
    note_->setPosition(notePos_.x + 216, notePos_.y);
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
    if (field_->getString().empty()) hint_->setVisible(true);
}

void FirstLoginScene::onEnterBtn() {
    switch (checkEnter(role_, field_->getString(), words_)) {
        case EnterCheck::NoPartnerChosen:
            // Both selection frames pulse once by a tenth of their size.
            for (auto* frame : {select1_.get(), select2_.get()}) {
                frame->runAction(
                    Sequence::create(ScaleTo::create(0.1, 0.88f), ScaleTo::create(0.1, 0.8f)));
            }
            return;
        case EnterCheck::EmptyName:
            return;
        case EnterCheck::SensitiveName:
            field_->setString("");
            hint_->setVisible(true);
            return;
        case EnterCheck::Ok:
            break;
    }
    enterListener_->enabled = false;
    saveData();
    game_.app().dm().PlayVideo(3);
    game_.app().enterScene("MainScene", {}, "fade", 0.3);
}

void FirstLoginScene::saveData() {
    if (Engine* engine = Engine::current()) {
        engine->spriteFrames().addSpriteFrames("img/ui_" + role_ + ".plist",
                                               "img/ui_" + role_ + ".png");
    }
    saveFirstLogin(game_.save(), game_.app().dm(), game_.analytics(), role_, field_->getString());
    game_.app().dm().saveData();
}

void FirstLoginScene::onExit() {
    field_->detachWithIME();
    Scene::onExit();
}

}  // namespace hl
