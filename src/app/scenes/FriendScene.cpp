/*
 * Shows the circle's posts as a list that fills up over several frames. The constructor reads the
 * post keys once and starts a per-frame timer if there are any; each tick builds one row, and the
 * tick that adds the last one stops the timer and tells the tutorial. keys_ fixes the order and
 * rows_ follows it, so the number of rows already built is also the index of the next key.
 */
#include "app/scenes/FriendScene.h"

#include "app/GameContext.h"
#include "app/items/FriendsCircleItem.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/node/Label.h"
#include "engine/widgets/ListView.h"
#include "platform/analytics/Analytics.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/friendscene.csb";
constexpr const char* kOpenEvent = "in_cof";
constexpr float kTextSize = 24;

}  // namespace

FriendScene::FriendScene(GameContext& game, MainScene* main, float height)
    : game_(game), main_(main), sex_(game.save().getRoleSex()) {
    setName("friendScene");
    game_.analytics().event(kOpenEvent, kOpenEvent);
    // One character is measured here and the height is passed to each row, which saves the rows
    // from measuring it themselves.
    lineHeight_ = Label::create("字", kTextSize)->getContentSize().height;

    // The background and the list grow with a taller screen (the list ends under the main
    // screen's header), the empty note stays centred.
    auto layout = loadScreenLayout(kLayout);
    layout->fitToHeight(height);
    setContentSize(layout->getContentSize());
    list_ = bindNode<ListView>(*layout, "circleList");
    auto empty = bindNode<Node>(*layout, "circleEmpty");
    addChild(layout);

    keys_ = friend_circle::postKeys(game_.save().getCircleRecord(sex_));
    empty->setVisible(keys_.empty());
    // Interval 0 runs the loader on each frame. With no posts no timer starts, loader_ stays 0 and
    // the empty note is shown instead.
    if (!keys_.empty()) loader_ = schedule([this](double) { loadUIToListView(); }, 0);
}

void FriendScene::loadUIToListView() {
    // This method is public, so it may be called again after the last row; it then adds nothing
    // and does not notify the tutorial a second time.
    if (rows_.size() >= keys_.size()) {
        stopLoader();
        return;
    }
    // With two rows in place the next key has index 2 and its row is number 3.
    const int k = static_cast<int>(rows_.size()) + 1;
    auto row = initCircleContent(keys_[rows_.size()], k);
    // The plain pointer is stored before the row is moved into the list. The list owns the rows,
    // so rows_ is valid only while they stay in it.
    rows_.push_back(row.get());
    list_->pushBackCustomItem(std::move(row));
    if (rows_.size() < keys_.size()) return;
    stopLoader();
    if (main_) main_->guide().circleLaidOut(*main_, *this, main_->guideId());
}

std::shared_ptr<FriendsCircleItem> FriendScene::initCircleContent(const friend_circle::PostKey& key,
                                                                  int row) {
    return std::make_shared<FriendsCircleItem>(game_, sex_, key, row, lineHeight_, this);
}

void FriendScene::postLiked(FriendsCircleItem&) {
    if (main_) main_->guide().circleLiked(*main_, main_->guideId());
}

void FriendScene::likeFirstPost() {
    if (!rows_.empty()) rows_.front()->dianZanBtnClick();
}

FriendsCircleItem* FriendScene::row(int k) const {
    // Numbers start at 1: with five rows, 1 to 5 are valid, while 0 and 6 give nullptr.
    if (k < 1 || k > static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(k - 1)];
}

void FriendScene::stopLoader() {
    // Key 0 means no timer is running, so stopping twice does no harm.
    if (loader_ == 0) return;
    unschedule(loader_);
    loader_ = 0;
}

void FriendScene::onExit() {
    // The screen may close while rows are still being added, so the loader is stopped here too.
    stopLoader();
    Node::onExit();
}

}  // namespace hl
