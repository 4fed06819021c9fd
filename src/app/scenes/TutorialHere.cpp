// What the tutorial's rows work with: the moment's screens and the steps shown over them.
#include "app/scenes/TutorialHere.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/ClippingLayer.h"
#include "app/layers/GuideLayer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/MainScene.h"
#include "app/utils/SaveStore.h"

namespace hl::tutorial {

// The moment's own host wins, then the main screen, then the conversation. The conversation is
// dereferenced without a check, so at least one of the three must be set.
Node& Here::host() const {
    if (spot.host) return *spot.host;
    if (main) return *main;
    return *conversation;
}

float Here::extraHeight() const {
    return static_cast<float>(game->app().offsetY());
}

// Keeps the store and the in-memory position equal, so a tap can compare guideId() with the number
// just saved and stop if it has changed since. Without a main screen only the store is written.
void Here::save(long long type) const {
    game->save().setGuideType(type);
    if (main) main->setGuideId(type);
}

long long Here::position() const {
    return main ? main->guideId() : -1;
}

// The new layer goes into the holder that all copies of this Here share, so a later moment can
// find a step shown by an earlier one.
std::shared_ptr<GuideLayer> Here::step(const guide::Step& s, Node* target,
                                       std::function<void()> tap, Node* on) const {
    auto layer = GuideLayer::show(on ? *on : host(), s, extraHeight(), std::move(tap));
    layer->wearSkin(game->save().getRoleSex());
    if (target) layer->pointAt(*target);
    *shown = layer;
    return layer;
}

std::shared_ptr<GuideLayer> Here::step(int n, Node* target, std::function<void()> tap,
                                       Node* on) const {
    return step(guide::step(n), target, std::move(tap), on);
}

Node* Here::control(const std::string& name) const {
    Node* screen = main ? static_cast<Node*>(main) : static_cast<Node*>(conversation);
    return screen ? screen->findByName(name) : nullptr;
}

void Here::spotlight(int mode, std::function<void()> tap) const {
    ClippingLayer::Places places{conversation->heartCentre(), conversation->toggleBarCentre(),
                                 conversation->getContentSize().height, game->save().getRoleSex()};
    *shown = ClippingLayer::show(*conversation, mode, places, std::move(tap));
}

// Does nothing when the last overlay is gone, is not a guide step, or has another number:
// dismiss(21) leaves step 20 in place.
void Here::dismiss(int n) const {
    auto* layer = dynamic_cast<GuideLayer*>(shown->lock().get());
    if (layer && layer->step() == n) layer->dismiss();
}

}  // namespace hl::tutorial
