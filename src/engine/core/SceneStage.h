#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace hl {

class Engine;
class Scene;  // the engine's scene node

// One argument of a scene entry: scenes are entered by name with a short list of these.
using SceneArg = std::variant<int, double, bool, std::string>;
using SceneArgs = std::vector<SceneArg>;

// How a new scene comes in: "" (at once), "fade" (cross-fade), "slideInR" (from the right) or
// "slideInL" (from the left), lasting `seconds`.
struct Transition {
    std::string name;
    double seconds = 0.2;
};

// Where a built scene is shown. The engine's director implements it; tests use a fake. Replacing
// the running scene runs the old scene's exit handlers and drops it whole.
class SceneStage {
  public:
    virtual ~SceneStage() = default;
    virtual void present(std::shared_ptr<Scene> scene, const Transition& transition) = 0;
    // Who receives the device's accelerometer samples (x, y, z in standard gravity); an empty
    // function stops them. Stages without a device ignore it.
    using AccelerometerFn = std::function<void(double x, double y, double z)>;
    virtual void setAccelerometerListener(AccelerometerFn fn) { (void)fn; }
    // The engine whose caches, sound and director the scenes shown here use; nullptr on a stage
    // without one (a test's fake), where screens draw no pictures and play no sound.
    [[nodiscard]] virtual Engine* engine() { return nullptr; }
};

// Reads an argument as a number (0 when absent or of another kind).
int sceneArgInt(const SceneArgs& args, std::size_t index, int fallback = 0);

}  // namespace hl
