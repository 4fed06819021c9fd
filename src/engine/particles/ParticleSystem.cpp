/*
 * Turns a property list into a particle configuration and runs the emitter that plays it. A
 * configuration reaches the emitter through setConfig, which restarts it; from then on each update
 * moves the live particles, drops the dead ones and emits new ones, and draw turns the survivors
 * into quads. Particles are stored as an origin plus an offset in a space chosen by the position
 * type, so emitterOrigin and draw must agree on that space. The emitter stays scheduled for
 * updates until it is inactive and its last particle is gone.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <pugixml.hpp>

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// The soft round dot drawn when an effect's texture is missing.
TexturePtr fallbackDot() {
    Engine* engine = nodeEngine();
    if (!engine) return nullptr;
    const std::string key = "hl:particle-dot";
    // The dot is stored in the engine's texture store under this key, so later calls find it
    // instead of building it again.
    if (auto t = engine->textures().find(key)) return t;
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The half pixel samples at pixel centres, which keeps the dot symmetric: x = 0 gives
            // -0.97 and x = 31 gives 0.97.
            float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            std::uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Squaring the falloff softens the rim: halfway out a is 0.5 and the stored alpha 63,
            // not 127.
            p[3] = static_cast<std::uint8_t>(255 * a * a);
        }
    }
    return engine->textures().add(key, std::move(img));
}

// Keeps the trailing slash so a file name can be appended directly: "particle/a.plist" gives
// "particle/", and a bare file name gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

// A negative emissionRate means the rate is derived so that the pool stays about full: 50
// particles living 2 seconds give 25 a second. Without a positive life this gives 0, and nothing
// is emitted.
float ParticleConfig::rate() const {
    if (emissionRate >= 0) return emissionRate;
    return life > 0 ? static_cast<float>(maxParticles) / life : 0.f;
}

std::optional<ParticleConfig> parseParticlePlist(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    auto ok = doc.load_buffer(text.data(), text.size());
    if (!ok) {
        error = std::string("not a property list: ") + ok.description();
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "no <plist><dict> at the top";
        return std::nullopt;
    }
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;
    // Keys and values are siblings in a flat list, so the value is whatever element follows its
    // key. Values of other kinds, such as nested arrays, are skipped, and a repeated key keeps its
    // last value.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v) break;
        std::string name = k.text().as_string();
        std::string kind = v.name();
        if (kind == "real" || kind == "integer") {
            numbers[name] = v.text().as_double();
        } else if (kind == "true" || kind == "false") {
            numbers[name] = kind == "true" ? 1.f : 0.f;
        } else if (kind == "string") {
            strings[name] = v.text().as_string();
        }
    }
    // Non-finite values count as missing, since a NaN would pass through the clamp in whole and
    // make the conversion to int undefined.
    auto exact = [&](const char* key, double fallback) {
        auto it = numbers.find(key);
        return it == numbers.end() || !std::isfinite(it->second) ? fallback : it->second;
    };
    // A number beyond what a float or an int holds reads as the default (or the nearest bound).
    auto num = [&](const char* key, float fallback = 0) {
        const double v = exact(key, fallback);
        return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : fallback;
    };
    // Clamps while still a double, so a huge number cannot overflow the int: a maxParticles of
    // 1e12 becomes 10000. A missing key reads as 0, moved into the range if needed.
    auto whole = [&](const char* key, int low, int high) {
        return static_cast<int>(std::clamp(exact(key, 0), double(low), double(high)));
    };
    auto color = [&](const std::string& prefix) {
        return ParticleConfig::Color4F{
            num((prefix + "Red").c_str()), num((prefix + "Green").c_str()),
            num((prefix + "Blue").c_str()), num((prefix + "Alpha").c_str())};
    };
    ParticleConfig c;
    // Read through exact to keep double precision, as elapsed time is also summed in double. A
    // missing duration means emitting for ever.
    c.duration = exact("duration", -1);
    c.maxParticles = whole("maxParticles", 0, 10000);
    c.emissionRate = num("emissionRate", -1);
    c.life = std::max(0.f, num("particleLifespan"));
    c.lifeVar = num("particleLifespanVariance");
    c.angle = num("angle");
    c.angleVar = num("angleVariance");
    c.speed = num("speed");
    c.speedVar = num("speedVariance");
    c.gravity = {num("gravityx"), num("gravityy")};
    c.radialAccel = num("radialAcceleration");
    c.radialAccelVar = num("radialAccelVariance");
    c.tangentialAccel = num("tangentialAcceleration");
    c.tangentialAccelVar = num("tangentialAccelVariance");
    c.sourceVar = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    c.startSize = num("startParticleSize");
    c.startSizeVar = num("startParticleSizeVariance");
    c.endSize = num("finishParticleSize");
    c.endSizeVar = num("finishParticleSizeVariance");
    c.startSpin = num("rotationStart");
    c.startSpinVar = num("rotationStartVariance");
    c.endSpin = num("rotationEnd");
    c.endSpinVar = num("rotationEndVariance");
    c.startColor = color("startColor");
    c.startColorVar = color("startColorVariance");
    c.endColor = color("finishColor");
    c.endColorVar = color("finishColorVariance");
    c.additive = num("blendAdditive") != 0;
    c.positionType = whole("positionType", -1, 2);
    // Indexing the map yields an empty name when the key is absent, which create takes as no
    // texture wanted and so logs nothing.
    c.textureFile = strings["textureFileName"];
    return c;
}

// ---- the emitter -----------------------------------------------------------------------------

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// The result is never null: each failure returns an emitter with the default configuration, whose
// maxParticles of 0 keeps it inactive. Past the text check the engine is known to exist, because
// the text came from it.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistPath) {
    auto system = std::make_shared<ParticleSystem>();
    Engine* engine = nodeEngine();
    std::optional<std::string> text = engine ? engine->files().readText(plistPath) : std::nullopt;
    if (!text) {
        logLine("Particle", "load", "cannot read " + plistPath);
        return system;
    }
    std::string error;
    auto config = parseParticlePlist(*text, error);
    if (!config) {
        logLine("Particle", "load", plistPath + ": " + error);
        return system;
    }
    TexturePtr texture;
    if (!config->textureFile.empty()) {
        // The folder of the effect file is tried first, then the name as a path of its own, so a
        // texture beside its effect wins over one of the same name elsewhere.
        std::string beside = directoryOf(plistPath) + config->textureFile;
        if (engine->files().fullPathFor(beside)) {
            texture = engine->textures().load(beside);
        } else if (engine->files().fullPathFor(config->textureFile)) {
            texture = engine->textures().load(config->textureFile);
        } else {
            logLine("Particle", "load",
                    plistPath + ": texture " + config->textureFile + " not found; drawing dots");
        }
    }
    system->setTexture(texture);
    system->setConfig(*config);
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                                 TexturePtr texture) {
    auto system = std::make_shared<ParticleSystem>();
    system->setTexture(std::move(texture));
    system->setConfig(config);
    return system;
}

// Only 1 selects Free; all other values become Relative, so Grouped is reachable only through
// setPositionType. This call overwrites the position type, so setPositionType has to come after
// it.
void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    positionType_ = config.positionType == 1 ? PositionType::Free : PositionType::Relative;
    resetSystem();
}

void ParticleSystem::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    markDirty();
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    // A duration of exactly 0 never activates the emitter; negative runs for ever and positive
    // runs for that many seconds.
    active_ = config_.maxParticles > 0 && (config_.duration < 0 || config_.duration > 0);
    // Off stage nothing is scheduled here; onEnter does it once the node is running.
    if (isRunning()) scheduleUpdate();
    markDirty();
}

void ParticleSystem::stopSystem() {
    active_ = false;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!isFinished()) scheduleUpdate();
}

// Spreads evenly around the value: 90 with variance 10 gives 80 to 100. Zero variance returns
// without drawing a random number, so the sequence for a given seed depends on which variances are
// set and on the order of the calls in emitOne. Reordering those calls changes how a seeded effect
// looks.
float ParticleSystem::vary(float value, float variance) {
    if (variance == 0) return value;
    std::uniform_real_distribution<float> d(-1.f, 1.f);
    return value + variance * d(random_);
}

// Free stores world coordinates, Relative the parent's, and Grouped the emitter's own, where its
// origin is simply zero. The switch in draw undoes exactly this choice, so a new type needs a case
// in both.
Vec2 ParticleSystem::emitterOrigin() const {
    switch (positionType_) {
        case PositionType::Free:
            return convertToWorldSpace({0, 0});
        case PositionType::Relative:
            return nodeToParentTransform().apply({0, 0});
        case PositionType::Grouped:
            break;
    }
    return {0, 0};
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.origin = emitterOrigin();
    p.offset = {vary(0, c.sourceVar.x), vary(0, c.sourceVar.y)};
    // The floor keeps life above zero, because the size, spin and colour rates below are divided
    // by it.
    float life = std::max(0.001f, vary(c.life, c.lifeVar));
    p.timeLeft = life;
    float angle = vary(c.angle, c.angleVar) * kDegToRad;
    float speed = vary(c.speed, c.speedVar);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    float start = std::max(0.f, vary(c.startSize, c.startSizeVar));
    // A negative end size means no change over the particle's life. Otherwise the change is spread
    // evenly: from 32 to 8 over 2 seconds is -12 a second.
    float end = c.endSize < 0 ? start : std::max(0.f, vary(c.endSize, c.endSizeVar));
    p.size = start;
    p.sizeDelta = (end - start) / life;
    float spin0 = vary(c.startSpin, c.startSpinVar), spin1 = vary(c.endSpin, c.endSpinVar);
    p.spin = spin0;
    p.spinDelta = (spin1 - spin0) / life;
    ParticleConfig::Color4F s{clamp01(vary(c.startColor.r, c.startColorVar.r)),
                              clamp01(vary(c.startColor.g, c.startColorVar.g)),
                              clamp01(vary(c.startColor.b, c.startColorVar.b)),
                              clamp01(vary(c.startColor.a, c.startColorVar.a))};
    ParticleConfig::Color4F e{
        clamp01(vary(c.endColor.r, c.endColorVar.r)), clamp01(vary(c.endColor.g, c.endColorVar.g)),
        clamp01(vary(c.endColor.b, c.endColorVar.b)), clamp01(vary(c.endColor.a, c.endColorVar.a))};
    p.color = s;
    p.colorDelta = {(e.r - s.r) / life, (e.g - s.g) / life, (e.b - s.b) / life, (e.a - s.a) / life};
    particles_.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    float len = p.offset.length();
    // At its origin a particle has no outward direction, so radial and tangential pull are both
    // zero there instead of dividing by zero.
    Vec2 radial = len > 1e-4f ? p.offset * (1.f / len) : Vec2{};
    // The outward direction turned a quarter counter-clockwise (y up), so positive tangential
    // acceleration swirls that way.
    Vec2 tangential{-radial.y, radial.x};
    Vec2 accel = config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
    // Velocity changes before the position uses it, so the step already includes this frame's
    // acceleration. Swapping the two lines would alter every path.
    p.velocity = p.velocity + accel * dt;
    p.offset = p.offset + p.velocity * dt;
    p.size = std::max(0.f, p.size + p.sizeDelta * dt);
    p.spin += p.spinDelta * dt;
    // Rounding may push a channel slightly outside 0..1; draw clamps it.
    p.color = {p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
               p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt};
    p.timeLeft -= dt;
}

// Live particles move before new ones are emitted, so a new particle is first drawn at its
// starting point and ages from the next update on.
void ParticleSystem::update(double dt) {
    const float fdt = static_cast<float>(dt);
    for (std::size_t i = 0; i < particles_.size();) {
        advance(particles_[i], fdt);
        if (particles_[i].timeLeft <= 0) {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // so that the moved one is advanced too; the vector therefore does not keep emission
            // order.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (active_) {
        // Fractions carry over between frames: at 25 a second and 60 frames a second each frame
        // adds about 0.417, so the third frame emits one and keeps 0.25.
        emitCounter_ += config_.rate() * dt;
        while (emitCounter_ >= 1 &&
               particles_.size() < static_cast<std::size_t>(config_.maxParticles)) {
            emitOne();
            emitCounter_ -= 1;
        }
        if (particles_.size() >= static_cast<std::size_t>(config_.maxParticles)) {
            // With a full pool the counter would keep growing and release a burst once particles
            // die; capped at 1, it holds at most one waiting emission.
            emitCounter_ = std::min(emitCounter_, 1.0);
        }
        elapsed_ += dt;
        // Frame deltas add up with rounding: within a microsecond of the end is the end.
        if (config_.duration >= 0 && elapsed_ + 1e-6 >= config_.duration) active_ = false;
    }
    markDirty();
    if (isFinished()) {
        // Without auto-remove the idle emitter stays in the tree, and resetSystem can schedule it
        // again. Removal is the last step, so nothing after it in this method uses the emitter.
        unscheduleUpdate();
        if (autoRemove_) removeFromParent();
    }
}

void ParticleSystem::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (particles_.empty()) return;
    const Texture* tex = texture_ ? texture_.get() : fallbackDot().get();
    Affine toWorld;  // from the storage space
    switch (positionType_) {
        case PositionType::Free:
            break;
        case PositionType::Relative:
            // The world matrix starts from the emitter's own space; cancelling the node-to-parent
            // step leaves parent to world, where Relative particles are stored.
            toWorld = world * nodeToParentTransform().inverse();
            break;
        case PositionType::Grouped:
            toWorld = world;
            break;
    }
    const BlendMode blend = config_.additive ? BlendMode::Additive : BlendMode::Alpha;
    for (const Particle& p : particles_) {
        // Only the centre goes through the matrix. The emitter's scale and rotation can move
        // particles, but do not resize or turn their quads.
        Vec2 centre = toWorld.apply(p.origin + p.offset);
        float half = p.size / 2;
        float rad = -p.spin * kDegToRad;  // spin is clockwise, like node rotation
        // Half the size is folded into the sine and cosine, so corners of plus or minus 1 give the
        // final offsets: an unturned particle of size 16 reaches 8 units each way.
        float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        auto channel = [](float v, std::uint8_t k) {
            return static_cast<std::uint8_t>(clamp01(v) * static_cast<float>(k));
        };
        Color4B col{channel(p.color.r, state.color.r), channel(p.color.g, state.color.g),
                    channel(p.color.b, state.color.b), channel(p.color.a, state.opacity)};
        Vertex q[4];
        // The order is the one addQuad expects: bottom-left, bottom-right, top-left, top-right.
        const Vec2 corner[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            q[i].pos = {centre.x + corner[i].x * cs - corner[i].y * sn,
                        centre.y + corner[i].x * sn + corner[i].y * cs};
            q[i].color = col;
            q[i].u = corner[i].x < 0 ? 0.f : 1.f;
            // Positions have y up while v grows downward from the picture's top, so the bottom
            // corners take v = 1.
            q[i].v = corner[i].y < 0 ? 1.f : 0.f;
        }
        list.addQuad(tex, blend, q);
    }
}

}  // namespace hl
