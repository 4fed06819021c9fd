/*
 * Builds one contacts row and keeps its liking display current. build() fills in the icon, name
 * and impression, and adds the degree, its touch area and the grey look only when
 * contacts::likingOf() says there is a degree to show. bgType_ holds the row's look, 1 for white
 * and 2 for grey; setGrey() changes it, while setDegree() and onHighlightChanged() decide by it.
 * The help bubble belongs to the main screen's single image slot, so showing it, pressing a row
 * and the end of its animation all go through setImageFrame().
 */
#include "app/items/KeepItem.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/items/RoundPortrait.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/keepitem.csb";
constexpr const char* kToastsLayout = "csb/toasts.csb";  // where the liking help stands
constexpr const char* kHelpLayout = "csb/keephelp.csb";  // the liking help itself
constexpr const char* kDegreeLead = "愉悦度：";
constexpr Color3B kRowWhite{255, 255, 255};
constexpr Color3B kRowPressed{0xEC, 0xEC, 0xEE};
constexpr Color3B kGrey{150, 150, 150};        // the icon in bad mood
constexpr Color3B kGreyRow{0xDA, 0xDA, 0xDE};  // the row in bad mood: grey, the texts still legible
constexpr float kPortrait = 80;
constexpr float kDegreeGap = 18;  // between the name and the degree
constexpr Size kDegreeArea{200, 100};

}  // namespace

KeepItem::KeepItem(GameContext& game, MainScene* main, std::string role, int charId)
    : game_(game), main_(main), role_(std::move(role)), charId_(charId) {
    setContentSize({kWidth, kHeight});
    setTouchEnabled(true);
    setName("keepItem" + std::to_string(charId_));
    build();
}

void KeepItem::build() {
    // The layout lays these frames over the icon, so they have to be registered before it is
    // loaded.
    ensureRoundPortraitFrames();
    auto layout = loadScreenLayout(kLayout);
    bg_ = bindNode<LayerColor>(*layout, "bg");
    icon_ = bindNode<Sprite>(*layout, "icon");
    corners_ = bindNode<Sprite>(*layout, "iconCorners");
    name_ = bindNode<Label>(*layout, "name");
    degree_ = bindNode<Label>(*layout, "degreeText");
    arrow_ = bindNode<Sprite>(*layout, "degreeArrow");
    adoptChildren(*layout, *this);

    const ContentTables* tables = game_.content().tables();
    // The table key is the role followed by the number. Without a matching row the key itself
    // serves as the name and the icon keeps the layout's picture.
    const CharacterRow* row = tables ? tables->character(role_ + std::to_string(charId_)) : nullptr;
    if (row) icon_->setSpriteFrame(row->icon);
    if (float w = icon_->getContentSize().width; w > 0) icon_->setScale(kPortrait / w);
    name_->setString(row ? row->name : role_ + std::to_string(charId_));
    showImpression();

    const contacts::Liking liking = contacts::likingOf(game_.app().dm(), role_, charId_);
    // A character without a degree ends here with degreeArea_ still null; setDegree() makes the
    // same check before it touches the label.
    if (!liking.shown) return;
    // The name must have its text by now, since its width decides where the degree starts: a name
    // at 120 that is 96 wide puts the degree at 234.
    degree_->setPositionX(name_->getPositionX() + name_->getContentSize().width + kDegreeGap);
    const Color3B deep = skinColors(role_).deep;  // the skin's own colour, legible on grey too
    degree_->setTextColor({deep.r, deep.g, deep.b, 255});
    degree_->setVisible(true);
    // The touch area over the degree and its arrow opens the help bubble.
    degreeArea_ = Node::create();
    degreeArea_->setName("degreeArea");
    degreeArea_->setContentSize(kDegreeArea);
    degreeArea_->setAnchorPoint({0, 0.5f});
    degreeArea_->setPosition(degree_->getPositionX(), degree_->getPositionY());
    addChild(degreeArea_, 3);
    onTouchDown(*degreeArea_, [this] { showTxt(true); });
    // The arrow is placed from the degree's position, so this comes after the degree has been
    // moved.
    showLiking(liking);
    if (liking.badMood) setGrey(true);
}

void KeepItem::showImpression() {
    impNums_ = contacts::maxImpression(game_.save(), role_, charId_);
    const SkinColors skin = skinColors(role_);
    if (auto* bar = findByName<LoadingBar>("impBar")) bar->setPercent(static_cast<float>(impNums_));
    auto* text = findByName<Label>("impText");
    auto* mark = findByName("perfectMark");
    // Only exactly 100 swaps the text for the mark; 99 still reads "99%".
    const bool perfect = impNums_ == 100;
    if (text) {
        text->setString(std::to_string(impNums_) + "%");
        text->setTextColor({skin.deep.r, skin.deep.g, skin.deep.b, 255});
        text->setVisible(!perfect);
    }
    if (mark) mark->setVisible(perfect);
}

void KeepItem::showLiking(const contacts::Liking& liking) {
    degree_->setString(kDegreeLead + std::to_string(liking.degree));
    // Recomputed on each change because the text's width varies with the number of digits.
    arrow_->setPositionX(degree_->getPositionX() + degree_->getContentSize().width + 4);
    arrow_->setVisible(liking.arrow);
}

void KeepItem::setDegree() {
    const contacts::Liking liking = contacts::likingOf(game_.app().dm(), role_, charId_);
    if (!liking.shown) return;
    showLiking(liking);
    // Grey is only lifted here, never set; the bgType_ test spares a white row, which may be
    // showing its pressed colour, from being repainted.
    if (liking.degree >= 60 && bgType_ == 2) setGrey(false);
}

void KeepItem::setGrey(bool grey) {
    bgType_ = grey ? 2 : 1;
    bg_->setColor(grey ? kGreyRow : kRowWhite);
    // The corners hide the square icon's edges by matching the row, so both must change together.
    // On the icon itself white means no tint.
    corners_->setColor(grey ? kGreyRow : kRowWhite);
    icon_->setColor(grey ? kGrey : kRowWhite);
}

void KeepItem::onHighlightChanged(bool highlighted) {
    // Without this return, releasing a grey row would paint it white while bgType_ still said 2.
    // It also means that pressing such a row leaves an open bubble up.
    if (bgType_ == 2) return;  // a row in bad mood has no press feedback
    if (highlighted && main_) main_->setImageFrame(nullptr);
    bg_->setColor(highlighted ? kRowPressed : kRowWhite);
    corners_->setColor(highlighted ? kRowPressed : kRowWhite);
}

void KeepItem::showTxt(bool animated) {
    if (!main_) return;
    main_->setImageFrame(nullptr);
    const contacts::Liking liking = contacts::likingOf(game_.app().dm(), role_, charId_);

    auto look = loadScreenLayout(kHelpLayout);
    auto frame = bindNode<ImageView>(*look, "helpBubble");
    auto title = bindNode<Label>(*look, "bubbleTitle");
    auto body = bindNode<Label>(*look, "bubbleBody");
    const float floorY = bindNode<Node>(*look, "bubbleBodyFloor")->getPositionY();
    // The bubble is taken out of its layout so that it can be given to the main screen; the shared
    // pointer keeps it alive in between.
    frame->removeFromParent();
    // The layout is loaded afresh for each bubble, so the number is appended to the original title
    // and does not pile up.
    title->setString(title->getString() + std::to_string(liking.date));
    // The bubble keeps its size unless the text reaches below its floor; then it grows upwards,
    // its texts keeping their distance from the top.
    const float bodyBottom = body->getPositionY() - body->getContentSize().height;
    // With the floor at 40 and the text's bottom at 16, the frame grows by 24 and each child moves
    // up by 24, which brings the bottom back to 40.
    if (const float extra = floorY - bodyBottom; extra > 0) {
        const Size size = frame->getContentSize();
        frame->setContentSize({size.width, size.height + extra});
        for (const auto& child : frame->getChildren())
            child->setPositionY(child->getPositionY() + extra);
    }
    auto places = loadScreenLayout(kToastsLayout);
    // This layout only supplies a position, which is right only after fitting to the main screen's
    // height.
    places->fitToHeight(main_->getContentSize().height);
    frame->setPosition(bindNode<Node>(*places, "keepHelpPlace")->getPosition());
    // The frame owns the action, so a shared pointer in its callback would keep the frame alive
    // through itself. The callback takes `main` instead of `this`, so it does not depend on the
    // row still existing.
    Node* raw = frame.get();
    MainScene* main = main_;
    main_->setImageFrame(frame);
    if (!animated) return;
    raw->setScale(0.5f);
    raw->runAction(Sequence::create(ScaleTo::create(0.1, 1.1f), ScaleTo::create(0.1, 1.0f),
                                    DelayTime::create(3.0), FadeOut::create(0.5),
                                    CallFunc::create([main, raw] {
                                        // After about 3.7 seconds the slot may hold a newer
                                        // bubble; the comparison keeps this one from removing it.
                                        if (main->imageFrame() == raw) main->setImageFrame(nullptr);
                                    })));
}

}  // namespace hl
