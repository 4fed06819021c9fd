/*
 * Builds a toast, a message dialog and a simulated video out of engine nodes and adds them to a
 * scene. Each one is assembled completely, added last, and later takes itself out: the toast by
 * its action, the dialog at the end of a touch, the video by a timer or its close button. The
 * z-orders 200, 1000 and 2000 put the dialog above the toast and the video above both. The two
 * full-screen overlays share a helper that swallows touches, and frames the engine lacks are drawn
 * in code before use.
 */
#include "engine/ui/Overlays.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Scene.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Shapes.h"

namespace hl {
namespace {

constexpr const char* kOk = "确定";
constexpr const char* kAdvert = "广告";
constexpr const char* kClose = "关闭";

// The engine's own white panel shape (tinted and faded by the nodes that use it).
Image panelShape() {
    return roundedRectImage(48, 48, 16, {255, 255, 255, 255});
}
Image buttonShape() {
    return roundedRectImage(36, 36, 12, {255, 255, 255, 255});
}
// Stand-in for the toast frame until the game's sheet provides "i_frame2.png".
Image toastShape() {
    return roundedRectImage(360, 100, 20, {0, 0, 0, 178});
}

std::shared_ptr<NineSlice> shape(const char* frameName, Image (*make)(), Size size, Color3B color,
                                 std::uint8_t opacity) {
    // The frame has to be registered before the nine-slice below refers to it by its "#" name.
    ensureFrame(frameName, make);
    auto n = NineSlice::create(std::string("#") + frameName, Rect(18, 18, 12, 12));
    n->setContentSize(size);
    n->setColor(color);
    n->setOpacity(opacity);
    return n;
}

Size visibleSizeOf(const Scene& scene) {
    return scene.getContentSize();
}

// A layer that takes every touch given to it, in front of everything under it.
TouchListenerPtr swallowAll(Node& node) {
    auto l = std::make_shared<TouchListener>();
    l->swallow = true;
    // Returning true claims the touch, so its end is reported here too. The caller gets the
    // listener back and can add its own onEnded.
    l->onBegan = [](const Touch&) { return true; };
    return node.addTouchListener(l);
}

}  // namespace

std::shared_ptr<Node> showToast(Scene& scene, const std::string& text, float offsetY) {
    ensureFrame("i_frame2.png", toastShape);
    auto frame = NineSlice::create("#i_frame2.png");
    frame->setName("toast");
    auto label = Label::create(text, 24);
    label->setTextColor({255, 255, 255, 255});
    Size size = frame->getContentSize();
    float needed = label->getContentSize().width + 60;
    // The frame only ever grows: on a 360 wide frame a 340 wide text needs 400 and widens it,
    // while a 200 wide text needs 260 and leaves it alone. This comes before the label is placed,
    // because the label is centred on the final width.
    if (needed > size.width) frame->setContentSize({needed, size.height});
    label->setPosition(frame->getContentSize().width / 2, 58);
    frame->addChild(label);
    frame->setPosition(320, 530 + offsetY);
    frame->setScale(0.5f);
    // Removal is the last step, 1.0 s of action time after the start (0.1 + 0.1 + 0.8), so the
    // caller has nothing to clean up.
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.2f), ScaleTo::create(0.1, 1.0f),
                                      DelayTime::create(0.8), RemoveSelf::create()));
    scene.addChild(frame, 200);
    return frame;
}

std::shared_ptr<Node> showMessageDialog(Scene& scene, const std::string& text) {
    Size vis = visibleSizeOf(scene);
    auto veil = LayerColor::create({0, 0, 0, 100}, vis.width, vis.height);
    veil->setName("messageDialog");
    // Without this the veil's alpha would fade its children as well: the panel's 220 would drop to
    // about 86 (220 * 100 / 255).
    veil->setCascadeOpacityEnabled(false);
    auto listener = swallowAll(*veil);
    Node* veilPtr = veil.get();
    // A raw pointer, since the listener belongs to the veil: a shared one would make the veil keep
    // itself alive.
    listener->onEnded = [veilPtr](const Touch&) { veilPtr->removeFromParent(); };

    // In a 640 x 960 scene the panel is about 427 x 213, centred at (320, 530).
    const float w = std::min(vis.width, vis.height) * 2.f / 3.f;
    const float h = w / 2;
    auto panel = shape("engine_panel.png", panelShape, {w, h}, {255, 255, 255}, 220);
    panel->setName("dialogPanel");
    panel->setPosition(vis.width / 2, vis.height / 2 + 50);
    veil->addChild(panel);

    // The text width of w - 40 leaves 20 free on either side of the panel.
    auto label = Label::create(text, 24, {w - 40, 0}, TextHAlign::Center);
    label->setTextColor({0, 78, 145, 255});
    label->setName("dialogText");
    label->setPosition(w / 2, h * 3 / 4);
    panel->addChild(label);

    auto box = shape("engine_button.png", buttonShape, {150, 56}, {20, 91, 131}, 255);
    box->setName("dialogOk");
    box->setPosition(w / 2, h / 4);
    panel->addChild(box);
    auto ok = Label::create(kOk, 30);
    ok->setTextColor({255, 255, 255, 255});
    ok->setPosition(75, 28);
    box->addChild(ok);

    scene.addChild(veil, 1000);
    return veil;
}

std::shared_ptr<Node> showVideoOverlay(Scene& scene, double seconds,
                                       std::function<void(bool)> done) {
    Size vis = visibleSizeOf(scene);
    auto overlay = LayerColor::create({24, 24, 28, 255}, vis.width, vis.height);
    overlay->setName("videoOverlay");
    // No onEnded is set here, unlike in the dialog: a touch outside the close button is taken and
    // does nothing.
    swallowAll(*overlay);
    // Reported once, whichever comes first: the countdown's end or the close button.
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(done));
    Node* self = overlay.get();
    // The timer and the button hold copies of this closure, but the copies share one callback
    // through the pointer, so whichever runs second finds it empty and returns.
    auto end = [finish, self](bool ok) {
        if (!*finish) return;
        // The callback is moved to a local and the shared one emptied before anything else runs,
        // so a nested call does nothing. Removing the overlay may destroy the timer and listener
        // that hold this closure, so after that only the locals fn and ok are used. The callback
        // runs last and may therefore put up a new overlay.
        auto fn = std::move(*finish);
        *finish = nullptr;
        self->removeFromParent();
        fn(ok);
    };

    auto title = Label::create(kAdvert, 72);
    title->setName("videoTitle");
    title->setTextColor({255, 255, 255, 255});
    title->setPosition(vis.width / 2, vis.height / 2 + 40);
    overlay->addChild(title);

    // Rounded up so that a started second still shows: 2.5 s reads 3, then 2, then 1, and ends
    // half a second later. Negative durations count as 0.
    auto remaining = std::make_shared<int>(static_cast<int>(std::ceil(std::max(0.0, seconds))));
    auto countdown = Label::create(std::to_string(*remaining), 30);
    countdown->setName("videoCountdown");
    countdown->setTextColor({255, 255, 255, 255});
    countdown->setPosition(vis.width - 60, vis.height - 60);
    overlay->addChild(countdown);
    Label* countdownPtr = countdown.get();
    // This tick changes only the number shown and stops at 0; the end itself comes from the
    // one-shot timer below.
    overlay->schedule(
        [remaining, countdownPtr](double) {
            if (*remaining > 0) --*remaining;
            countdownPtr->setString(std::to_string(*remaining));
        },
        1.0);
    overlay->scheduleOnce([end] { end(true); }, std::max(0.0, seconds));

    auto close = shape("engine_button.png", buttonShape, {120, 56}, {90, 90, 96}, 255);
    close->setName("videoClose");
    close->setPosition(90, vis.height - 60);
    auto closeText = Label::create(kClose, 26);
    closeText->setTextColor({255, 255, 255, 255});
    closeText->setPosition(60, 28);
    close->addChild(closeText);
    auto tap = std::make_shared<TouchListener>();
    Node* closePtr = close.get();
    tap->onBegan = [closePtr](const Touch& t) { return closePtr->hitTest(t.location); };
    // The touch must both begin and end on the button, so sliding off before letting go cancels
    // the close.
    tap->onEnded = [closePtr, end](const Touch& t) {
        if (closePtr->hitTest(t.location)) end(false);
    };
    close->addTouchListener(tap);
    overlay->addChild(close);

    scene.addChild(overlay, 2000);
    return overlay;
}

std::function<void(std::function<void(bool)>)> videoOverlayPresenter(Director& director,
                                                                     double seconds) {
    // The director is held by reference and must outlive the returned function. The running scene
    // is looked up at each call, so the overlay lands on whatever scene is current then.
    return [&director, seconds](std::function<void(bool)> done) {
        Scene* scene = director.runningScene();
        if (!scene) {
            done(false);
            return;
        }
        showVideoOverlay(*scene, seconds, std::move(done));
    };
}

}  // namespace hl
