#pragma once

#include <memory>

namespace hl {

class DetailLayer;
class FriendInfo;
class GiftBox;
class Node;

// What the tutorial does on the detail card, the friend profile and the gift box, as one seam
// (like MainScreenGuide and ConversationGuide): the screens call these where the chain may show
// a step, with the stored guide type. The default does nothing; the tutorial's overlays implement
// it and hand it to the game with GameContext::setFriendsGuide. The screens move the stored guide
// type on themselves where they say so below.
class FriendsGuide {
  public:
    virtual ~FriendsGuide() = default;
    // The detail card entered `host` while the guide type was 14; the card has stored 15. Step
    // 13 (darkness 150) goes over `card.picBtn()`; a tap inside its hole is card.openIntro().
    virtual void detailEntered(DetailLayer& card, Node& host) { (void)card, (void)host; }
    // The profile's liking degree bar is up while the guide type was 17; the page has stored 18
    // and, 1 s later, shows its explanation frame without auto-dismiss. Step 30 (dim 100, after
    // 1.5 s, whole screen); its completion calls page.hideTxt() and shows step 31 over
    // page.giftBtn(), whose completion is page.onBoxClick().
    virtual void likingShown(FriendInfo& page) { (void)page; }
    // The gift box opened while the guide type was 18 (1 s later). Step 32 (dim 100) over
    // box.slot(1); its completion calls box.onClick(1), stores 19 and shows step 33 (dim 100,
    // after 1.5 s) over box.giveBtn(); its completion is box.giveFromGuide(1).
    virtual void giftBoxOpened(GiftBox& box) { (void)box; }
    // A gift changed the liking degree while the guide type was 19. Step 34 (dim 150, after 4 s)
    // over the main screen's tab bar; its completion shows step 35 over the contacts row's
    // degree and calls page.leaveForContacts().
    virtual void giftReceived(FriendInfo& page) { (void)page; }
};

}  // namespace hl
