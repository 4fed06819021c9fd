// The update server's answer with its module list, against the local list kept in the store:
// whatever the answer holds, the modules to download are chosen and recorded without a crash, and
// the local list written back reads again as itself.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"
#include "update/ModuleList.h"

HL_FUZZ_TARGET(update_list) {
    using namespace hl;
    const auto texts = fuzz::splitInput(input, 2);
    const auto answer = nlohmann::json::parse(texts[0], nullptr, false);
    const nlohmann::json body =
        answer.is_object() ? answer.value("body", nlohmann::json()) : nlohmann::json();
    const auto server = moduleListFromJson(body);
    auto local = moduleListFromJson(nlohmann::json::parse(texts[1], nullptr, false));
    for (const auto& m : modulesToUpdate(server, local)) {
        (void)m.idText();
        recordModule(local, m);
    }
    const std::string saved = moduleListToJson(local).dump();
    if (moduleListToJson(moduleListFromJson(nlohmann::json::parse(saved))).dump() != saved)
        std::abort();
}
