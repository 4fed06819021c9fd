#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/node/Node.h"
#include "engine/render/Texture.h"

namespace hl {

// What a particle effect file says (docs/formats/particles.md). Colours are 0..1.
struct ParticleConfig {
    struct Color4F {
        float r = 0, g = 0, b = 0, a = 0;
    };
    double duration = -1;  // -1: for ever
    int maxParticles = 0;
    float emissionRate = -1;  // -1: maxParticles / particleLifespan
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Vec2 sourceVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;  // endSize -1: keeps the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive = false;
    int positionType = 0;  // 1: free
    std::string textureFile;

    [[nodiscard]] float rate() const;
};

// Reads an effect from the text of its property list. nullopt and `error` on a broken file.
std::optional<ParticleConfig> parseParticlePlist(const std::string& text, std::string& error);

// A particle emitter. It emits while active (for the configured duration, or for ever), moves
// its particles every frame and draws each as a textured quad. By default particles live in
// the coordinates of the emitter's parent, so moving the parent carries them; with the free
// position type they stay where they were emitted in the scene, so a moving emitter leaves a
// trail; grouped particles move with the emitter itself. With auto-remove on (the default), an
// emitter whose duration has ended removes itself once its last particle dies. Randomness comes
// from a seeded generator, so a run (and a headless screenshot) is repeatable.
class ParticleSystem : public Node {
  public:
    enum class PositionType { Free, Relative, Grouped };

    ParticleSystem();
    ~ParticleSystem() override;
    // Loads "particle/xxx.plist" (through the search paths) and its texture beside it. A missing
    // or broken file gives an inactive emitter and one console line; a missing texture draws
    // soft round dots instead.
    static std::shared_ptr<ParticleSystem> create(const std::string& plistPath);
    static std::shared_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config,
                                                            TexturePtr texture = nullptr);

    [[nodiscard]] const ParticleConfig& getConfig() const { return config_; }
    void setConfig(const ParticleConfig& config);
    void setTexture(TexturePtr texture);

    void setPositionType(PositionType type) { positionType_ = type; }
    [[nodiscard]] PositionType getPositionType() const { return positionType_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    [[nodiscard]] bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(double seconds) { config_.duration = seconds; }
    void setSeed(std::uint32_t seed) { random_.seed(seed); }

    // Starts emitting again from the beginning (existing particles are dropped).
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    [[nodiscard]] bool isActive() const { return active_; }
    [[nodiscard]] std::size_t getParticleCount() const { return particles_.size(); }
    // Active and no particle left: nothing more will be drawn.
    [[nodiscard]] bool isFinished() const { return !active_ && particles_.empty(); }

    void update(double dt) override;
    void onEnter() override;
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "ParticleSystem"; }

  private:
    struct Particle {
        Vec2 origin;  // the emitter's place when it was emitted, in the storage space
        Vec2 offset;  // from the origin
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        float size, sizeDelta;
        float spin, spinDelta;
        ParticleConfig::Color4F color, colorDelta;
        float timeLeft;
    };
    void emitOne();
    void advance(Particle& p, float dt) const;
    float vary(float value, float variance);
    // The emitter's origin in the space its particles are stored in.
    [[nodiscard]] Vec2 emitterOrigin() const;

    ParticleConfig config_;
    TexturePtr texture_;
    PositionType positionType_ = PositionType::Relative;
    bool autoRemove_ = true;
    bool active_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    std::vector<Particle> particles_;
    std::minstd_rand random_{20240601u};
};

}  // namespace hl
