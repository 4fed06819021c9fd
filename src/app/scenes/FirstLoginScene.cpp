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
#include "engine/base/Utf8.h"
#include "platform/log/Log.h"

namespace hl {

// The single-line name input: a touch gives it the keyboard focus (the window's IME follows),
// typed text is appended up to the length limit, backspace removes the last character and the
// return key reports "return". The text shows with the IME's composition after it.
class NameField final : public Node, public TextInputClient {
  public:
    NameField(std::size_t maxLength, std::function<void()> began, std::function<void()> returned)
        : maxLength_(maxLength), began_(std::move(began)), returned_(std::move(returned)) {
        setName("nameField");
        setContentSize({400, 50});
        setAnchorPoint({0.5f, 0.5f});
        addSprite(*this, "#btn_while.png", {200, 25}, "fieldBg");
        label_ = addLabel(*this, "", 20, {46, 46, 46, 250}, {200, 25}, {0.5f, 0.5f}, "nameText");
        makePressable(*this, {[this] { focus(); }, nullptr, nullptr});
    }
    ~NameField() override { releaseFocus(); }

    void focus() {
        if (Director* d = director()) d->setTextFocus(this);
        if (began_) began_();
    }
    void releaseFocus() {
        Director* d = director();
        if (d && d->textFocus() == this) d->setTextFocus(nullptr);
    }
    void onExit() override {
        releaseFocus();
        Node::onExit();
    }

    [[nodiscard]] const std::string& value() const { return text_; }
    void setValue(const std::string& text) {
        text_ = text;
        composing_.clear();
        refresh();
    }

    void insertText(const std::string& utf8) override {
        for (char32_t cp : utf8ToUtf32(utf8)) {
            if (utf8Length(text_) >= maxLength_) break;
            if (cp == U'\n' || cp == U'\r') continue;
            appendUtf8(text_, cp);
        }
        composing_.clear();
        refresh();
    }
    void setComposition(const std::string& utf8, int) override {
        composing_ = utf8;
        refresh();
    }
    void deleteBackward() override {
        utf8PopBack(text_);
        refresh();
    }
    void submit() override {
        if (returned_) returned_();
    }

    [[nodiscard]] std::string text() const override { return text_; }
    [[nodiscard]] const char* typeName() const override { return "TextField"; }

  private:
    void refresh() { label_->setString(text_ + composing_); }

    std::size_t maxLength_;
    std::function<void()> began_, returned_;
    std::shared_ptr<Label> label_;
    std::string text_, composing_;
};

FirstLoginScene::FirstLoginScene(GameContext& game) : game_(game) {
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
    // The looping figures are skeleton animations ("Ani/girlAni", "Ani/boyAni"); their nodes keep
    // the place, the scale and the visibility rules.
    girlFigure_ = Node::create();
    girlFigure_->setName("girlFigure");
    girlFigure_->setPosition(320, 480 + raise);
    girlFigure_->setScale(0.9f);
    addChild(girlFigure_, 1);
    boyFigure_ = Node::create();
    boyFigure_->setName("boyFigure");
    boyFigure_->setPosition(320, 480 + raise);
    boyFigure_->setScale(0.8f);
    boyFigure_->setVisible(false);
    addChild(boyFigure_, 1);
}

void FirstLoginScene::buildNameField(float raise) {
    addSprite(*this, "#editbox.png", {325, 450 + raise}, "editbox", 2);
    field_ = std::make_shared<NameField>(
        kMaxNameLength, [this] { hint_->setVisible(false); }, [this] { onNameReturn(); });
    field_->setPosition(330, 450 + raise);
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
    makeZoomButton(*girl, 1.05f, [this] { onGirlBtn(); });
    makeZoomButton(*boy, 1.05f, [this] { onBoyBtn(); });
    enterListener_ = makeZoomButton(*enter, 1.05f, [this] { onEnterBtn(); });
}

std::string FirstLoginScene::name() const {
    return field_->value();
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
    SensitiveWords words(game_.content().tables() ? game_.content().tables()->sensitiveWords()
                                                  : std::vector<std::string>{});
    if (words.checkName(field_->value())) {
        logRaw("有敏感字");
        field_->setValue("");
    }
    if (field_->value().empty()) hint_->setVisible(true);
}

void FirstLoginScene::onEnterBtn() {
    SensitiveWords words(game_.content().tables() ? game_.content().tables()->sensitiveWords()
                                                  : std::vector<std::string>{});
    switch (checkEnter(role_, field_->value(), words)) {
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
            field_->setValue("");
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
    saveFirstLogin(game_.save(), game_.app().dm(), game_.analytics(), role_, field_->value());
    game_.app().dm().saveData();
}

void FirstLoginScene::onExit() {
    field_->releaseFocus();
    Scene::onExit();
}

}  // namespace hl
