/*
 * Shows the gifts the player owns and gives one to the friend whose profile opened the box. A tap
 * on a slot opens a pop-up, and its give button leads to give(), which changes the liking record
 * and the inventory in memory, saves them, and only then plays the animation and closes the box.
 * page_ is a plain pointer to that profile: it has to be set before a gift can be given, and it is
 * cleared on the way out so that the profile is told of the closing once.
 */
#include "app/layers/GiftBox.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/FindLayer.h"
#include "app/layers/FriendInfo.h"
#include "app/layers/FriendsTutorial.h"
#include "app/rules/Gifts.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/BoxLayer.csb";
constexpr const char* kPopLayout = "csb/PopLayer.csb";
constexpr const char* kGainLayout = "csb/giftgain.csb";  // the given gift and its liking gain
// Says that the liking degree is already at one hundred percent.
constexpr const char* kFull = "好感度已百分百！";
// Says that the gift was not sent and asks the player to try again later; shown after a failed
// save has been rolled back.
constexpr const char* kNotSaved = "礼物没有送出，请稍后再试";
constexpr float kSlotScale = 0.85f;
// The slot's side as it appears on the page, 120 * 0.85 = 102; the grid is computed with this and
// not with the unscaled size.
constexpr float kSlotSide = 120 * kSlotScale;
constexpr float kColumnGap = 10;
constexpr float kRowGap = 66;
constexpr std::uint8_t kVeil = 120;

// A black veil over the whole screen that swallows every touch.
std::shared_ptr<LayerColor> veil(const std::string& name, float height) {
    auto v = LayerColor::create({0, 0, 0, kVeil}, 640, height);
    v->setName(name);
    blockTouches(*v);
    return v;
}

}  // namespace

GiftBox::GiftBox(GameContext& game) : game_(game) {
    setName("giftBox");
    // The layout is designed 1136 tall and the box adds offsetY above and below it. With an offset
    // of 50 the box is 1236 tall and the layout starts at 50, which leaves it centred.
    const float height = 1136 + 2 * static_cast<float>(game_.app().offsetY());
    setContentSize({640, height});
    layout_ = loadScreenLayout(kLayout);
    layout_->setPosition(0, static_cast<float>(game_.app().offsetY()));
    addChild(layout_, 1);
    // pages_ and empty_ are raw pointers into the tree that layout_ keeps alive, so these nodes
    // must stay in it as long as the box exists.
    pages_ = bindNode<PageView>(*layout_, "PageView_2").get();
    empty_ = bindNode<Label>(*layout_, "boxEmpty").get();
    auto close = bindNode<ImageView>(*layout_, "Image_14");
    onTapZoom(*close, 1.05f, [this] { closeBox(); });
    auto shop = bindNode<ImageView>(*layout_, "Image_13");
    onTapZoom(*shop, 1.05f, [this] { toShop(); });
    refreshUI();
    if (auto* panel = layout_->findByName("boxPanel")) {
        // The panel grows from 0.6 and overshoots slightly before settling at full size.
        panel->setScale(0.6f);
        panel->runAction(EaseBackOut::create(ScaleTo::create(0.2, 1.0f)));
    }
}

GiftBox::~GiftBox() = default;

void GiftBox::showModal() {
    // A second call does nothing, so the veils cannot stack and darken the screen. At order 0 the
    // veil lies below the layout, which is at 1.
    if (getChildByName("boxVeil")) return;
    addChild(veil("boxVeil", getContentSize().height), 0);
}

void GiftBox::refreshUI() {
    pages_->removeAllPages();
    auto page = Node::create();
    page->setName("boxPage");
    page->setContentSize(pages_->getContentSize());  // the file's page view
    const auto& owned = game_.app().dm().data().JingPinOwned;
    int index = 0;
    for (const GiftEntry& entry : owned) {
        // Used-up entries take no slot and do not advance the index, so the grid has no gaps, and
        // the empty notice shows when every entry is used up.
        if (entry.num <= 0) continue;
        page->addChild(makeSlot(++index, entry.id, entry.num));
    }
    pages_->addPage(page);
    empty_->setVisible(index == 0);
}

std::shared_ptr<Node> GiftBox::makeSlot(int index, int id, int count) {
    const ContentTables* tables = game_.content().tables();
    const GiftItem* gift = tables ? tables->gift(id) : nullptr;
    // `index` counts from 1: the seventh gift lands in column 1 of row 1, both counted from 0.
    const int column = (index - 1) % 5;
    const int row = (index - 1) / 5;
    auto slot = ImageView::create("#jp_gray.png");
    slot->setName("gift" + std::to_string(id));
    slot->setScale(kSlotScale);
    slot->setTouchEnabled(true);
    const Size page = pages_->getContentSize();
    const float pitchX = kSlotSide + kColumnGap;
    // Centres the five columns, which take 5 * 102 + 4 * 10 = 550 units. On a page 600 wide the
    // first centre is at 25 + 51 = 76 and the next one 112 further on.
    const float x0 = (page.width - (5 * kSlotSide + 4 * kColumnGap)) / 2 + kSlotSide / 2;
    // Rows are 66 + 102 = 168 apart, which leaves room for the name under each slot.
    slot->setPosition(
        x0 + static_cast<float>(column) * pitchX,
        page.height - kSlotSide / 2 - 8 - static_cast<float>(row) * (kRowGap + kSlotSide));
    const Size own = slot->getContentSize();
    // A gift missing from the tables, or tables that are not there, still gives a slot with its
    // count, but no picture or name.
    if (gift) {
        auto pic = addSprite(*slot, "#" + gift->src,
                             {own.width / 2 + static_cast<float>(gift->offsetX),
                              own.height / 2 + static_cast<float>(gift->offsetY)},
                             "giftPic");
        // The slot's scale also applies to its children, so sizes and offsets are divided by it:
        // 24 / 0.85 is about 28.2 and shows as 24.
        addLabel(*slot, gift->name, 24 / kSlotScale, kBodyText, {own.width / 2, -26 / kSlotScale},
                 {0.5f, 0.5f}, "giftName");
    }
    auto badge = addSprite(*slot, "#jp_tao.png", {12, own.height - 12}, "giftBadge", 3);
    const Size b = badge->getContentSize();
    addLabel(*badge, std::to_string(count), 24 / kSlotScale, {255, 255, 255, 255},
             {b.width / 2, b.height / 2}, {0.5f, 0.5f}, "giftCount" + std::to_string(id));
    onTap(*slot, [this, id] { onClick(id); });
    return slot;
}

Node* GiftBox::slot(int id) const {
    // Relies on the name makeSlot() gives; a gift the player has run out of has no slot to find.
    return pages_->findByName("gift" + std::to_string(id));
}

Node* GiftBox::giveBtn() const {
    return pop_ ? pop_->findByName("Button_3") : nullptr;
}

int GiftBox::getDegree(int id) const {
    // The game's random source goes into the result, so do not expect it to match the gain of a
    // later give(), which uses the figure gifts::give() returns.
    return gifts::gainFor(id, game_.random());
}

void GiftBox::onClick(int id) {
    // Closing first keeps one pop-up at most, also when the new gift turns out to be unknown and
    // nothing opens.
    closePop();
    const ContentTables* tables = game_.content().tables();
    const GiftItem* gift = tables ? tables->gift(id) : nullptr;
    if (!gift) return;
    // The holder carries both the veil and the pop-up's layout, so closePop() takes them away
    // together by one name.
    auto holder = Node::create();
    holder->setName("giftPop");
    holder->setContentSize(getContentSize());
    holder->addChild(veil("popVeil", getContentSize().height));
    pop_ = loadScreenLayout(kPopLayout);
    pop_->setPosition(0, static_cast<float>(game_.app().offsetY()));
    holder->addChild(pop_);
    bindNode<Label>(*pop_, "Text_1")->setString(gift->name);
    bindNode<Label>(*pop_, "Text_2")->setString(gift->detail);
    auto pic = bindNode<Sprite>(*pop_, "popPic");
    pic->setSpriteFrame("#" + gift->src);
    pic->setPosition(pic->getPosition() + Vec2{float(gift->offsetX), float(gift->offsetY)});
    auto close = bindNode<Button>(*pop_, "Button_2");
    onTap(*close, [this] { closePop(); });
    auto giveButton = bindNode<Button>(*pop_, "Button_3");
    onTap(*giveButton, [this, id] { give(id); });
    if (auto* panel = pop_->findByName("popPanel")) {
        panel->setScale(0.6f);
        panel->runAction(EaseBackOut::create(ScaleTo::create(0.15, 1.0f)));
    }
    addChild(holder, 10);
}

void GiftBox::closePop() {
    if (auto* holder = getChildByName("giftPop")) holder->removeFromParent();
    pop_.reset();
}

void GiftBox::give(int id) {
    // Also keeps `this` valid for the statements after closeBox() has taken the box off its
    // parent.
    auto self = shared_from_this();  // the box may close itself below
    LikingDegreeRecord* record = page_ ? page_->LdTbl() : nullptr;
    if (!record) return;
    DataManager& dm = game_.app().dm();
    // Checked before anything is taken, so a full liking degree costs no gift.
    if (record->degree >= 100) {
        showBox(kFull);
        return;
    }
    // The record and the inventory as they were, should the record not reach the disk.
    const LikingDegreeRecord before = *record;
    const std::vector<GiftEntry> ownedBefore = dm.data().JingPinOwned;
    // Changes the record and the inventory in memory only; the save below makes it last.
    const gifts::Giving giving = gifts::give(dm, *record, id, game_.random());
    if (giving.result != gifts::GiveResult::Given) return;
    if (!dm.saveData(true)) {
        *record = before;
        // Both halves go back together; restoring just one would leave a gift lost without its
        // gain, or a gain without its cost.
        dm.data().JingPinOwned = ownedBefore;
        logLine("GiftBox", "give", "数据记录保存失败, 礼物未送出");
        showBox(kNotSaved);
        return;
    }
    // closeBox() clears page_, so the pointer is copied to reach the profile afterwards.
    FriendInfo* page = page_;
    showAni(id, giving.gain);
    closeBox();
    page->showLikingChange();
}

void GiftBox::showAni(int id, int gain) {
    auto* director = dynamic_cast<Director*>(game_.stage());
    // Without a running scene or a known gift the animation is skipped; by then give() has already
    // saved the gift.
    Scene* scene = director ? director->runningScene() : nullptr;
    const ContentTables* tables = game_.content().tables();
    const GiftItem* gift = tables ? tables->gift(id) : nullptr;
    if (!scene || !gift) return;
    auto places = loadScreenLayout(kGainLayout);
    // The places are fitted to the scene's height before any position is read from them.
    places->fitToHeight(scene->getContentSize().height);
    const Vec2 centre = bindNode<Node>(*places, "giftAniPlace")->getPosition();
    auto item = addSprite(*scene, "#" + gift->src, centre, "giftAni", 300);
    auto rise = bindNode<Node>(*places, "giftGain");
    auto digits = bindNode<LabelAtlas>(*places, "giftGainNum");
    digits->setCharMap(skinPicture("fonts/joyful_num.png", game_.save().getRoleSex()));
    digits->setString(std::to_string(gain));
    // The node moves from the loaded layout to the scene, and it has to leave its old parent
    // before it gets a new one. `rise` keeps it alive in between.
    rise->removeFromParent();
    // The fade runs on the parent node; without cascading, the digits inside it would stay opaque.
    rise->setCascadeOpacityEnabled(true);
    rise->setVisible(false);
    scene->addChild(rise, 301);
    Node* riseRaw = rise.get();
    // The item grows for half a second and fades for another, then removes itself. The gain
    // becomes visible only at that point, rises and fades over one more second and removes itself
    // too, so nothing is left on the scene.
    item->runAction(Sequence::create(
        ScaleTo::create(0.5, 1.8f), FadeOut::create(0.5), CallFunc::create([riseRaw] {
            riseRaw->setVisible(true);
            riseRaw->runAction(Sequence::create(MoveBy::create(0.5, {0, 30}), FadeOut::create(0.5),
                                                RemoveSelf::create()));
        }),
        RemoveSelf::create()));
}

void GiftBox::onEnter() {
    Node::onEnter();
    // Entering a scene again does not repeat the tutorial step for the same box.
    if (toldTutorial_) return;
    toldTutorial_ = true;
    // The tutorial's first gift step waits a second for the box to settle.
    scheduleOnce(
        [this] {
            // Filled in when the timer fires, so the slot is the one on the page at that moment
            // and not one replaced by an earlier refreshUI().
            TutorialSpot spot;
            spot.firstGift = slot(1);
            spot.selectFirstGift = [this] { onClick(1); };
            spot.giveFirstGift = [this] { give(1); };
            reachFriendsTutorial(game_, TutorialMoment::GiftBoxOpened, spot);
        },
        1.0);
}

void GiftBox::onExit() {
    // Covers the box leaving in other ways than its own controls. closeBox() and toShop() clear
    // page_ before the removal, so the profile is not told twice.
    if (page_) page_->boxClosed();
    Node::onExit();
}

void GiftBox::closeBox() {
    // Removal from the parent may drop the last other reference, so this one holds the box until
    // the method ends.
    auto self = shared_from_this();
    if (page_) page_->boxClosed();
    page_ = nullptr;
    removeFromParent();
}

void GiftBox::toShop() {
    auto self = shared_from_this();  // removing the profile removes the box
    FriendInfo* page = page_;
    // Cleared before the removal below, since that runs onExit(), which would otherwise call the
    // profile again.
    page_ = nullptr;
    MainScene* main = g_MainScene();
    auto* director = dynamic_cast<Director*>(game_.stage());
    // Tells apart a box opened on the main screen, where the shop can open in place, from one
    // opened over another scene.
    const bool onMain = main && director && director->runningScene() == main;
    // The profile goes, and the box with it.
    if (page) {
        page->boxClosed();
        page->removeFromParent();
    } else {
        removeFromParent();
    }
    if (onMain) {
        // If page 3 is not the expected layer, control falls through to the scene change below,
        // which also ends at the shop.
        if (auto* discover = dynamic_cast<FindLayer*>(main->pageContent(3))) {
            main->backEvent();
            discover->onJingPinClick();
            return;
        }
    }
    // From a conversation's detail card: the main screen on its contacts tab, then the shop.
    game_.app().enterScene("MainScene", {2, 0, std::string("giftShop")}, "fade", 0.3);
}

}  // namespace hl
