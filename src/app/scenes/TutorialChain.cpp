#include "app/scenes/TutorialChain.h"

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
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"

namespace hl {
namespace {

// ---- what a row works with ------------------------------------------------------------

// The moment being handled, copied into the taps of the steps it shows: the screens, what they
// offer, and the overlay shown last (the screens' own events end some steps).
struct Here {
    GameContext* game = nullptr;
    MainScene* main = nullptr;
    GameScene* conversation = nullptr;
    TutorialSpot spot;
    std::shared_ptr<std::weak_ptr<Node>> shown;

    [[nodiscard]] Node& host() const {
        if (spot.host) return *spot.host;
        if (main) return *main;
        return *conversation;
    }
    [[nodiscard]] float extraHeight() const { return static_cast<float>(game->app().offsetY()); }
    // The saved guide type, and the main screen's position with it.
    void save(long long type) const {
        game->save().setGuideType(type);
        if (main) main->setGuideId(type);
    }
    [[nodiscard]] long long position() const { return main ? main->guideId() : -1; }
    // Shows guide step `s` on `on` (default: the moment's host), its hole on `target` when
    // given; `tap` runs on a tap in the hole.
    std::shared_ptr<GuideLayer> step(const guide::Step& s, Node* target, std::function<void()> tap,
                                     Node* on = nullptr) const {
        auto layer = GuideLayer::show(on ? *on : host(), s, extraHeight(), std::move(tap));
        if (target) layer->pointAt(*target);
        *shown = layer;
        return layer;
    }
    std::shared_ptr<GuideLayer> step(int n, Node* target, std::function<void()> tap,
                                     Node* on = nullptr) const {
        return step(guide::step(n), target, std::move(tap), on);
    }
    // A control of the main screen or of the conversation by its node name.
    [[nodiscard]] Node* control(const std::string& name) const {
        Node* screen = main ? static_cast<Node*>(main) : static_cast<Node*>(conversation);
        return screen ? screen->findByName(name) : nullptr;
    }
    // The conversation's spotlight prompt of `mode`.
    void spotlight(int mode, std::function<void()> tap) const {
        ClippingLayer::Places places{conversation->heartCentre(), conversation->toggleBarCentre(),
                                     conversation->getContentSize().height};
        *shown = ClippingLayer::show(*conversation, mode, places, std::move(tap));
    }
    // Removes the shown guide step `n`, if it is still there.
    void dismiss(int n) const {
        auto* layer = dynamic_cast<GuideLayer*>(shown->lock().get());
        if (layer && layer->step() == n) layer->dismiss();
    }
};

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

// ---- the two seams --------------------------------------------------------------------

class MainTutorial final : public MainScreenGuide {
  public:
    explicit MainTutorial(GameContext& game) : game_(game) {}
    void entered(MainScene& scene, long long) override { run(scene, M::MainOpened, {}); }
    void achievementClaimed(MainScene& scene, long long) override {
        run(scene, M::AchievementClaimed, {});
    }
    void reach(MainScene& scene, TutorialMoment moment, const TutorialSpot& spot) override {
        run(scene, moment, spot);
    }
    void circleLaidOut(MainScene& scene, FriendScene& circle, long long) override {
        TutorialSpot spot;
        if (FriendsCircleItem* first = circle.row(1)) spot.likeButton = &first->likeButton();
        std::weak_ptr<Node> weak = circle.shared_from_this();
        spot.likeFirstPost = [weak] {
            if (auto open = weak.lock()) static_cast<FriendScene&>(*open).likeFirstPost();
        };
        run(scene, M::CircleLaidOut, spot);
    }
    void circleLiked(MainScene& scene, long long) override { run(scene, M::CirclePostLiked, {}); }

  private:
    void run(MainScene& scene, TutorialMoment moment, const TutorialSpot& spot) {
        reachChain(moment, Here{&game_, &scene, nullptr, spot, shown_});
    }
    GameContext& game_;
    std::shared_ptr<std::weak_ptr<Node>> shown_ = std::make_shared<std::weak_ptr<Node>>();
};

class ConversationTutorial final : public ConversationGuide {
  public:
    explicit ConversationTutorial(GameContext& game) : game_(game) {}
    void entered(GameScene& scene, long long) override { run(scene, M::ConversationOpened, {}); }
    void panelOpened(GameScene& scene, long long) override { run(scene, M::PanelOpened, {}); }
    void optionChosen(GameScene& scene, long long) override { run(scene, M::OptionChosen, {}); }
    void moodEffectEnded(GameScene& scene, long long) override {
        run(scene, M::MoodEffectEnded, {});
    }
    void answerArrived(GameScene& scene, long long) override { run(scene, M::AnswerArrived, {}); }
    // The help button: the spotlight on the heart and the toggle bar, whatever the guide type.
    void helpRequested(GameScene& scene) override {
        Here{&game_, nullptr, &scene, {}, shown_}.spotlight(1, {});
    }
    void reach(GameScene& scene, TutorialMoment moment, const TutorialSpot& spot) override {
        run(scene, moment, spot);
    }

  private:
    void run(GameScene& scene, TutorialMoment moment, const TutorialSpot& spot) {
        reachChain(moment, Here{&game_, nullptr, &scene, spot, shown_});
    }
    GameContext& game_;
    std::shared_ptr<std::weak_ptr<Node>> shown_ = std::make_shared<std::weak_ptr<Node>>();
};

}  // namespace

std::unique_ptr<MainScreenGuide> makeMainTutorial(GameContext& game) {
    return std::make_unique<MainTutorial>(game);
}

std::unique_ptr<ConversationGuide> makeConversationTutorial(GameContext& game) {
    return std::make_unique<ConversationTutorial>(game);
}

}  // namespace hl
