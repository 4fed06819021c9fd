#pragma once

#include <functional>
#include <memory>

#include "app/scenes/TutorialMoments.h"

namespace hl {

class FriendScene;
class MainScene;

// What the tutorial does on the main screen, as one seam (like ConversationGuide on the
// conversation screen): the screen calls these where the chain may show a step, with the guide
// position it holds in memory. The default does nothing; the tutorial's overlays implement it and
// are handed to the screen when it is registered (registerMainScene). A step that moves the chain
// on writes the store and tells the screen with MainScene::setGuideId.
class MainScreenGuide {
  public:
    virtual ~MainScreenGuide() = default;
    // The screen was built and entered.
    virtual void entered(MainScene& scene, long long guideId) { (void)scene, (void)guideId; }
    // Tab `tab` was selected.
    virtual void tabSelected(MainScene& scene, int tab, long long guideId) {
        (void)scene, (void)tab, (void)guideId;
    }
    // A sub-screen opened in place of the pages, or the open one closed.
    virtual void subScreenOpened(MainScene& scene, long long guideId) {
        (void)scene, (void)guideId;
    }
    virtual void subScreenClosed(MainScene& scene, long long guideId) {
        (void)scene, (void)guideId;
    }
    // An achievement tier was claimed on the shop's free-rewards page (guide type 8: step 7 over
    // the discover tab, then step 1001 over the friend circle entry). The first row in table
    // order is ShopLayer::achLayer().itemlists().front(); its onReceiveBtnClick() is step 6's
    // action, its "receiveBtn1" step 6's hole.
    virtual void achievementClaimed(MainScene& scene, long long guideId) {
        (void)scene, (void)guideId;
    }
    // The friend circle (the open sub-screen) has added its last row (at guide position 10:
    // step 1002 over circle.row(1)->likeButton(); its action is circle.likeFirstPost()).
    virtual void circleLaidOut(MainScene& scene, FriendScene& circle, long long guideId) {
        (void)scene, (void)circle, (void)guideId;
    }
    // A post of the friend circle was liked, the diamond already counted (at position 10: step
    // 1003 over the back button; its action closes the circle with backEvent() and shows step 8,
    // whose action is the discover page's onShakeBtnClick()).
    virtual void circleLiked(MainScene& scene, long long guideId) { (void)scene, (void)guideId; }
    // A moment of a sub-screen of the main screen (friend circle, shake, detail card, friend
    // profile, gift box): the screen passes what the steps there need (MainScene::reachTutorial).
    virtual void reach(MainScene& scene, TutorialMoment moment, const TutorialSpot& spot) {
        (void)scene, (void)moment, (void)spot;
    }
};

using MainScreenGuideFactory = std::function<std::unique_ptr<MainScreenGuide>()>;

}  // namespace hl
