// The tutorial's chain of steps, one row per moment and position, in the order a new player meets
// them (see TutorialChain.h).
#include <array>

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/AchievementItem.h"
#include "app/items/FriendsCircleItem.h"
#include "app/layers/ClippingLayer.h"
#include "app/layers/FindLayer.h"
#include "app/layers/GameLayer.h"
#include "app/layers/GuideLayer.h"
#include "app/layers/RoleIntro.h"
#include "app/layers/ShopAchievementLayer.h"
#include "app/layers/ShopLayer.h"
#include "app/layers/TalkLayer.h"
#include "app/rules/Discovery.h"
#include "app/scenes/FriendScene.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/TutorialHere.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"

namespace hl::tutorial {
namespace {

// ---- what the rows look up -------------------------------------------------------------

FindLayer* discoverPage(MainScene& main) {
    return dynamic_cast<FindLayer*>(main.pageContent(3));
}

bool withVideoRow(GameContext& game) {
    const GameData& data = game.app().dm().data();
    return data.switchOn("sp_switch") && data.switchOn("sp_place_freezs");
}

Node* firstRow(MainScene& main) {
    TalkLayer* list = main.talklayer();
    return list && !list->itemlists().empty() ? list->itemlists().front().get() : nullptr;
}

AchievementItem* firstAchievement(MainScene& main) {
    auto* shop = dynamic_cast<ShopLayer*>(main.pageContent(4));
    if (!shop || shop->achLayer().itemlists().empty()) return nullptr;
    return shop->achLayer().itemlists().front().get();
}

Node* firstReceiveButton(MainScene& main) {
    AchievementItem* row = firstAchievement(main);
    return row ? row->receiveBtn() : nullptr;
}

void claimFirstAchievement(MainScene& main) {
    if (AchievementItem* row = firstAchievement(main)) row->onReceiveBtnClick();
}

// ---- the chain, in the order a new player meets it ------------------------------------

// 1, main screen: the first row of the message list; the card of character 1 then points at its
// start button, which opens her conversation at once.
void firstChat(const Here& h) {
    h.save(2);
    h.step(1, firstRow(*h.main), [h] {
        auto card = RoleIntro::open(*h.game, *h.main, 1, nullptr, discovery::CardMode::View);
        h.step(11, card->findByName("startBtn"), [h] {
            h.game->app().enterScene("GameScene", {1, true}, "slideInR", 0.2);
        });
    });
}

// 2, conversation: the voice message (a girl partner; a boy partner has none to point at), then
// the spotlight on the toggle bar, whose tap opens the options panel.
void firstConversation(const Here& h) {
    auto toggleBar = [h] { h.spotlight(2, [h] { h.conversation->openPanel(); }); };
    if (h.game->save().getRoleSex() == "boy") {
        h.save(3);
        toggleBar();
        return;
    }
    h.step(2, h.control("voiceBtn"), [h, toggleBar] {
        h.save(3);
        h.conversation->transcript().onSoundBtnClick();
        toggleBar();
    });
}

// 3, conversation: the first mood effect reached the heart: the spotlight on it.
void firstMood(const Here& h) {
    h.save(4);
    h.spotlight(3, {});
}

// 4: the first date's outcome stores 100 on a failure and 5 on the success screen (DateOutcome).

// 100, main screen: the failed first date: her row again, then the free re-date button.
void redate(const Here& h) {
    h.save(101);
    h.step(101, firstRow(*h.main), [h] {
        auto card = RoleIntro::open(*h.game, *h.main, 1, nullptr, discovery::CardMode::Redate);
        if (h.game->save().getGuideType() != 101) return;
        h.save(102);
        std::weak_ptr<RoleIntro> weak = card;
        h.step(11, card->findByName("startBtn"), [weak] {
            if (auto c = weak.lock()) c->onYueEvent();
        });
    });
}

// 101, 102: the success screen stores 5 (DateOutcome).

// 5, main screen: the shop tab, its free-rewards tab, and the first reward's receive button.
void rewardsTour(const Here& h) {
    h.save(6);
    h.step(4, h.control("tab4"), [h] {
        h.main->touchTab(4);
        if (h.main->guideId() != 6) return;
        h.save(7);
        h.step(5, h.control("subTab4"), [h] {
            h.main->showShopSubPage(4);
            if (h.main->guideId() != 7) return;
            h.save(8);
            h.step(guide::achievementStep(withVideoRow(*h.game)), firstReceiveButton(*h.main),
                   [h] { claimFirstAchievement(*h.main); });
        });
    });
}

// 6, friend profile: its chat button sends the player back before the rewards tour.
void rewardsTourAgain(const Here& h) {
    h.save(5);
}

// 8, main screen: the first reward received: the discover tab, then the friend circle's entry.
void circleTour(const Here& h) {
    h.save(9);
    h.step(7, h.control("tab3"), [h] {
        h.main->showPage(3);
        h.main->updateBtnImage(3);
        if (h.main->guideId() != 9) return;
        h.save(10);
        h.step(1001, h.control("circleEntry"), [h] {
            if (auto* find = discoverPage(*h.main)) find->onFriendBtnClick();
        });
    });
}

// 10 (the main screen's position), friend circle: its posts are laid out: like the first one.
void likeTour(const Here& h) {
    h.step(1002, h.spot.likeButton, [h] {
        if (h.spot.likeFirstPost) h.spot.likeFirstPost();
    });
}

// 10 (the main screen's position), friend circle: the like: back to the discover page, where
// the shake entry waits.
void shakeTour(const Here& h) {
    h.step(
        1003, h.control("backBtn"),
        [h] {
            h.main->backEvent();
            h.step(8, h.control("shakeEntry"), [h] {
                if (auto* find = discoverPage(*h.main)) find->onShakeBtnClick();
            });
        },
        h.main);
}

// 10, shake screen: "shake your phone"; no tap removes it, the shake does (below). The desktop's
// shake button stays usable under it.
void shakePrompt(const Here& h) {
    h.save(11);
    auto layer = h.step(9, nullptr, {});
    if (h.spot.passThrough) layer->letThrough(*h.spot.passThrough);
}

// 11, shake screen: the shake was detected.
void shaken(const Here& h) {
    h.dismiss(9);
}

// 11, shake screen: the find has grown: its panel, then the card's start button.
void meetTour(const Here& h) {
    h.save(12);
    h.step(10, h.control("findPanel"), [h] {
        auto card =
            RoleIntro::open(*h.game, *h.main, h.spot.charId, nullptr, discovery::CardMode::Meet);
        h.save(13);
        std::weak_ptr<RoleIntro> weak = card;
        h.step(11, card->findByName("startBtn"), [weak] {
            if (auto c = weak.lock()) c->onShakeEvent();
        });
    });
}

// 13, conversation: the options panel: the remove-worst-answer aid, this time free.
void removeWorstTour(const Here& h) {
    h.save(14);
    h.step(20, h.control("removeMarker"), [h] { h.conversation->removeBadResult(); });
}

// 14, conversation: a reply chosen: the instant reply, this time free.
void instantReplyTour(const Here& h) {
    h.save(15);
    h.step(21, h.control("secondBackBtn"), [h] { h.conversation->instantReplyFree(); });
}

// 14, detail card: the avatar opens the character's introduction card.
void avatarTour(const Here& h) {
    h.save(15);
    h.step(13, h.spot.avatar, [h] {
        RoleIntro::open(*h.game, h.host(), h.spot.charId, nullptr, discovery::CardMode::View);
    });
}

// 15, conversation: the answer came before the instant reply was tapped: the step goes and no
// diamonds are involved (the guide type stays 15).
void answerCame(const Here& h) {
    h.dismiss(21);
}

// 15, main screen: the discover tab (position 16, in memory only), then the scan entry.
void scanTour(const Here& h) {
    h.main->setGuideId(16);
    h.step(1004, h.control("tab3"), [h] {
        h.main->touchTab(3);
        if (h.main->guideId() != 16) return;
        h.save(17);
        h.step(14, h.control("sweepEntry"), [h] {
            if (auto* find = discoverPage(*h.main)) find->onSweepBtnClick();
        });
    });
}

// 17: the date outcome arms the rating prompt (DateOutcome).

// 17, friend profile: the whole page and its liking degree frame, then the gift button.
void likingTour(const Here& h) {
    h.save(18);
    auto layer = h.step(30, nullptr, [h] {
        if (h.spot.hideLikingFrame) h.spot.hideLikingFrame();
        h.step(31, h.spot.giftButton, [h] {
            if (h.spot.openGiftBox) h.spot.openGiftBox();
        });
    });
    if (h.spot.showLikingFrame) {
        layer->runAction(
            Sequence::create(DelayTime::create(1), CallFunc::create(h.spot.showLikingFrame)));
    }
}

// 18, gift box: the first gift, then (on the main screen) the give button.
void giftTour(const Here& h) {
    h.step(32, h.spot.firstGift, [h] {
        if (h.spot.selectFirstGift) h.spot.selectFirstGift();
        h.save(19);
        h.step(
            33, h.spot.giveButton,
            [h] {
                if (h.spot.giveFirstGift) h.spot.giveFirstGift();
            },
            h.main);
    });
}

// 19, friend profile: a liking degree changed (on every change: nothing is saved after 19): the
// bottom bar, then the liking degree of the contacts row.
void contactsTour(const Here& h) {
    h.step(
        34, h.control("mainbtns"),
        [h] {
            h.step(35, h.spot.likingDegree, {}, h.main);
            h.main->backEvent();
            if (h.spot.closeProfile) h.spot.closeProfile();
        },
        h.main);
}

// Where a row reads the position it waits for.
enum class From { Store, MainScreen };

struct Row {
    TutorialMoment when;
    From from;
    long long at;
    void (*run)(const Here&);
};

using M = TutorialMoment;
constexpr std::array<Row, 20> kChain{{
    {M::MainOpened, From::MainScreen, 1, firstChat},
    {M::ConversationOpened, From::Store, 2, firstConversation},
    {M::MoodEffectEnded, From::Store, 3, firstMood},
    {M::MainOpened, From::MainScreen, 100, redate},
    {M::MainOpened, From::MainScreen, 5, rewardsTour},
    {M::ProfileChatTapped, From::Store, 6, rewardsTourAgain},
    {M::AchievementClaimed, From::Store, 8, circleTour},
    {M::CircleLaidOut, From::MainScreen, 10, likeTour},
    {M::CirclePostLiked, From::MainScreen, 10, shakeTour},
    {M::ShakeOpened, From::Store, 10, shakePrompt},
    {M::ShakeDetected, From::Store, 11, shaken},
    {M::ShakeFound, From::Store, 11, meetTour},
    {M::PanelOpened, From::Store, 13, removeWorstTour},
    {M::OptionChosen, From::Store, 14, instantReplyTour},
    {M::DetailCardOpened, From::Store, 14, avatarTour},
    {M::AnswerArrived, From::Store, 15, answerCame},
    {M::MainOpened, From::MainScreen, 15, scanTour},
    {M::FriendProfileOpened, From::Store, 17, likingTour},
    {M::GiftBoxOpened, From::Store, 18, giftTour},
    {M::LikingChanged, From::Store, 19, contactsTour},
}};

}  // namespace

void reachChain(TutorialMoment moment, const Here& h) {
    for (const Row& row : kChain) {
        if (row.when != moment) continue;
        const long long at =
            row.from == From::MainScreen && h.main ? h.position() : h.game->save().getGuideType();
        if (at == row.at) {
            row.run(h);
            return;
        }
    }
}

}  // namespace hl::tutorial
