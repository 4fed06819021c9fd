/*
 * Dresses a profile page that is already loaded: moves its panels in, fills in the figures,
 * colours it for the cast and locks buttons. The functions keep no state and find the page's parts
 * by node name.
 */
#include "app/layers/ProfileLook.h"

#include "app/rules/Contacts.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"

namespace hl {
namespace {

constexpr Color3B kGrey{150, 150, 150};
constexpr Color3B kFull{255, 255, 255};

}  // namespace

void slideInProfilePanels(Layout& page) {
    // The marker's position is used as a distance: with (0, -300) a node at (320, 200) starts at
    // (320, -100) and returns in 0.5 s. The current position counts as the resting place, so a
    // second call during the slide would make a halfway point the target.
    const Vec2 offset = bindNode<Node>(page, "slideInOffset")->getPosition();
    for (const char* name : {"impPanel", "chatBtn", "shareBtn"}) {
        Node* n = page.findByName(name);
        if (!n) continue;
        const Vec2 place = n->getPosition();
        n->setPosition(place.x + offset.x, place.y + offset.y);
        n->runAction(EaseSineOut::create(MoveTo::create(0.5, place)));
    }
}

void fillProfileImpression(Layout& page, int impression, const std::string& sex) {
    if (auto* bar = page.findByName<LoadingBar>("impBar"))
        bar->setPercent(static_cast<float>(impression));
    auto imp = bindNode<Label>(page, "impText");
    imp->setString(std::to_string(impression) + "%");
    auto rank = bindNode<Label>(page, "rankText");
    rank->setString(std::to_string(contacts::rankFigure(impression)) + "%");
    // The tail follows the rank's width, so this has to come after the new text: x 100 and width
    // 40 put it at 144.
    if (auto* tail = page.findByName("rankTail"))
        tail->setPositionX(rank->getPositionX() + rank->getContentSize().width + 4);
    const Color3B deep = skinColors(sex).deep;
    imp->setTextColor({deep.r, deep.g, deep.b, 255});
    rank->setTextColor({deep.r, deep.g, deep.b, 255});
}

void paintProfileSkin(Layout& page, const std::string& sex) {
    const SkinColors skin = skinColors(sex);
    for (const char* name : {"shareBtn", "zoomInBtn", "zoomOutBtn", "tab1", "tab2", "tab3"})
        bindNode<Button>(page, name)->setTitleColor(skin.deep);
    bindNode<Node>(page, "tabMarker")->setColor(skin.primary);
}

void setProfileButtonLocked(Button& button, bool locked) {
    // White leaves the button's own colours untinted. Both properties are set on each call, so
    // unlocking fully undoes locking.
    button.setColor(locked ? kGrey : kFull);
    button.setEnabled(!locked);
}

}  // namespace hl
