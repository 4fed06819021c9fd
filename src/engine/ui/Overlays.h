#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hl {

class Scene;
class Node;
class Director;

// The toast: a nine-slice frame of "#i_frame2.png" at (320, 530 + offsetY) in front of the
// scene (z-order 200) with the text in size 24 white, centred at half the frame's width and 58
// up. It pops from half size to 1.2 in 0.1 s, settles to 1.0 in 0.1 s, stays 0.8 s and is
// removed. Returns the frame node (named "toast").
std::shared_ptr<Node> showToast(Scene& scene, const std::string& text, float offsetY);

// The message dialog: a veil (black, alpha 100) over the scene holding a white panel (alpha
// 220) two thirds of the visible area's shorter side wide and half as high, centred and raised
// by 50; the text in size 24, colour (0, 78, 145), at three quarters of the panel's height; below
// it a blue (20, 91, 131) box with "确定" in size 30. The veil swallows every touch, and the end
// of any touch removes the whole dialog. Returns the veil (named "messageDialog").
std::shared_ptr<Node> showMessageDialog(Scene& scene, const std::string& text);

// The desktop's simulated rewarded video: a full-screen "广告" overlay with a countdown of
// `seconds` and a close button ("videoClose"). `done(true)` when the countdown ends, `done(false)`
// when it is closed early; the overlay removes itself either way. Named "videoOverlay".
std::shared_ptr<Node> showVideoOverlay(Scene& scene, double seconds,
                                       std::function<void(bool)> done);

// What DesktopShell::setVideoPresenter takes: shows the overlay on the director's running scene
// (reports false at once when no scene runs).
std::function<void(std::function<void(bool)>)> videoOverlayPresenter(Director& director,
                                                                     double seconds);

}  // namespace hl
