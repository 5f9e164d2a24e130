/*
 * Simulates and draws a particle emitter from a fixed array whose first liveCount entries are the
 * live ones. The constructor reads the description into info, Start sets age to a running value,
 * and Update moves the live particles, removes the expired ones and then emits new ones along the
 * path from previousLocation to location. MoveTo sets up that path, so it belongs before the
 * Update that should use it. Draw maps simulation coordinates to the screen through scale and
 * offset and borrows the sprite's vertex colour. Stopping ends emission only: particles already
 * out live on unless they are killed.
 */
#include "engine/toolkit/ParticleSystem.h"

#include <cmath>
#include <cstring>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Random.h"
#include "engine/resource/ResourceLoader.h"
#include "engine/toolkit/Sprite.h"

namespace {

const float HalfPi = 1.5707964f;

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float ReadFloat(const unsigned char* p) {
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FloatColor ReadColor(const unsigned char* p) {
    return FloatColor(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12));
}

// A colour channel as a byte: channels outside 0..1 are held at the nearest end (NaN at 0), so
// one channel never spills into its neighbours.
uint32_t ChannelByte(float value) {
    // Written as a negation because NaN fails any ordered comparison; a test for value <= 0.0f
    // would let NaN reach the cast below.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

ParticleSystem::ParticleSystem(App* owner, const char* fileName, Sprite* sprite)
    : info(),
      app(owner),
      age(-2.0f),
      emissionResidue(0.0f),
      previousLocation(),
      location(),
      offsetX(0.0f),
      offsetY(0.0f),
      scale(1.0f),
      liveCount(0),
      boundingBox(),
      trackBoundingBox(false),
      valid(false),
      particles() {
    info.sprite = sprite;
    if (resourceLoader == nullptr || fileName == nullptr) return;
    uint32_t size = 0;
    void* data = resourceLoader->Load(fileName, &size);
    if (data == nullptr) return;
    // The result can be dropped: valid records it, and Start does nothing while valid is false.
    ReadDescription(data, size);
    ResourceLoader::Free(data);
}

bool ParticleSystem::ReadDescription(const void* data, size_t size) {
    if (data == nullptr || size < DescriptionSize) return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    info.emissionRate = static_cast<int32_t>(ReadU32(p + 4));
    info.emitterLifetime = ReadFloat(p + 8);
    info.minLife = ReadFloat(p + 12);
    info.maxLife = ReadFloat(p + 16);
    info.direction = ReadFloat(p + 20);
    info.spread = ReadFloat(p + 24);
    info.relative = p[28] != 0;
    // Bytes 29 to 31 are skipped, so the floats resume on a multiple of four.
    info.minSpeed = ReadFloat(p + 32);
    info.maxSpeed = ReadFloat(p + 36);
    info.minGravity = ReadFloat(p + 40);
    info.maxGravity = ReadFloat(p + 44);
    info.minRadialAccel = ReadFloat(p + 48);
    info.maxRadialAccel = ReadFloat(p + 52);
    info.minTangentialAccel = ReadFloat(p + 56);
    info.maxTangentialAccel = ReadFloat(p + 60);
    info.startSize = ReadFloat(p + 64);
    info.endSize = ReadFloat(p + 68);
    info.sizeJitter = ReadFloat(p + 72);
    info.startSpin = ReadFloat(p + 76);
    info.endSpin = ReadFloat(p + 80);
    info.spinJitter = ReadFloat(p + 84);
    info.startColor = ReadColor(p + 88);
    info.endColor = ReadColor(p + 104);
    info.colorJitter = ReadFloat(p + 120);
    info.alphaJitter = ReadFloat(p + 124);
    valid = true;
    return true;
}

void ParticleSystem::Update(float dt) {
    if (age >= 0.0f) {
        age += dt;
        // Ending here, before emission, means the step that reaches the lifetime emits nothing:
        // with a lifetime of 0.05 and steps of 0.016, the first three steps emit and the fourth
        // does not.
        if (age >= info.emitterLifetime) age = -2.0f;
    }
    // Extend can only grow the box, so it is rebuilt from the current positions in each step.
    if (trackBoundingBox) boundingBox = Rect();

    for (int32_t i = 0; i < liveCount;) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle takes this slot and is handled in this same pass.
            --liveCount;
            p = particles[liveCount];
            continue;
        }
        const Vector2 d = p.position - location;
        // For a particle exactly on the emitter d is (0, 0); FastInvSqrt stays finite there, so n
        // is zero rather than NaN and neither acceleration acts.
        const Vector2 n = d * FastInvSqrt(d.x * d.x + d.y * d.y);
        const Vector2 acceleration = n * p.radialAccel + Vector2(-n.y, n.x) * p.tangentialAccel;
        p.velocity += acceleration * dt;
        p.velocity.y += p.gravity * dt;
        p.position += p.velocity * dt;
        p.spin += p.spinStep * dt;
        p.size += p.sizeStep * dt;
        p.color.r += p.colorStep.r * dt;
        p.color.g += p.colorStep.g * dt;
        p.color.b += p.colorStep.b * dt;
        p.color.a += p.colorStep.a * dt;
        if (trackBoundingBox) boundingBox.Extend(p.position.x, p.position.y);
        ++i;
    }

    if (age != -2.0f && app != nullptr && app->random != nullptr) {
        Random& random = *app->random;
        // The fraction is carried to the next step: rate 100 and dt 0.016 need 1.6, so one
        // particle is made and 0.6 kept; the next step needs 2.2 and makes two.
        const float needed = static_cast<float>(info.emissionRate) * dt + emissionResidue;
        // Kept in float: the count is compared, never converted, so no rate or step overflows.
        const float count = std::trunc(needed);
        emissionResidue = std::isfinite(needed) ? needed - count : 0.0f;
        // Particles that find the array full are dropped, not owed, because the residue has
        // already been settled.
        for (float made = 0.0f; made < count && liveCount < MaxParticles; made += 1.0f) {
            Particle& p = particles[liveCount];
            p.age = 0.0f;
            p.lifetime = random.Float(info.minLife, info.maxLife);

            const float along = random.Float(0.0f, 1.0f);
            // A random point of the path covered since the last move, so a moving emitter leaves a
            // streak instead of clumps.
            p.position = previousLocation + (location - previousLocation) * along;
            p.position.x += random.Float(-2.0f, 2.0f);
            p.position.y += random.Float(-2.0f, 2.0f);

            // Centres the cone on the direction, with 0 pointing up the screen: a spread of 1.0
            // gives offsets from -0.5 to 0.5.
            float angle = random.Float(0.0f, info.spread) + (info.direction - HalfPi) - info.spread * 0.5f;
            // Adding HalfPi cancels the one subtracted above, so direction 0 sprays back along the
            // movement.
            if (info.relative) angle += (previousLocation - location).Angle() + HalfPi;
            const float speed = random.Float(info.minSpeed, info.maxSpeed);
            p.velocity = Vector2(std::cos(angle), std::sin(angle)) * speed;

            p.gravity = random.Float(info.minGravity, info.maxGravity);
            p.radialAccel = random.Float(info.minRadialAccel, info.maxRadialAccel);
            p.tangentialAccel = random.Float(info.minTangentialAccel, info.maxTangentialAccel);

            p.size = random.Float(info.startSize, info.startSize + (info.endSize - info.startSize) * info.sizeJitter);
            // The rate that brings the size from its drawn start to endSize over the whole life:
            // from 1 to 3 in 2 seconds is 1 per second. Spin and colour work the same way.
            p.sizeStep = (info.endSize - p.size) / p.lifetime;
            p.spin = random.Float(info.startSpin, info.startSpin + (info.endSpin - info.startSpin) * info.spinJitter);
            p.spinStep = (info.endSpin - p.spin) / p.lifetime;

            const FloatColor& s = info.startColor;
            const FloatColor& e = info.endColor;
            p.color.r = random.Float(s.r, s.r + (e.r - s.r) * info.colorJitter);
            p.color.g = random.Float(s.g, s.g + (e.g - s.g) * info.colorJitter);
            p.color.b = random.Float(s.b, s.b + (e.b - s.b) * info.colorJitter);
            p.color.a = random.Float(s.a, s.a + (e.a - s.a) * info.alphaJitter);
            p.colorStep = FloatColor((e.r - p.color.r) / p.lifetime, (e.g - p.color.g) / p.lifetime,
                                     (e.b - p.color.b) / p.lifetime, (e.a - p.color.a) / p.lifetime);

            if (trackBoundingBox) boundingBox.Extend(p.position.x, p.position.y);
            ++liveCount;
        }
    }
    // Moved up only after emission, so a still emitter has a path of zero length in the next step.
    previousLocation = location;
}

// Packs alpha, red, green and blue from the top byte down: r 1, g 0.5, b 0, a 1 gives 0xFFFF7F00,
// as 127.5 is cut to 127.
uint32_t ParticleSystem::ParticleColor(const FloatColor& color, bool keepSpriteColor, uint32_t spriteColor) {
    if (keepSpriteColor) return (ChannelByte(color.a) << 24) | (spriteColor & 0x00FFFFFFu);
    return (ChannelByte(color.a) << 24) | (ChannelByte(color.r) << 16) | (ChannelByte(color.g) << 8) |
           ChannelByte(color.b);
}

void ParticleSystem::Draw() {
    Sprite* sprite = info.sprite;
    if (sprite == nullptr) return;
    const Color own = sprite->GetVertexColor();
    const bool alphaOnly = info.startColor.r < 0.0f;
    for (int32_t i = 0; i < liveCount; ++i) {
        const Particle& p = particles[i];
        sprite->SetVertexColor(ParticleColor(p.color, alphaOnly, own), -1);
        // spin is a turning rate, so the angle drawn is the current rate times the age.
        sprite->DrawTransformed(p.position.x * scale + offsetX, p.position.y * scale + offsetY, p.spin * p.age,
                                p.size * scale, 0.0f);
    }
    sprite->SetVertexColor(own, -1);
}

// Three cases differ in previousLocation. Carrying the particles along shifts it by the same
// distance, a stopped emitter jumps with no path behind it, and a running one keeps its old place
// as the start of the path the next Update fills.
void ParticleSystem::MoveTo(float x, float y, bool moveParticles) {
    if (moveParticles) {
        const Vector2 d = Vector2(x, y) - location;
        for (int32_t i = 0; i < liveCount; ++i) particles[i].position += d;
        previousLocation += d;
    } else if (age == -2.0f) {
        previousLocation = Vector2(x, y);
    } else {
        previousLocation = location;
    }
    location = Vector2(x, y);
}

void ParticleSystem::Start() {
    // Without a description there is nothing to run on.
    if (!valid) return;
    // Update advances age only from 0 upwards, so -1 never reaches a lifetime and runs until Stop.
    age = info.emitterLifetime == -1.0f ? -1.0f : 0.0f;
}

void ParticleSystem::Stop(bool killParticles) {
    age = -2.0f;
    if (killParticles) {
        liveCount = 0;
        boundingBox = Rect();
    }
}

void ParticleSystem::StartAt(float x, float y) {
    // Stopping first puts age at -2, which makes MoveTo take its jump case; a burst still running
    // would otherwise smear the new one along the line from the old place.
    Stop(false);
    MoveTo(x, y, false);
    Start();
}
