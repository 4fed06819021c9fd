/*
 * Builds one post's row in the constructor and afterwards changes it only when the post is liked.
 * build() takes the nodes out of the layout, finds the character and its post in the content
 * tables and hands the post to placePost(), whose text and picture settle the row's height. The
 * like is kept in the save; liked_ mirrors it, so that a row already showing the strip ignores
 * further calls. On a new like dianZanBtnClick() reports the bonus, swaps the button for the
 * strip, refreshes the counters and tells the screen, in that order.
 */
#include "app/items/FriendsCircleItem.h"

#include <algorithm>
#include <cmath>

#include "app/GameContext.h"
#include "app/SceneCallbacks.h"
#include "app/items/ContentTables.h"
#include "app/items/RichLabel.h"
#include "app/scenes/FriendScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/ui/Shapes.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "engine/widgets/Widget.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/friendscircleitem.csb";
constexpr float kWidth = 640;
constexpr float kBaseHeight = 240;
constexpr float kTextWidth = 400;
constexpr float kTextSize = 24;
constexpr float kIconSize = 80;
constexpr float kPictureWidth = 400;
constexpr float kPictureGap = 34;  // between the text and the picture below it
// The like's analytics bonus: one diamond from the friend circle.
constexpr double kLikeBonus = 1;
constexpr int kLikeBonusSource = 5;

// White over the corners of a square icon on the white row, with a hairline ring: the icon
// shows round.
Image avatarCutout() {
    return roundCutoutImage(84, 40, 1.2f, {255, 255, 255}, {0xE2, 0xE2, 0xE2});
}

}  // namespace

// build() reads the members, sex_ above all, because the parameter has been moved from by then.
FriendsCircleItem::FriendsCircleItem(GameContext& game, std::string sex, friend_circle::PostKey key,
                                     int row, float lineHeight, FriendScene* screen)
    : game_(game), sex_(std::move(sex)), key_(key), row_(row), screen_(screen) {
    setName("post" + std::to_string(row_));
    build(lineHeight);
}

void FriendsCircleItem::build(float lineHeight) {
    ensureFrame("hl_avatar_cutout.png", avatarCutout);
    auto layout = loadScreenLayout(kLayout);
    auto bg = bindNode<LayerColor>(*layout, "rowBg");
    auto top = bindNode<Node>(*layout, "rowTop");
    auto icon = bindNode<Button>(*layout, "icon");
    auto name = bindNode<Label>(*layout, "name");
    auto textPlace = bindNode<Node>(*layout, "textPlace");
    auto age = bindNode<Label>(*layout, "ageText");
    auto likeBtn = bindNode<Button>(*layout, "likeBtn");
    likeStrip_ = bindNode<Node>(*layout, "likeStrip");
    auto likeName = bindNode<Label>(*layout, "likeName");
    adoptChildren(*layout, *this);
    likeBtn_ = likeBtn;

    const std::string charKey = sex_ + std::to_string(key_.id);
    const ContentTables* tables = game_.content().tables();
    const CharacterRow* character = tables ? tables->character(charKey) : nullptr;
    if (character) icon->loadTextureNormal(character->icon);
    // The icon is brought to 80 units whatever its picture's width, so 160 gives a scale of 0.5; a
    // width of 0 is skipped to avoid the division.
    if (float w = icon->getContentSize().width; w > 0) icon->setScale(kIconSize / w);
    name->setString(character ? character->name : charKey);
    const Color3B deep = skinColors(sex_).deep;
    name->setTextColor({deep.r, deep.g, deep.b, 255});
    likeName->setTextColor({deep.r, deep.g, deep.b, 255});
    likeName->setString(game_.save().getRoleName());

    const CirclePost* post = nullptr;
    // Post numbers count from 1 and the vector from 0, so post 3 is circle_data[2]. A number past
    // the end leaves the pointer null, and the row is still built, with an empty text.
    if (character && key_.post <= static_cast<int>(character->circle_data.size()))
        post = &character->circle_data[static_cast<std::size_t>(key_.post - 1)];
    if (!post) logLine("FriendScene", "row", charKey + " has no post " + std::to_string(key_.post));
    // This sets the row's content size, so it has to run before the background copies that size.
    placePost(post, lineHeight, *top, textPlace->getPosition());
    bg->setContentSize(getContentSize());

    // One reading of the clock serves both the publish time and the age, so the two cannot
    // disagree.
    const double now = game_.clock().now();
    age->setString(
        friend_circle::ageText(now, friend_circle::publishTime(game_.save(), sex_, key_, now)));

    likeBtn->setName("likeBtn" + std::to_string(row_));
    onTap(*likeBtn, [this] { dianZanBtnClick(); });
    liked_ = game_.save().getCircleDianZan(sex_, key_.id, key_.post);
    if (liked_) showLiked();
}

void FriendsCircleItem::placePost(const CirclePost* post, float lineHeight, Node& top,
                                  Vec2 textTopLeft) {
    const std::string text = post ? post->text : "";
    auto label =
        RichLabel::create(text, kTextWidth, {kBodyText.r, kBodyText.g, kBodyText.b}, kTextSize);
    label->setName("postText");
    // RichLabel anchors at its centre by default; with the top left corner as anchor, further
    // lines extend downwards from the text's place.
    label->setAnchorPoint({0, 1});
    label->setPosition(textTopLeft);
    top.addChild(label);

    std::shared_ptr<Node> picture = post ? makePicture(post->image) : nullptr;
    std::optional<std::pair<float, float>> pictureSize;
    if (picture)
        pictureSize.emplace(picture->getContentSize().width, picture->getContentSize().height);
    // The text counts here in bytes, not characters: a Chinese character in UTF-8 counts 3, as
    // does an emoji code such as "/ka".
    extra_ =
        friend_circle::rowExtraHeight(text.size(), label->lineCount(), lineHeight, pictureSize);
    setContentSize({kWidth, kBaseHeight + extra_});
    // The name and the text rise by the extra height; the age and the like stay at the bottom.
    top.setPositionY(top.getPositionY() + extra_);
    if (picture) {
        // Both positions are inside `top`, so the rise above does not affect them. With the text's
        // top at 100 and a height of 60, its bottom is 40 and the picture's top edge lands at 6.
        const float textBottom = textTopLeft.y - label->getContentSize().height;
        picture->setPosition(textTopLeft.x, textBottom - kPictureGap);
        top.addChild(picture);
    }
}

std::shared_ptr<Node> FriendsCircleItem::makePicture(const std::string& path) const {
    if (path.empty()) return nullptr;
    auto picture = Sprite::create(path);
    const Size s = picture->getContentSize();
    // A picture without a size counts as missing; returning null keeps it out of the height
    // calculation as well.
    if (s.width <= 0 || s.height <= 0) {
        logLine("FriendScene", "row",
                "the picture " + path + " is missing; the post shows text only");
        return nullptr;
    }
    picture->setName("postPic");
    picture->setAnchorPoint({0, 1});
    // Pictures are only ever shrunk: one 800 wide gets a scale of 0.5, one 300 wide keeps its
    // size.
    if (s.width > kPictureWidth) picture->setScale(kPictureWidth / s.width);
    return picture;
}

Node& FriendsCircleItem::likeButton() const {
    return *likeBtn_;
}

void FriendsCircleItem::dianZanBtnClick() {
    if (liked_) return;
    // Only Liked goes on to the bonus below. NotSaved leaves liked_ false, so the player can tap
    // again; AlreadyLiked means the save was ahead of this row, which catches up without a second
    // bonus.
    switch (friend_circle::like(game_.save(), sex_, key_)) {
        case friend_circle::LikeResult::NotSaved:
            return;  // the store has told the player; the button stays
        case friend_circle::LikeResult::AlreadyLiked:
            showLiked();
            return;
        case friend_circle::LikeResult::Liked:
            break;
    }
    game_.analytics().bonus(kLikeBonus, kLikeBonusSource);
    showLiked();
    addGold();
    if (screen_) screen_->postLiked(*this);
}

// Used both for a post found liked at build time and for a fresh like, so it must stay free of
// rewards and messages.
void FriendsCircleItem::showLiked() {
    liked_ = true;
    likeBtn_->setVisible(false);
    likeStrip_->setVisible(true);
}

// No balance is changed here; the scene is only asked to show the current numbers.
void FriendsCircleItem::addGold() {
    game_.runningScene().relaodSmsAndDiaUI();
}

}  // namespace hl
