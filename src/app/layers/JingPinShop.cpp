/*
 * Fills a list with one row per gift when the page is built, and handles the purchases. Each row's
 * button carries its gift id and owned label to onBuyClick(), which looks the gift up again, lets
 * gifts::buy() decide and turns the result into a message. After a successful buy just that row's
 * count and the main screen's counter are updated, from the figures in the purchase result; the
 * rows are not rebuilt.
 */
#include "app/layers/JingPinShop.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/scenes/MainScene.h"
#include "app/utils/SaveStore.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/Tap.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Fixed texts of this screen.
constexpr const char* kPriceLead = "售价：";
constexpr const char* kOwnedLead = "拥有";
constexpr const char* kOwnedTail = "件";
constexpr const char* kNotEnough = "不够钻石兑换";
constexpr const char* kBought = "购买成功";

constexpr float kTopSpacer = 1;
constexpr float kBottomSpacer = 30;

// An empty list item that serves as padding: 1 unit before the first row and 30 after the last.
std::shared_ptr<Node> spacer(float height) {
    auto node = std::make_shared<Node>();
    node->setContentSize({620, height});
    return node;
}

}  // namespace

JingPinShop::JingPinShop(GameContext& game, MainScene* main, float height)
    : game_(game), main_(main) {
    setName("jingPinShop");
    setContentSize({640, height});
    layout_ = loadLayout("csb/jingpinshop.csb");
    addChild(layout_);
    // The background stays centred on taller screens; the list, under the main screen's header,
    // takes the extra height.
    layout_->fitToHeight(height);
    buildRows();
}

void JingPinShop::buildRows() {
    list_ = layout_->findByName<ListView>("shopList");
    if (!list_) {
        // Without the list node the page stays open with its background and no rows.
        logLine("JingPinShop", "build", "csb/jingpinshop.csb has no shopList");
        return;
    }
    const ContentTables* tables = game_.content().tables();
    // No content tables: the list is left empty, without even the spacers.
    if (!tables) return;
    list_->pushBackCustomItem(spacer(kTopSpacer));
    for (const GiftItem& gift : tables->gifts())
        list_->pushBackCustomItem(makeRow(gift));
    list_->pushBackCustomItem(spacer(kBottomSpacer));
}

std::shared_ptr<Node> JingPinShop::makeRow(const GiftItem& gift) {
    const std::string id = std::to_string(gift.id);
    std::shared_ptr<Layout> row = loadLayout("csb/jingpinitem.csb");
    row->setName("jpItem" + id);
    if (auto* pic = row->findByName<Sprite>("giftPic")) {
        pic->setSpriteFrame("#" + gift.src);
        // The offset is added to the layout's place, so a gift with offsets 0, 0 stays there; a
        // place of (80, 60) with offsets 5, -3 gives (85, 57).
        pic->setPosition(pic->getPosition() + Vec2{float(gift.offsetX), float(gift.offsetY)});
    }
    if (auto* name = row->findByName<Label>("giftName")) name->setString(gift.name);
    if (auto* price = row->findByName<Label>("priceText")) {
        price->setString(kPriceLead + std::to_string(gift.price));
        // The icon follows the end of the price text, so it is placed after the string is set. A
        // price at x 200 that is 90 wide puts it at 296; the height stays as laid out.
        if (auto* icon = row->findByName("priceIcon"))
            icon->setPosition(price->getPosition().x + price->getContentSize().width + 6,
                              icon->getPosition().y);
    }
    if (auto* detail = row->findByName<Label>("detailText")) detail->setString(gift.detail);
    Label* owned = row->findByName<Label>("ownedText");
    if (owned) {
        // Renamed only after the lookup by its layout name, so that each row's count can be found
        // by gift id in the whole list.
        owned->setName("owned" + id);
        showOwned(*owned, gifts::owned(game_.app().dm(), gift.id));
    }
    if (auto* buy = row->findByName("buyBtn")) {
        buy->setName("buyBtn" + id);
        // The id is copied into the callback, which then does not depend on the table entry. The
        // label pointer can be kept because label and button belong to the same row. A row without
        // the label does not react to taps.
        int giftId = gift.id;
        onTap(*buy, [this, giftId, owned] {
            if (owned) onBuyClick(giftId, *owned);
        });
    }
    return row;
}

// A count of 3 reads "拥有3件"; the same text form serves the first build and the update after a buy.
void JingPinShop::showOwned(Label& label, int count) {
    label.setString(kOwnedLead + std::to_string(count) + kOwnedTail);
}

void JingPinShop::onBuyClick(int id, Label& ownedLabel) {
    const ContentTables* tables = game_.content().tables();
    const GiftItem* gift = tables ? tables->gift(id) : nullptr;
    if (!gift) return;
    // Taken before the buy, to tell afterwards which kind of write failed. If it was 2 and is now
    // 3, the store has reported the failure itself; if it is still 2, the dialog is shown here.
    const long long failures = game_.save().writeFailures();
    // One guard_ serves all rows, so it carries over from a buy in one row to a tap in another.
    auto purchase = gifts::buy(game_.save(), game_.app().dm(), *gift, guard_, game_.clock().now());
    switch (purchase.result) {
        case gifts::BuyResult::NotSaved:
            // A failed store write has shown its dialog already; a failed record write has not.
            if (game_.save().writeFailures() == failures) showDialog(kSaveWriteFailedText);
            return;
        case gifts::BuyResult::TooSoon:
            // Turned down silently: no message, and neither count nor balance changes.
            return;
        case gifts::BuyResult::NotEnoughDiamonds:
            showBox(kNotEnough);
            return;
        case gifts::BuyResult::Bought:
            // The shop can run without a main screen; then just the counter update is skipped.
            if (main_) main_->setDiamondsNums(purchase.balance);
            showBox(kBought);
            showOwned(ownedLabel, purchase.owned);
            return;
    }
}

}  // namespace hl
