#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/rules/FriendCircle.h"
#include "app/scenes/MainPages.h"
#include "engine/node/Node.h"

namespace hl {

class FriendsCircleItem;
class GameContext;
class ListView;
class MainScene;

// The friend circle ("朋友圈", layout "csb/friendscene.csb"), a sub-screen of the main screen
// opened from the discover page: the posts of the current partner sex's circle record, newest
// first, one FriendsCircleItem row each, on white. The record is read once when the screen is
// built (posts published while it is open show on the next opening); the rows are added one per
// frame, never all at once. When the last row is in, the tutorial may point at the first like
// button (MainScreenGuide::circleLaidOut); a like lets it take its next step (circleLiked).
// Node names: "friendScene", the list "circleList", rows "post<k>", the empty state "circleEmpty".
class FriendScene : public Node, public MainPage {
  public:
    // `main`: the main screen the circle opens on (nullptr: no tutorial, as in the layout
    // viewer); `height` the screen's height (1136 plus the extra height of taller screens).
    FriendScene(GameContext& game, MainScene* main, float height);

    // Adds the next row; the per-frame loader stops after the last.
    void loadUIToListView();
    // Row `row` (1-based from the top) for post `key`, with its extra height.
    [[nodiscard]] std::shared_ptr<FriendsCircleItem> initCircleContent(
        const friend_circle::PostKey& key, int row);
    // A row's post was liked (called by the row).
    void postLiked(FriendsCircleItem& row);
    // The tutorial's like: the first row's post, as its like button would.
    void likeFirstPost();

    // The height of one line of post text: a one-character label at size 24.
    [[nodiscard]] float lineHeight() const { return lineHeight_; }
    [[nodiscard]] bool loading() const { return loader_ != 0; }
    [[nodiscard]] std::size_t postCount() const { return keys_.size(); }
    // Row k (1-based from the top) once added, else nullptr.
    [[nodiscard]] FriendsCircleItem* row(int k) const;
    [[nodiscard]] ListView& list() const { return *list_; }

    void onExit() override;
    [[nodiscard]] const char* typeName() const override { return "FriendScene"; }

  private:
    void stopLoader();

    GameContext& game_;
    MainScene* main_;
    std::string sex_;
    std::vector<friend_circle::PostKey> keys_;
    std::vector<FriendsCircleItem*> rows_;
    std::shared_ptr<ListView> list_;
    float lineHeight_ = 0;
    TimerKey loader_ = 0;
};

}  // namespace hl
