/*
 * Builds one list row from a character's saved process and time lists, and can later turn it into
 * a failed row with a countdown. The constructor calls build, which takes the layout's nodes over,
 * fills them from the content tables and the save, and keeps pointers to those that change
 * afterwards. setFailMark then swaps the preview and time for the failure text and, while time is
 * left, schedules countdownStep each second. showCountdown sets ltimes_ to 0 when the wait is
 * over, which is the signal for the timer to stop.
 */
#include "app/items/TalkItem.h"

#include "app/GameContext.h"
#include "app/items/ContentTables.h"
#include "app/items/RichLabel.h"
#include "app/items/RoundPortrait.h"
#include "app/rules/MessageList.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/ui/Shapes.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

const Color4B kRowWhite = palette("white");
const Color4B kRowPressed = palette("rowPressed");
const Color4B kRowFailed = palette("rowFailed");
constexpr const char* kLayout = "csb/talkitem.csb";
constexpr float kPortrait = 80;  // the portrait's width, whatever its picture's size
constexpr float kNameGap = 12;   // between the name and the sex mark
constexpr float kAgeGap = 6;     // between the sex mark and the age

// The radius 9 is half of 18, so the rounded square comes out as a full circle.
Image unreadDot() {
    return roundedRectImage(18, 18, 9, {0xFF, 0x3B, 0x30, 255});
}

}  // namespace

TalkItem::TalkItem(GameContext& game, std::string role, int charId)
    : game_(game), role_(std::move(role)), charId_(charId) {
    setContentSize({kWidth, kHeight});
    setTouchEnabled(true);
    setName("talkItem" + std::to_string(charId_));
    build(game);
}

std::shared_ptr<TalkItem> TalkItem::create(GameContext& game, const std::string& role, int charId) {
    return std::make_shared<TalkItem>(game, role, charId);
}

void TalkItem::build(GameContext& game) {
    const std::string n = std::to_string(charId_);
    const std::string key = role_ + n;
    const SaveStore& save = game.save();
    auto [process, times] = save.getProcessByNPC(role_, charId_);
    auto nodes = hash_list::split(process);
    auto clocks = hash_list::split(times);
    // The unread state is taken once, from the process list as it stood when the row was built;
    // the dot's visibility below follows it.
    isNew_ = message_list::isUnread(process);

    // The layout's nodes become the row's own (the list scrolls and clips the row itself).
    ensureRoundPortraitFrames();
    ensureFrame("hl_unread_dot.png", unreadDot);
    auto layout = loadScreenLayout(kLayout);
    // The nodes are looked up in the layout first, and adoptChildren then moves them to the row,
    // so later code reaches them through these pointers.
    bg_ = bindNode<LayerColor>(*layout, "bg");
    auto portrait = bindNode<Sprite>(*layout, "portrait");
    corners_ = bindNode<Sprite>(*layout, "portraitCorners");
    auto name = bindNode<Label>(*layout, "name");
    auto previewPlace = bindNode<Node>(*layout, "previewPlace");
    time_ = bindNode<Label>(*layout, "time");
    dot_ = bindNode<Sprite>(*layout, "newDot");
    failMark_ = bindNode<Sprite>(*layout, "failMark");
    failText_ = bindNode<Label>(*layout, "failText");
    adoptChildren(*layout, *this);

    const CharacterRow* row = nullptr;
    if (const ContentTables* tables = game.content().tables()) row = tables->character(key);
    if (row) portrait->setSpriteFrame(row->icon);
    // Scales any picture to the same width: one 160 wide gets 80 / 160 = 0.5. The test on w
    // prevents a division by zero for an empty picture.
    if (float w = portrait->getContentSize().width; w > 0) portrait->setScale(kPortrait / w);

    // The sex mark and the age follow the name.
    name->setString(row ? row->name : key);
    const Vec2 line = name->getPosition();
    // x runs along the name's line and takes the name's position as its left edge. A name at 100
    // that is 60 wide puts the mark at 172; a mark 20 wide then puts the age at 198. The name's
    // text must be set before its width is read.
    float x = line.x + name->getContentSize().width + kNameGap;
    auto sexMark =
        addSprite(*this, role_ == "boy" ? "#i_boy.png" : "#i_girl.png", {x, line.y}, "sex");
    sexMark->setAnchorPoint({0, 0.5f});
    x += sexMark->getContentSize().width + kAgeGap;
    if (row && !row->age.empty())
        addLabel(*this, row->age, 20, kMutedText, {x, line.y}, {0, 0.5f}, "age");

    int last = nodes.empty() ? 1 : std::atoi(nodes.back().c_str());
    preview_ = RichLabel::create(message_list::preview(game.content(), key, last), 500,
                                 {kMutedText.r, kMutedText.g, kMutedText.b}, 26);
    preview_->setName("preview");
    // The preview is created in code, so it copies anchor, position and scale from the layout's
    // placeholder.
    preview_->setAnchorPoint(previewPlace->getAnchorPoint());
    preview_->setPosition(previewPlace->getPosition());
    preview_->setScale(previewPlace->getScale());
    addChild(preview_);
    // Without a stored time the row shows the present local time, such as 09:05.
    std::string clock =
        clocks.empty() ? Clock::formatLocal(game.clock().nowSeconds(), "%H:%M") : clocks.back();
    time_->setString(clock);
    dot_->setVisible(isNew_);
}

void TalkItem::setPressed(bool pressed) {
    // The flag is stored before the failed-row test, so isPressed stays true to the touch even
    // when the colour doesn't change.
    pressed_ = pressed;
    if (bgType_ == 2) return;  // a failed row keeps its grey
    setBackground(pressed ? kRowPressed : kRowWhite);
}

void TalkItem::setBackground(Color4B color) {
    // Both nodes must get the same colour, otherwise the corners round the portrait would stand
    // out from the row.
    bg_->setColor({color.r, color.g, color.b});
    corners_->setColor({color.r, color.g, color.b});
}

void TalkItem::setFailMark() {
    // A timer from an earlier call is dropped first, so calling this twice can't leave two timers
    // running.
    stopCountdown();
    time_->setVisible(false);
    failMark_->setVisible(true);
    setBackground(kRowFailed);
    preview_->setVisible(false);

    bgType_ = 2;
    const ContentTables* tables = game_.content().tables();
    const CharacterRow* row = tables ? tables->character(role_ + std::to_string(charId_)) : nullptr;
    // The table holds minutes and the row counts seconds: 20 becomes 1200. A character without a
    // table row gets no waiting time.
    failed_cd = (row ? row->failed_cd : 0) * 60LL;
    fialTime = game_.save().getCountDownByFailId(role_, charId_);
    // With a failure at 1000, a wait of 1200 and the clock at 1500, 700 seconds are left and the
    // timer starts. At 2300 the result is -100 and it doesn't.
    ltimes_ = fialTime + failed_cd - game_.clock().nowSeconds();
    failText_->setVisible(true);
    // This comes before the timer test because it can set ltimes_ to 0, in which case no timer is
    // needed.
    showCountdown(game_.clock().nowSeconds(), false);
    if (ltimes_ > 0) handler_ = schedule([this](double) { countdownStep(); }, 1.0);
}

void TalkItem::showCountdown(long long now, bool ticking) {
    auto c = message_list::failureCountdown(fialTime, failed_cd, now, ticking);
    failText_->setString(c.text);
    failText_->setTextColor(c.running ? kMutedText : kFailureRed);
    if (!c.running) ltimes_ = 0;
}

void TalkItem::countdownStep() {
    // A rewarded video may have moved the stored failure time back by an hour.
    fialTime = game_.save().getCountDownByFailId(role_, charId_);
    showCountdown(game_.clock().nowSeconds(), true);
    if (ltimes_ == 0) stopCountdown();
}

void TalkItem::stopCountdown() {
    // Zero stands for no timer, so the method can be called at any time and more than once.
    if (handler_ != 0) unschedule(handler_);
    handler_ = 0;
}

void TalkItem::onExit() {
    // The timer's callback holds a bare pointer to the row, so it is stopped before the row leaves
    // the scene.
    stopCountdown();
    Widget::onExit();
}

std::string TalkItem::previewText() const {
    // A failed row hides its preview, so this returns an empty string for it even though the label
    // keeps its text.
    return preview_->isVisible() ? preview_->text() : "";
}

std::string TalkItem::failText() const {
    return failText_ ? failText_->getString() : "";
}

}  // namespace hl
