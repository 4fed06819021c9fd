/*
 * Holds one process-wide engine pointer, null until set, which setNodeEngine swaps and nodeEngine
 * reads.
 */
#include "engine/node/NodeResources.h"

namespace hl {
namespace {
Engine* registered = nullptr;
}

Engine* nodeEngine() {
    return registered;
}

Engine* setNodeEngine(Engine* engine) {
    Engine* before = registered;
    registered = engine;
    return before;
}

}  // namespace hl
