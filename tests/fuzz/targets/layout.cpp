// Layout files (res/csb/*.csb, replaceable by a hot update): whatever a file holds, it builds a
// node tree with console lines for what is wrong, fits a screen, plays its timelines and draws
// frames without a crash.
#include "engine/layout/Layout.h"
#include "fuzz/FuzzEngine.h"

HL_FUZZ_TARGET(layout) {
    using namespace hl;
    fuzz::silenceConsole();
    auto& bed = fuzz::engineFor("layout");
    auto layout = loadLayoutFromString(std::string(input), "csb/fuzz.csb");
    bed.scene->addChild(layout);
    layout->fitToHeight(960);
    for (const auto& name : layout->timelineNames()) {
        (void)layout->timelineDuration(name);
        layout->playTimeline(name, name.size() % 2 == 0);
    }
    bed.step(3);
    layout->stopTimeline();
    layout->removeFromParent();
}
