#pragma once

#include <functional>
#include <memory>

#include "engine/node/Node.h"

namespace hl {

class AnimationNode;
class Button;
class Layout;
class Sprite;
struct CharacterRow;

// The friend profile's picture: the full-size background with the animated figure(s), dragged
// within its edges and zoomed between 1.42 and 3 while a zoom button of the page's layout is held.
// It builds its nodes into the page that owns it. In the bad mood the picture is locked: the
// figures stand still and the zoom buttons are grey.
// Node names: "profileBack", "profileBg", "profileFigure", "profileFigure2", "dragArea"; bound
// from the page's layout: "zoomInBtn", "zoomOutBtn".
class ProfilePicture {
  public:
    // `mayDrag` says whether a touch may start a drag at all (not while the gift box is up);
    // `onTouchAt` hears every touch that begins on the page, before the drag zone is tested.
    struct Hooks {
        std::function<bool()> mayDrag;
        std::function<void(Vec2)> onTouchAt;
    };

    ProfilePicture(Node& page, const CharacterRow* row, float screenHeight);

    // The black back, the picture and its figures (below the page's other content).
    void build();
    // The touch area that drags the picture (above the picture, below the page's buttons).
    void buildDragArea(Hooks hooks);
    // The zoom buttons: zoom while held (not while locked), faded in after the page slid in. The
    // held zoom steps on every frame of the page.
    void bindZoomButtons(Layout& layout);

    // One zoom step: +0.02 (in) or -0.02 (out, back to the middle), within 1.42 and 3.
    void zoomStep(bool in);
    // Locked (bad mood): the zoom stops and its buttons are grey, the figures stand still.
    // Unlocked: all of it moves again.
    void setLocked(bool locked);

    [[nodiscard]] AnimationNode& figure() const { return *figure_; }
    [[nodiscard]] Node* background() const;
    [[nodiscard]] float scale() const;

  private:
    // Zooming while a zoom button is held: +1 in, -1 out, 0 none. Zooming out holds the drag.
    void setZooming(int direction);
    // One frame of the held zoom.
    void tick();
    bool touchBegan(Vec2 at);
    void touchMoved(Vec2 at);
    void clamp();
    // Where the picture rests unzoomed: the middle of the page.
    [[nodiscard]] Vec2 centre() const;

    Node& page_;
    const CharacterRow* row_;
    float screenHeight_;
    Hooks hooks_;
    bool dragSuspended_ = false;
    bool dragging_ = false;
    int zooming_ = 0;
    Vec2 touchStart_, bgStart_;
    std::shared_ptr<Sprite> bg_;
    std::shared_ptr<AnimationNode> figure_, figure2_;
    Button* zoomIn_ = nullptr;
    Button* zoomOut_ = nullptr;
};

}  // namespace hl
