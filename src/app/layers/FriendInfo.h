#pragma once

#include <memory>
#include <string>

#include "engine/layout/Layout.h"
#include "engine/node/Node.h"

namespace hl {

class Button;
class GameContext;
class LayerColor;
class LikingMeter;
class ProfileDetailPanel;
class ProfilePicture;
struct CharacterRow;
struct LikingDegreeRecord;

// The friend profile ("个人空间") of a dated character, laid over the screen that opened it: the
// full-size background picture (dragged within its edges, zoomed between 1.42 and 3) with the
// animated figure, the highest impression with its rank figure, the liking degree bar with the
// gift button (characters above 15), three detail tabs, chat and share. The picture with its zoom,
// the liking meter and the detail panel are small parts the page owns (ProfilePicture,
// LikingMeter, ProfileDetailPanel; the page's look: ProfileLook.h). In bad mood (3 days or
// more below 60) the page is dimmed, the figure stands still and chat and zoom are locked until a
// gift lifts the degree to 60. Layouts "csb/friendinfo.csb" and "csb/friendinfodetail.csb".
// Node names: "friendInfo", "badMoodVeil", "closeBtn", "chatBtn",
// "shareBtn", "zoomInBtn", "zoomOutBtn", "impBar", "impText", "rankText", "likingBar",
// "likingNum", "giftBtn", "tab1" … "tab3", "tabMarker", "detailPanel", "likingFrame".
class FriendInfo : public Node {
  public:
    FriendInfo(GameContext& game, std::string sex = "girl", int charId = 1);
    ~FriendInfo() override;

    // Builds the page and adds it to `host` above its other content.
    static std::shared_ptr<FriendInfo> open(GameContext& game, Node& host, const std::string& sex,
                                            int charId);

    void onEnter() override;
    // The tutorial hears of the page once it is up (a liking degree record only).
    void onEnterTutorial();
    void onExit() override;

    // The gift box over the page (a modal child); it clears `boxWidget` when it closes.
    void onBoxClick();
    void boxClosed() { boxWidget_ = nullptr; }
    // A gift's gain: the degree rises (capped at 100; the record was changed by the box's rule),
    // the contacts follow, the bad mood is lifted at 60, and the record is saved.
    void refreshLikingDegreeUi(int delta);
    // The look after the record changed: bar, number, light; the contacts' rows; the bad mood.
    void showLikingChange();
    void showShy();
    void showNothappy();
    void setGray();
    void renew();
    // The detail panel on page 0, 1 or 2.
    void showDetail(int page);
    // The liking degree explanation frame; `autoDismiss`: it pops, stays 3 s and fades.
    void showTxt(bool autoDismiss);
    void hideTxt();
    // One zoom step: +0.02 (in) or -0.02 (out), within 1.42 and 3.
    void doomPic(bool in);
    // The tutorial's last step: the page hidden and removed 4 s later.
    void leaveForContacts();

    [[nodiscard]] LikingDegreeRecord* LdTbl() const { return ldTbl_; }
    [[nodiscard]] Node* boxWidget() const { return boxWidget_; }
    [[nodiscard]] Node* giftBtn() const;
    [[nodiscard]] bool grey() const { return grey_; }
    [[nodiscard]] bool reactionsActive() const { return reactions_; }
    [[nodiscard]] float picScale() const;
    [[nodiscard]] Node* background() const;
    [[nodiscard]] int maxImpression() const { return maxImpression_; }
    [[nodiscard]] const std::string& sex() const { return sex_; }
    [[nodiscard]] int charId() const { return charId_; }
    [[nodiscard]] const char* typeName() const override { return "FriendInfo"; }

  private:
    // building (FriendInfo.cpp)
    void buildPicture();
    void bindLayout();
    void bindButtons();
    void bindTabs();
    void close();
    // the liking degree (FriendInfoLiking.cpp)
    void addJoyfulUi();
    void refreshContacts();
    void detailClosed();

    GameContext& game_;
    std::string sex_;
    int charId_;
    const CharacterRow* row_ = nullptr;
    int maxImpression_ = 70;
    LikingDegreeRecord* ldTbl_ = nullptr;
    bool reactions_ = false;
    bool grey_ = false;
    bool tutorialTold_ = false;
    float screenHeight_ = 1136;
    std::unique_ptr<ProfilePicture> picture_;
    std::unique_ptr<ProfileDetailPanel> detail_;
    std::unique_ptr<LikingMeter> liking_;
    std::shared_ptr<LayerColor> veil_;
    std::shared_ptr<Layout> layout_;
    Node* boxWidget_ = nullptr;
    Button* chat_ = nullptr;
    Button* gift_ = nullptr;
    Node* marker_ = nullptr;
};

}  // namespace hl
