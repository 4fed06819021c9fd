#pragma once

namespace hl {

// What shell callbacks and rewards may ask of the running scene. Scenes that offer an operation
// override it; the others keep the default, which does nothing (the stored values have changed
// already, so they stand even when no screen refreshes).
class SceneCallbacks {
  public:
    virtual ~SceneCallbacks() = default;
    virtual void secondBackResult() {}   // instant reply paid by a video
    virtual void removeBadResult() {}    // worst answer removed by a video
    virtual void relaodSmsAndDiaUI() {}  // stored SMS or diamonds changed elsewhere
    virtual void onShake() {}            // the player shook the device
};

}  // namespace hl
