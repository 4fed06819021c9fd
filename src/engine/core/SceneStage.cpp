/*
 * Reads one scene argument as an int, whichever numeric kind it holds.
 */
#include "engine/core/SceneStage.h"

namespace hl {

int sceneArgInt(const SceneArgs& args, std::size_t index, int fallback) {
    if (index >= args.size()) return fallback;
    const SceneArg& a = args[index];
    if (auto* i = std::get_if<int>(&a)) return *i;
    // Truncates toward zero: 2.9 gives 2.
    if (auto* d = std::get_if<double>(&a)) return static_cast<int>(*d);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    // A string is not parsed, even "5"; it gives the fallback.
    return fallback;
}

}  // namespace hl
