#pragma once

#include <memory>
#include <string>

#include "app/rules/FriendCircle.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class FriendScene;
class GameContext;
class Label;
struct CirclePost;

// One post of the friend circle (layout "csb/friendscircleitem.csb"): the character's icon and
// name, the post's text (with emoji) and picture, how long ago it was published, and the like
// button, or, once liked, the like strip with the player's name. 640 wide and 240 plus its extra
// height high (friend_circle::rowExtraHeight). The age is read once, when the row is built.
// Node names: the row "post<k>" and its like button "likeBtn<k>" (k the row number from the
// top, 1-based), inside "icon", "name", "postText", "postPic", "ageText", "likeStrip" ("likeName").
class FriendsCircleItem : public Node {
  public:
    // Post `key` of `sex`, the `row`-th from the top of `screen`; `lineHeight` is the height of
    // one line of post text (FriendScene::lineHeight).
    FriendsCircleItem(GameContext& game, std::string sex, friend_circle::PostKey key, int row,
                      float lineHeight, FriendScene* screen);

    // The like button's tap: the post is liked once (one diamond, the "good" counter), the button
    // gives way to the like strip and the screen hears of it. Nothing after the first like.
    void dianZanBtnClick();

    [[nodiscard]] const friend_circle::PostKey& key() const { return key_; }
    [[nodiscard]] float extraHeight() const { return extra_; }
    [[nodiscard]] bool liked() const { return liked_; }
    [[nodiscard]] Node& likeButton() const;
    [[nodiscard]] const char* typeName() const override { return "FriendsCircleItem"; }

  private:
    void build(float lineHeight);
    // The post's text and picture in `top` (the part that rises with the extra height) and the
    // row's height.
    void placePost(const CirclePost* post, float lineHeight, Node& top, Vec2 textTopLeft);
    // The picture of the post under its text, at most 400 wide; nullptr without one.
    std::shared_ptr<Node> makePicture(const std::string& path) const;
    void showLiked();
    // One diamond more: the running scene refreshes its counters (the main screen animates it).
    void addGold();

    GameContext& game_;
    std::string sex_;
    friend_circle::PostKey key_;
    int row_;
    FriendScene* screen_;
    float extra_ = 0;
    bool liked_ = false;
    std::shared_ptr<Node> likeBtn_, likeStrip_;
};

}  // namespace hl
