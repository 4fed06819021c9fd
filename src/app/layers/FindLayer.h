#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/rules/Discovery.h"
#include "app/scenes/MainPages.h"
#include "engine/layout/Layout.h"
#include "engine/widgets/Widget.h"

namespace hl {

class GameContext;
class MainScene;

// The discover page, the main screen's third tab (layout "csb/findlayer.csb"): the friend
// circle, shake, sweep, gift shop and small-game entries, the shake and sweep badges, the icon
// of the newest unseen circle post and the discover tab's badge ("findBadge" of the tab bar).
// The circle, shake and sweep entries open once the tutorial has reached them; the four screens
// open as the main screen's sub-screen. update() runs every frame: a due circle post is
// published, and cooldowns that end light their badges.
// Node names: "circleEntry", "shakeEntry", "sweepEntry", "jingpinEntry", "gameEntry",
// "shakeBadge", "sweepBadge", "newPostIcon".
class FindLayer : public Node, public MainPage {
  public:
    FindLayer(GameContext& game, MainScene& main, float height);

    using Node::update;
    // Every frame, from the main screen: the due post, then shake and sweep readiness.
    void update() override;

    void onFriendBtnClick();
    void onShakeBtnClick();
    void onSweepBtnClick();
    void onJingPinClick();

    // The friend circle and the gift shop are built by their own screens; until they are set the
    // entries log the tap (the circle entry still clears its new-post mark).
    std::function<std::shared_ptr<Node>()> makeFriendScene, makeJingPinShop;

    [[nodiscard]] bool isCanShake() const { return badges_.isCanShake; }
    [[nodiscard]] bool isCanSweep() const { return badges_.isCanSweep; }
    [[nodiscard]] const char* typeName() const override { return "FindLayer"; }

  private:
    void bindEntries();
    void showBadges();
    void showNewPost(long long id);
    void refreshTabBadge();
    // A gated entry: false (and the page's toast, entries locked until it has gone) when closed.
    bool gateOpen(long long threshold);
    void setEntriesEnabled(bool on);
    void openScreen(std::shared_ptr<Node> screen, const std::string& title, bool scaled);

    GameContext& game_;
    MainScene& main_;
    std::string role_;
    discovery::PageBadges badges_;
    long long shakeReadyTime_ = 0;
    long long sweepDate_ = 0;
    std::shared_ptr<Layout> layout_;
    Widget* circle_ = nullptr;
    Widget* shake_ = nullptr;
    Widget* sweep_ = nullptr;
    Node* shakeBadge_ = nullptr;
    Node* sweepBadge_ = nullptr;
    Node* newPostIcon_ = nullptr;
};

}  // namespace hl
