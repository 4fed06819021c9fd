/*
 * Fills a character's card from the content tables and connects its buttons to the cards and
 * scenes they open. The save decides what is offered: the maximum impression hides the action
 * button, the talk list chooses between continuing and a new date, and the keep list opens the
 * personal space. Cards opened from here are given the host, not this layer, while the toast is
 * the layer's own child. Leaving for the conversation is guarded by used_, so it happens once.
 */
#include "app/layers/DetailLayer.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/items/RoundPortrait.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/RoleIntro.h"
#include "app/rules/Contacts.h"
#include "app/rules/Discovery.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/detail.csb";
constexpr const char* kChat = "发消息";
constexpr const char* kNotYet = "攻略后才能看哦！";
constexpr Color3B kPressedTint{200, 200, 200};

}  // namespace

// The game and the host are kept as references and must outlive the card. The role is read once
// here and used for each later lookup.
DetailLayer::DetailLayer(GameContext& game, Node& host, int chatId, int flag)
    : game_(game), host_(host), chatId_(chatId), flag_(flag), role_(game.save().getRoleSex()) {
    setName("detailLayer");
    setContentSize({640, 1136});
    ensureRoundPortraitFrames();
    layout_ = loadScreenLayout(kLayout);
    // Taller screens: the card keeps its place under the header.
    layout_->setPosition(0, static_cast<float>(game_.app().offsetY()));
    addChild(layout_);
    fill();
    bindAction();
}

void DetailLayer::fill() {
    const ContentTables* tables = game_.content().tables();
    // The table key is the role followed by the number, such as "girl3". Without a row the texts
    // and pictures are empty and the name shows that key.
    const CharacterRow* row = tables ? tables->character(role_ + std::to_string(chatId_)) : nullptr;
    // A bare pointer is enough, because layout_ keeps the button alive as long as the card.
    pic_ = bindNode<Button>(*layout_, "picBtn").get();
    pic_->loadTextures(row ? row->icon : "", row ? row->icon : "");  // at the file's size
    onTap(*pic_, [this] { openIntro(); });
    bindNode<Label>(*layout_, "nameText")
        ->setString(row ? row->name : role_ + std::to_string(chatId_));
    bindNode<Label>(*layout_, "jobText")->setString(row ? row->job : "");
    bindNode<Label>(*layout_, "signText")->setString(row ? row->sign : "");
    auto space = bindNode<Button>(*layout_, "spaceBtn");
    space->loadTextures(row ? row->icon2 : "", row ? row->icon2 : "");
    onTap(*space, [this] { openSpace(); });
    // The whole row opens the space as well.
    if (auto* spaceRow = layout_->findByName("spaceRow")) onTap(*spaceRow, [this] { openSpace(); });
}

void DetailLayer::bindAction() {
    action_ = bindNode<Button>(*layout_, "actionBtn").get();
    // At 100 the button is hidden and the method ends before any handler is attached.
    if (game_.save().getMaxImpression(role_, chatId_) == 100) {
        action_->setVisible(false);
        return;
    }
    // Decided once and captured by the tap handler, so the tap does what the button's text
    // promised even if the talk list changes meanwhile. When false, the button keeps the text from
    // the layout.
    const bool chat = flag_ == 0 || isExistTalkList(chatId_);
    if (chat) action_->setTitleText(kChat);
    // Tinted while held.
    onPress(*action_, {.down = [this] { action_->setColor(kPressedTint); },
                       .tap =
                           [this, chat] {
                               action_->setColor({255, 255, 255});
                               onAction(chat);
                           },
                       .cancelled =
                           [this] {
                               // A touch that is cancelled doesn't reach the tap handler, so the
                               // tint has to be taken off here too.
                               action_->setColor({255, 255, 255});
                           },
                       .enabled = {}});
}

void DetailLayer::onAction(bool chat) {
    // The scene slides in over 0.2 s, during which the card can still be touched; the flag stops a
    // second tap from starting the date again.
    if (used_) return;
    used_ = true;
    action_->setEnabled(false);
    bool instant = true;
    if (chat) {
        // For a running conversation the value passed on is true if the character is in the keep
        // list or is number 1; the new-date branch leaves it true.
        instant = isExistKeepList(chatId_) || chatId_ == 1;
    } else {
        contacts::redate(game_.save(), game_.analytics(), role_, chatId_);
    }
    if (!game_.app().enterScene("GameScene", {chatId_, instant}, "slideInR", 0.2)) {
        used_ = false;  // not there yet: the card stays usable
        action_->setEnabled(true);
    }
}

void DetailLayer::openIntro() {
    RoleIntro::open(game_, host_, chatId_, nullptr, discovery::CardMode::View);
}

void DetailLayer::openSpace() {
    // The list is read from the save at each tap, so a character added while the card is open is
    // let through.
    if (!isExistKeepList(chatId_)) {
        showBox(kNotYet);
        return;
    }
    FriendInfo::open(game_, host_, role_, chatId_);
}

Node* DetailLayer::picBtn() const {
    return pic_;
}

bool DetailLayer::isExistTalkList(int n) const {
    return contacts::inList(game_.save().getTalkList(role_), n);
}

bool DetailLayer::isExistKeepList(int n) const {
    return contacts::inList(game_.save().getKeepList(role_), n);
}

void DetailLayer::showBox(const std::string& text) {
    // A new message replaces the one on show, so repeated taps don't stack toasts.
    if (auto* old = getChildByName("detailToast")) old->removeFromParent();
    auto frame = ImageView::create("#i_frame2.png");
    frame->setName("detailToast");
    frame->setScale9Enabled(true);
    auto label = Label::create(text, 24);
    label->setTextColor({255, 255, 255, 255});
    const Size room = label->getContentSize();
    // The text gets a margin within a minimum size: 300 x 30 gives 360 x 90, because 30 + 40 is
    // below 90.
    frame->setContentSize({std::max(240.f, room.width + 60), std::max(90.f, room.height + 40)});
    label->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(label);
    // Its place in the card's file, which sits as high as the screen is taller.
    const Vec2 place = bindNode<Node>(*layout_, "detailToastPlace")->getPosition();
    // The toast is a child of the card, not of the layout, so the layout's offset is added: a
    // place at y 500 with an offset of 100 becomes 600.
    frame->setPosition(layout_->getPositionX() + place.x, layout_->getPositionY() + place.y);
    frame->setScale(0.5f);
    addChild(frame, 50);
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f),
                                      DelayTime::create(0.8), RemoveSelf::create()));
}

}  // namespace hl
