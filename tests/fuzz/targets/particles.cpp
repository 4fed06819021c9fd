// Particle effects (particle/*.plist): whatever the property list holds, it is refused with a
// reason or makes an emitter that runs and draws for a few seconds within bounded memory.
#include "engine/particles/ParticleSystem.h"
#include "fuzz/FuzzEngine.h"

HL_FUZZ_TARGET(particles) {
    using namespace hl;
    fuzz::silenceConsole();
    auto& bed = fuzz::engineFor("particles");
    std::string error;
    auto config = parseParticlePlist(std::string(input), error);
    if (!config) return;
    (void)config->rate();
    auto emitter = ParticleSystem::createWithConfig(*config);
    emitter->setSeed(1);
    emitter->setPosition(320, 568);
    bed.scene->addChild(emitter);
    for (int i = 0; i < 4; ++i) {
        emitter->update(0.5);
        bed.step(1);
    }
    emitter->stopSystem();
    emitter->update(1);
    emitter->removeFromParent();
}
