// Particle effects: the documented keys, emitting and dying on the virtual clock, removal when
// finished, trails of free particles behind a moving emitter, and broken files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/particles/ParticleSystem.h"
#include "support/EngineTestBed.h"

namespace hl {
namespace {

using test::EngineTestBed;

// No emission rate is given, so the default has to be worked out from the other keys. The last
// test writes the same text to disk, where its texture does not exist.
constexpr const char* kDocExample = R"(<plist version="1.0"><dict>
  <key>duration</key><real>0.6</real>
  <key>maxParticles</key><integer>40</integer>
  <key>particleLifespan</key><real>0.8</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
  <key>speed</key><real>220</real><key>speedVariance</key><real>60</real>
  <key>gravityy</key><real>-300</real>
  <key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>4</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.45</real>
  <key>startColorBlue</key><real>0.6</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>blendAdditive</key><true/>
  <key>positionType</key><integer>1</integer>
  <key>textureFileName</key><string>heart_particle.png</string>
</dict></plist>)";

TEST(Particles, ReadsTheDocumentedKeys) {
    std::string error;
    auto c = parseParticlePlist(kDocExample, error);
    ASSERT_TRUE(c) << error;
    EXPECT_DOUBLE_EQ(c->duration, 0.6);
    EXPECT_EQ(c->maxParticles, 40);
    // 40 particles over a lifespan of 0.8 make 50 a second.
    EXPECT_FLOAT_EQ(c->rate(), 50) << "default rate: maxParticles / lifespan";
    EXPECT_FLOAT_EQ(c->angleVar, 180);
    EXPECT_FLOAT_EQ(c->gravity.y, -300);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.45f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0);
    EXPECT_TRUE(c->additive);
    EXPECT_EQ(c->positionType, 1);
    EXPECT_EQ(c->textureFile, "heart_particle.png");
    // An empty dictionary is a valid effect made of defaults, not an error.
    auto empty = parseParticlePlist("<plist><dict/></plist>", error);
    ASSERT_TRUE(empty);
    EXPECT_DOUBLE_EQ(empty->duration, -1) << "emits for ever unless told";
}

// Simple settings the tests can count with: 20 particles a second, each with the given life. The
// rate is set outright, so it does not follow from maxParticles, and the limit of 50 stays above
// the 10 or 20 particles the tests expect.
ParticleConfig still(double duration, float life) {
    ParticleConfig c;
    c.duration = duration;
    c.maxParticles = 50;
    c.emissionRate = 20;
    c.life = life;
    c.startSize = 10;
    c.endSize = -1;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    return c;
}

TEST(Particles, AnEffectWithADurationRemovesItselfWhenItsLastParticleDies) {
    for (bool autoRemove : {true, false}) {
        EngineTestBed bed;
        auto scene = bed.showEmpty();
        auto fx = ParticleSystem::createWithConfig(still(0.5, 1.0));
        fx->setAutoRemoveOnFinish(autoRemove);
        scene->addChild(fx);
        bed.run(0.5);
        // Half a second at 20 a second gives 10; one more or less depends on where the frames
        // fall.
        EXPECT_NEAR(static_cast<double>(fx->getParticleCount()), 10, 1);
        EXPECT_FALSE(fx->isActive()) << "stopped emitting at its duration";
        // The clock is now at 1.4. The last particles were born just before 0.5 and live for 1.0,
        // so they are due to die just before 1.5.
        bed.run(0.9);
        EXPECT_NE(fx->getParent(), nullptr) << "particles still alive";
        // At 1.6 all of them are dead, whichever frame they were born in.
        bed.run(0.2);
        EXPECT_EQ(fx->getParticleCount(), 0u);
        // An effect told not to remove itself stays in the scene, empty. The local pointer keeps
        // the other one readable after it has left its parent.
        EXPECT_EQ(fx->getParent() != nullptr, !autoRemove);
    }
}

TEST(Particles, ForEverEmittersKeepTheirCountAndStopSystemLetsThemDie) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    auto fx = ParticleSystem::createWithConfig(still(-1, 1.0));
    scene->addChild(fx);
    // Three lifetimes are enough to settle: from then on as many die as are born, which holds the
    // count at 20 x 1.0.
    bed.run(3);
    EXPECT_NEAR(static_cast<double>(fx->getParticleCount()), 20, 1) << "rate x life";
    fx->stopSystem();
    // Slightly longer than one life, so even a particle born in the last frame before the stop is
    // gone. Removal was never asked for here, so it is what an effect does by default.
    bed.run(1.1);
    EXPECT_EQ(fx->getParent(), nullptr);
}

// The x extent of what the effect draws this frame.
std::pair<float, float> drawnSpan(EngineTestBed& bed) {
    DrawList list;
    // The list is built without drawing anything, so the span comes from exact corner positions
    // and not from pixels.
    bed.director().buildDrawList(list);
    // The limits start far outside the screen and the wrong way round, so the first vertex
    // replaces both. With nothing drawn they come back as they are, with lo above hi.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : list.vertices()) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    return {lo, hi};
}

TEST(Particles, FreeParticlesTrailBehindAMovingEmitterAndRelativeOnesFollowIt) {
    for (bool free : {true, false}) {
        EngineTestBed bed;
        auto scene = bed.showEmpty();
        auto rider = Node::create();
        rider->setPosition(100, 500);
        scene->addChild(rider);
        // A life of 5 seconds is meant to outlast the ride, so the earliest particles can still
        // mark where it began.
        auto config = still(-1, 5.0);
        config.positionType = free ? 1 : 0;
        rider->addChild(ParticleSystem::createWithConfig(config));
        for (int i = 0; i < 60; ++i) {
            // The rider moves before each frame, from 100 to 100 + 5 x 59 = 395 at the end. Free
            // particles are therefore spread over that whole way, while relative ones, 10 wide,
            // stay around 395.
            rider->setPositionX(100 + 5 * static_cast<float>(i));
            bed.frames(1);
        }
        auto [lo, hi] = drawnSpan(bed);
        if (free) {
            EXPECT_LT(lo, 150) << "the first particles stayed near the start";
            EXPECT_GT(hi, 380);
        } else {
            EXPECT_GT(lo, 380) << "every particle moved with the rider";
        }
    }
}

TEST(Particles, BrokenFilesAndMissingTexturesAreReportedNotFatal) {
    EngineTestBed bed;
    auto scene = bed.showEmpty();
    std::filesystem::create_directories(bed.resDir() + "/particle");
    // The text breaks off inside a key, so it fails while being parsed. The file below parses well
    // and fails one step later, at its texture.
    std::ofstream(bed.resDir() + "/particle/bad.plist") << "<plist><dict><key>duration";
    std::ofstream(bed.resDir() + "/particle/notex.plist") << kDocExample;

    auto bad = ParticleSystem::create("particle/bad.plist");
    // A failed load still returns an effect, one that is not active, so it can be added to the
    // scene like the others.
    EXPECT_FALSE(bad->isActive());
    EXPECT_TRUE(bed.logged("[Particle:load]: particle/bad.plist: not a property list"));
    auto missing = ParticleSystem::create("particle/none.plist");
    EXPECT_TRUE(bed.logged("cannot read particle/none.plist"));
    auto noTexture = ParticleSystem::create("particle/notex.plist");
    EXPECT_TRUE(bed.logged("texture heart_particle.png not found"));
    scene->addChild(bad);
    scene->addChild(missing);
    scene->addChild(noTexture);
    bed.run(0.2);
    // Without its texture the effect goes on emitting; only the picture is lost.
    EXPECT_GT(noTexture->getParticleCount(), 0u);
    // All three effects are in the scene by now, so this draws the failed ones too.
    Image frame = bed.render();
    EXPECT_FALSE(frame.empty());
}

}  // namespace
}  // namespace hl
