// Inside a module: console lines go to the game's console (see hl_module_init in Module.h).
#include <string>

#include "platform/log/Log.h"
#include "platform/module/Module.h"

namespace hl {
namespace {

ModuleLogFunction gameLog = nullptr;

}  // namespace

void logLine(std::string_view module, std::string_view operation, std::string_view text) {
    if (gameLog) gameLog(module, operation, text);
}

}  // namespace hl

extern "C" __attribute__((visibility("default"))) void hl_module_init(hl::ModuleLogFunction log) {
    hl::gameLog = log;
}
