// Headless scripts (--script FILE): whatever a script holds, it is refused with the line and the
// reason, or parsed into commands. Its includes are looked up in an empty folder.
#include "engine/headless/Script.h"
#include "fuzz/FuzzTarget.h"

HL_FUZZ_TARGET(headless_script) {
    using namespace hl;
    std::string error;
    (void)parseScript(std::string(input), error, fuzz::scratchDir("headless_script"));
}
