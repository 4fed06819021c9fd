/*
 * Builds a framed text, hangs it on the host and lets one action sequence pop it, hold it,
 * optionally change the scene and remove it. The host owns the toast from addChild on; the
 * returned pointer is for callers that want to follow it.
 */
#include "app/layers/CardToast.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/NineSlice.h"

namespace hl {

std::shared_ptr<Node> showCardToast(GameContext& game, Node& host, const std::string& text,
                                    bool toShop) {
    auto frame = NineSlice::create("#i_frame2.png");
    frame->setName("cardToast");
    auto label = Label::create(text, 22);
    label->setTextColor({255, 255, 255, 255});
    Size size = frame->getContentSize();
    float needed = label->getContentSize().width + 60;
    // The frame grows for long text but never shrinks: a text 300 wide needs 360, which leaves 30
    // on each side.
    if (needed > size.width) frame->setContentSize({needed, size.height});
    // Centred only after the frame has its final width.
    label->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(label);
    // The toast keeps its distance from the header on taller screens.
    auto toasts = loadScreenLayout("csb/toasts.csb");
    toasts->fitToHeight(static_cast<float>(CONFIG_SCREEN_HEIGHT + game.app().offsetY()));
    frame->setPosition(bindNode<Node>(*toasts, "cardToastPlace")->getPosition());
    frame->setScale(0.5f);
    // The callback runs about 0.7 s later, when this function has long returned, so the game
    // context must outlive the toast.
    GameContext* g = &game;
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.3f), ScaleTo::create(0.1, 1.1f),
                                      DelayTime::create(0.5), CallFunc::create([g, toShop] {
                                          if (toShop) g->app().enterScene("MainScene", {4, 2});
                                      }),
                                      RemoveSelf::create()));
    host.addChild(frame, 200);
    return frame;
}

}  // namespace hl
