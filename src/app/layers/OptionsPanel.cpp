/*
 * Builds a sliding panel out of a layout's nodes, passes touches on to callbacks supplied by the
 * caller, and lets the caller change what is shown. create() measures the layout, moves its nodes
 * into the panel, then binds the controls, the reply buttons and the cover; the remaining methods
 * work on the pointers those steps set. The cover's visibility is also state: the reply buttons
 * react only while it is hidden. Opening and closing move the panel between two fixed heights
 * taken from the layout.
 */
#include "app/layers/OptionsPanel.h"

#include <algorithm>

#include "app/items/RichLabel.h"
#include "app/layers/GameEffects.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/chooseui.csb";
constexpr double kSlideSeconds = 0.1;
const Color4B kOptionText = palette("bodyText");
constexpr float kTextWidth = 480;
constexpr float kCoverFigureDrop = 80;
constexpr float kOptionPadding = 8;  // kept clear inside a reply button, top and bottom
constexpr float kTipInset = 40;      // the tip's centre from the button's right edge

}  // namespace

std::shared_ptr<OptionsPanel> OptionsPanel::create(Actions actions, bool instantByVideo,
                                                   bool removeByVideo, const std::string& role) {
    auto panel = std::make_shared<OptionsPanel>();
    panel->role_ = role;
    auto layout = loadScreenLayout(kLayout);
    panel->setName(layout->getName());
    panel->setContentSize(layout->getContentSize());
    panel->setPosition(layout->getPosition());
    // The layout's own y is the closed position and the body's height the way up: closed at y =
    // -400 with a body 400 high, the panel opens to y = 0. Both are read from the layout while it
    // still holds its nodes.
    panel->closedY_ = layout->getPositionY();
    panel->slide_ = bindNode<Node>(*layout, "panelBody")->getContentSize().height;
    panel->bar_ = bindNode<Node>(*layout, "chooseBar")->getContentSize().height;
    adoptChildren(*layout, *panel);
    // The binding steps look nodes up in the panel itself, so they have to follow the adoption of
    // the children.
    panel->bindControls(actions);
    panel->bindOptionButtons(actions);
    panel->buildCover();
    // The frames are swapped last because bindControls() sets the two sprites used here.
    if (instantByVideo) panel->secondBack_->setSpriteFrame("#i_second_back_2.png");
    if (removeByVideo) panel->removeMarker_->setSpriteFrame("#i_remove_bad_2.png");
    return panel;
}

void OptionsPanel::bindControls(const Actions& actions) {
    // The callbacks are copied into the handlers, so the Actions struct need not outlive create().
    onPress(*bindNode<Node>(*this, "chooseBar"),
            {.down = {}, .tap = actions.chooseBar, .cancelled = {}, .enabled = actions.barEnabled});
    removeMarker_ = bindNode<Sprite>(*this, "removeMarker");
    arrow_ = bindNode<Sprite>(*this, "arrowBtn");
    onPress(*arrow_,
            {.down = {}, .tap = actions.arrow, .cancelled = {}, .enabled = actions.barEnabled});
    // Help answers at touch-down and has no enabled test, unlike the bar and the arrow, which
    // share `barEnabled`.
    onTouchDown(*bindNode<Node>(*this, "helpBtn"), actions.help);
    secondBack_ = bindNode<Sprite>(*this, "secondBackBtn");
    onPress(*secondBack_, {.down = {},
                           .tap = actions.secondBack,
                           .cancelled = {},
                           .enabled = actions.secondBackEnabled});
}

void OptionsPanel::bindOptionButtons(const Actions& actions) {
    for (int k = 0; k < 3; ++k) {
        auto b = bindNode<Sprite>(*this, "optionBtn" + std::to_string(k + 1));
        const int which = k + 1;
        // The handlers capture a plain pointer, because a shared one held by the button's own
        // handler would be an ownership cycle. buttons_ keeps the button alive.
        Sprite* raw = b.get();
        auto option = actions.option;
        onPress(*b, {.down = [raw] { raw->setSpriteFrame("#btn_option_press.png"); },
                     .tap =
                         [raw, which, option] {
                             // The normal frame comes back before the callback runs, so whatever
                             // the screen does with the button there starts from its unpressed
                             // look.
                             raw->setSpriteFrame("#btn_option.png");
                             if (option) option(which);
                         },
                     .cancelled = [raw] { raw->setSpriteFrame("#btn_option.png"); },
                     .enabled = [this] { return !coverShown(); }});
        buttons_[static_cast<std::size_t>(k)] = b;
    }
}

// The cover is an animation the layout cannot hold: it takes the place of "coverArea".
void OptionsPanel::buildCover() {
    // Place, size, anchor and depth are all copied from the marker node, so moving "coverArea" in
    // the layout moves the cover too. role_ must be set before this, since it picks the figure.
    auto area = bindNode<Node>(*this, "coverArea");
    cover_ = AnimationNode::create(coverFigure(role_));
    cover_->setName("cover");
    cover_->setPosition(area->getPosition());
    cover_->setContentSize(area->getContentSize());
    cover_->setAnchorPoint(area->getAnchorPoint());
    // Its hips go below the panel's edge and its head stays under the bar, so no cut edge or
    // stray hair shows with the panel open or closed.
    cover_->setFigureDrop(kCoverFigureDrop);
    cover_->play("a2", true);
    // The cover takes every touch on the options it hides.
    blockTouches(*cover_);
    addChild(cover_, area->getLocalZOrder());
}

Sprite& OptionsPanel::button(int n) const {
    // Numbers run from 1 to 3 and are clamped, so 0 gives the first button and 7 the third, and
    // the index stays within the array. Texts and tips with a number out of range therefore land
    // on the nearest button, while showButton() tests the range first and ignores them.
    return *buttons_[static_cast<std::size_t>(std::clamp(n, 1, 3) - 1)];
}

void OptionsPanel::slideOpen() {
    // A slide still under way is stopped first, or two moves would set the position at once. The
    // target is absolute, so an interrupted or repeated call still ends at the right height.
    stopAllActions();
    runAction(MoveTo::create(kSlideSeconds, {0, closedY_ + slide_}));
    arrow_->setRotation(90);
}

void OptionsPanel::slideClosed() {
    // The way back leads to closedY_ rather than down by slide_, so closing a panel that is
    // already closed does not sink it further.
    stopAllActions();
    runAction(MoveTo::create(kSlideSeconds, {0, closedY_}));
    arrow_->setRotation(-90);
}

float OptionsPanel::slideDistance() const {
    return slide_;
}

float OptionsPanel::barHeight() const {
    return bar_;
}

void OptionsPanel::showButtons(bool shown) {
    for (auto& b : buttons_)
        b->setVisible(shown);
}

void OptionsPanel::showButton(int n, bool shown) {
    if (n >= 1 && n <= 3) button(n).setVisible(shown);
}

void OptionsPanel::clearTexts() {
    // Removals inside a touch handler apply at the end of the frame: collect first.
    for (auto& b : buttons_) {
        // Children are picked by name, so anything else attached to the button stays. The list
        // also keeps the removal out of the loop over the children.
        std::vector<Node*> attached;
        for (const auto& child : b->getChildren()) {
            if (child->getName() == "optionText" || child->getName() == "tip") {
                attached.push_back(child.get());
            }
        }
        // A removed node may stay attached until the frame ends. Without its name it can't be
        // mistaken for the new text or tip added to the same button in that frame.
        for (Node* n : attached)
            n->setName("");
        for (Node* n : attached)
            b->removeChild(n);
    }
}

// Adds a label without removing an earlier one, so clearTexts() has to come first when a button
// gets a new text.
void OptionsPanel::setOptionText(int n, const std::string& text) {
    Sprite& b = button(n);
    auto label =
        RichLabel::create(text, kTextWidth, {kOptionText.r, kOptionText.g, kOptionText.b}, 26);
    label->setName("optionText");
    label->setAnchorPoint({0.5f, 1});
    // Centred on its measured height, so a wrapped reply stays inside its button; a text taller
    // than the button's inside shrinks to fit rather than spill over the next one.
    const Size size = b.getContentSize();
    // At least one line's height is counted, even if the label measures less. In a button 100 high
    // the room is 84: a text 112 high gets scale 0.75 and its top at 50 + 42 = 92, which leaves 8
    // free above and below. The anchor is the top centre, hence the added half height.
    const float textHeight = std::max(label->getContentSize().height, label->lineHeight());
    const float room = size.height - 2 * kOptionPadding;
    const float scale = textHeight > room && room > 0 ? room / textHeight : 1.f;
    label->setScale(scale);
    label->setPosition(size.width / 2, size.height / 2 + textHeight * scale / 2);
    b.addChild(label);
}

// Like the text, the tip is added on top of what is there and goes away with clearTexts(). Only
// the great tip depends on the cast.
void OptionsPanel::placeTip(int n, bool great) {
    Sprite& b = button(n);
    auto tip = Sprite::create(great ? skinPicture("ui/great.png", role_) : "ui/bad.png");
    tip->setName("tip");
    tip->setScale(great ? 0.25f : 0.3f);
    tip->setOpacity(220);
    tip->setPosition(b.getContentSize().width - kTipInset, b.getContentSize().height / 2);
    b.addChild(tip);
}

void OptionsPanel::showRemoveMarker(bool shown) {
    removeMarker_->setVisible(shown);
}

void OptionsPanel::showSecondBack(bool shown) {
    secondBack_->setVisible(shown);
}

void OptionsPanel::showCover(const std::string& skin, bool fade) {
    cover_->setSkin(skin);
    cover_->setVisible(true);
    // A fade still running would go on changing the opacity set below. The branch without a fade
    // sets 255 because a stopped fade can leave the cover half transparent.
    cover_->stopAllActions();
    if (fade) {
        cover_->setOpacity(0);
        cover_->runAction(FadeIn::create(0.3));
    } else {
        cover_->setOpacity(255);
    }
}

void OptionsPanel::hideCover() {
    // The skin is left as it is, which lets keepCover() show the same cover again.
    cover_->stopAllActions();
    cover_->setVisible(false);
}

void OptionsPanel::keepCover() {
    cover_->setVisible(true);
}

bool OptionsPanel::coverShown() const {
    return cover_->isVisible();
}

const std::string& OptionsPanel::coverSkin() const {
    // The result is a reference, so the empty string has to outlive the call; a local one would
    // dangle.
    static const std::string none;
    return cover_->isVisible() ? cover_->skin() : none;
}

}  // namespace hl
