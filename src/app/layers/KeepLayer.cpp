/*
 * Shows the saved contacts of one role as tappable rows, or an empty state when there are none.
 * The choice is made once, in the constructor: list_ holds the ids in display order and keepList_
 * the rows in the same order. refreshUI() updates existing rows and adds none, so a new contact
 * appears only on a newly built page. A tap goes through makeDetail, which has to be set before
 * rows can open a card.
 */
#include "app/layers/KeepLayer.h"

#include "app/GameContext.h"
#include "app/layers/DetailLayer.h"
#include "app/layers/GameEffects.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kDetailTitle = "详细信息";
constexpr const char* kEmptyLayout = "csb/keepempty.csb";
// The figure plays its wave once and then rests: an idle page draws nothing (the main screen
// sleeps between its one-second ticks).
constexpr int kEmptyFigureLoops = 1;

// Plays the wave `times` times by restarting from its own end callback; with 1 it plays, is called
// with 0 and stops. The callback holds the figure weakly, since the figure keeps the callback and
// a strong pointer would make it own itself.
void playEmptyFigure(const std::shared_ptr<AnimationNode>& figure, int times) {
    if (times <= 0) return;
    std::weak_ptr<AnimationNode> weak = figure;
    figure->play("b2", false, [weak, times] {
        if (auto f = weak.lock()) playEmptyFigure(f, times - 1);
    });
}

}  // namespace

KeepLayer::KeepLayer(GameContext& game, MainScene* main, float height)
    : game_(game), main_(main), role_(game.save().getRoleSex()), height_(height) {
    setName("keepLayer");
    setContentSize({KeepItem::kWidth, height_});
    // The saved contacts are kept per role, so role_ has to be set before this read.
    list_ = contacts::newestFirst(game_.save().getKeepList(role_));
    if (list_.empty()) {
        buildEmpty();
    } else {
        buildRows();
    }
}

void KeepLayer::buildEmpty() {
    auto empty = Node::create();
    empty->setName("keepEmpty");
    empty->setContentSize({KeepItem::kWidth, height_});
    addChild(empty);
    auto layout = loadScreenLayout(kEmptyLayout);
    layout->fitToHeight(height_);
    auto figure = AnimationNode::create(coverFigure(role_), 0.8f);
    figure->setName("keepEmptyFigure");
    figure->setSkin("4");
    playEmptyFigure(figure, kEmptyFigureLoops);
    // The place nodes are read while they are still in the layout; adoptChildren() below moves
    // them out.
    figure->setPosition(bindNode<Node>(*layout, "keepEmptyFigurePlace")->getPosition());
    if (!figure->hasSkeleton()) {
        // Without the figure's files a beating heart stands in its place.
        figure = AnimationNode::create("");
        figure->setName("keepEmptyFigure");
        auto heart = addSprite(*figure, role_ == "boy" ? "#heart_blue.png" : "#heart_red.png",
                               {0, 0}, "keepEmptyHeart");
        // The same scale as the low end of the beat, so the first cycle starts without a jump. One
        // beat goes from 1.4 to 1.55 and back in 1.2 s.
        heart->setScale(1.4f);
        heart->runAction(RepeatForever::create(
            Sequence::create(EaseSineInOut::create(ScaleTo::create(0.6, 1.55f)),
                             EaseSineInOut::create(ScaleTo::create(0.6, 1.4f)))));
        figure->setPosition(bindNode<Node>(*layout, "keepEmptyHeartPlace")->getPosition());
    }
    empty->addChild(figure);
    adoptChildren(*layout, *empty);
}

void KeepLayer::buildRows() {
    lv_ = ListView::create({KeepItem::kWidth, height_});
    lv_->setName("keepList");
    addChild(lv_);
    for (int id : list_) {
        auto row = std::make_shared<KeepItem>(game_, main_, role_, id);
        // The id is captured by value, as the loop variable is gone by the time of the tap. The
        // row belongs to this page, so `this` outlives the callback.
        onTap(*row, [this, id] { onRowTap(id); });
        lv_->pushBackCustomItem(row);
        keepList_.push_back(row);
    }
}

// Null when the character has no row, as on the empty page. The row stays owned by the page.
KeepItem* KeepLayer::item(int charId) const {
    for (const auto& row : keepList_) {
        if (row->charId() == charId) return row.get();
    }
    return nullptr;
}

void KeepLayer::refreshUI() {
    for (const auto& row : keepList_) {
        // Strictly above the limit: a character whose id equals kLikingFrom is skipped.
        if (row->charId() > contacts::kLikingFrom) row->setDegree();
    }
}

void KeepLayer::onRowTap(int charId) {
    if (!main_) return;
    // Without a factory the tap is only logged.
    if (!makeDetail) {
        logLine("KeepLayer", "onRowTap", kDetailTitle + std::string(" ") + std::to_string(charId));
        return;
    }
    auto card = makeDetail(charId);
    if (!card) return;
    // Stays null when the card is not a DetailLayer. It is taken before the card is moved away
    // below, and points into the card, which the main screen then holds.
    Node* avatar = nullptr;
    if (auto* detail = dynamic_cast<DetailLayer*>(card.get())) avatar = detail->picBtn();
    main_->unreadBadge().setVisible(false);
    main_->openSubScreen(std::move(card), kDetailTitle);
    TutorialSpot spot;
    spot.host = main_;
    spot.charId = charId;
    spot.avatar = avatar;
    // Told last, when the card is open, so that the tutorial can point at an avatar already on
    // screen.
    main_->reachTutorial(TutorialMoment::DetailCardOpened, spot);
}

}  // namespace hl
