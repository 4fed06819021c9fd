// The tutorial's two seams: what the main screen and the conversation report, handed to the chain.
#include <memory>

#include "app/items/FriendsCircleItem.h"
#include "app/scenes/FriendScene.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/TutorialChain.h"
#include "app/scenes/TutorialHere.h"

namespace hl {
namespace {

using tutorial::Here;
using tutorial::reachChain;
using M = TutorialMoment;

// Turns the main screen's callbacks into moments for the chain. The guide number that comes with
// some of them is ignored, because reachChain reads the position itself, from the main screen or
// from the store as each row demands.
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
        // The tap may run after the circle has closed. A weak reference neither keeps the circle
        // alive nor dangles: once it is gone, the like does nothing.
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
    // The outer pointer is shared by every Here made below, the inner one leaves the overlay's
    // lifetime to others. Being made once per tutorial, it lets ShakeDetected dismiss the step 9
    // that ShakeOpened showed.
    std::shared_ptr<std::weak_ptr<Node>> shown_ = std::make_shared<std::weak_ptr<Node>>();
};

// The conversation's counterpart. With no main screen in its Here, positions are read from the
// saved guide type and save() writes only the store.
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
        // Goes round the chain, so the guide type is neither read nor changed, and the tap has no
        // action of its own. The spotlight still replaces the last overlay in the shared holder.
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
    // Separate from the main tutorial's holder. It carries step 21 from OptionChosen to
    // AnswerArrived, which dismisses it.
    std::shared_ptr<std::weak_ptr<Node>> shown_ = std::make_shared<std::weak_ptr<Node>>();
};

}  // namespace

// The tutorial keeps a reference to the game, so the game must outlive the returned object.
std::unique_ptr<MainScreenGuide> makeMainTutorial(GameContext& game) {
    return std::make_unique<MainTutorial>(game);
}

std::unique_ptr<ConversationGuide> makeConversationTutorial(GameContext& game) {
    return std::make_unique<ConversationTutorial>(game);
}

}  // namespace hl
