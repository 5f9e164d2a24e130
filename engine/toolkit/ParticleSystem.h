// An emitter of up to 500 short-lived particles drawn with one Sprite, described by a 128-byte
// ".psi" file. Storage is fixed inside the object; nothing is allocated after construction.
// Random draws come from the App's Random in a fixed order, so equal seeds give equal bursts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/toolkit/Rect.h"
#include "engine/toolkit/Vector2.h"

class App;
class Sprite;

struct ParticleSystemInfo {
    Sprite* sprite;  // the drawing sprite, not owned (bytes 0-3 of the file are ignored)
    int32_t emissionRate;
    float emitterLifetime;  // -1.0: runs until stopped
    float minLife;
    float maxLife;
    float direction;
    float spread;
    bool relative;
    float minSpeed;
    float maxSpeed;
    float minGravity;
    float maxGravity;
    float minRadialAccel;
    float maxRadialAccel;
    float minTangentialAccel;
    float maxTangentialAccel;
    float startSize;
    float endSize;
    float sizeJitter;
    float startSpin;
    float endSpin;
    float spinJitter;
    FloatColor startColor;  // r < 0: keep the sprite's own colour, animate alpha only
    FloatColor endColor;
    float colorJitter;
    float alphaJitter;
};

struct Particle {
    Vector2 position;
    Vector2 velocity;
    float gravity;
    float radialAccel;
    float tangentialAccel;
    float spin;
    float spinStep;
    float size;
    float sizeStep;
    FloatColor color;
    FloatColor colorStep;
    float age;
    float lifetime;
};

class ParticleSystem {
public:
    static constexpr int32_t MaxParticles = 500;

    // A file that is missing or shorter than 128 bytes leaves the system stopped for good.
    ParticleSystem(App* app, const char* fileName, Sprite* sprite);

    void Update(float dt);
    void Draw();
    void MoveTo(float x, float y, bool moveParticles = false);
    // Stop(false), MoveTo(x, y, false), Start(): a new burst at (x, y) with no trail.
    void StartAt(float x, float y);
    void Start();
    void Stop(bool killParticles = false);
    int32_t LiveCount() const { return liveCount; }

    // Size of a description file; bytes after it are ignored.
    static constexpr size_t DescriptionSize = 128;
    // Takes the description from file data in memory (size bytes): valid becomes true and the
    // fields of info (all but sprite) are read from it. Data shorter than a description leaves
    // info and valid as they were and returns false.
    bool ReadDescription(const void* data, size_t size);
    // The packed colour a particle is drawn with: with keepSpriteColor only the alpha comes from
    // the particle and red, green and blue from spriteColor. Channels outside 0..1 are held at
    // the nearest end (NaN at 0).
    static uint32_t ParticleColor(const FloatColor& color, bool keepSpriteColor, uint32_t spriteColor);

    ParticleSystemInfo info;
    App* app;
    float age;  // -2 stopped, -1 running without end, >= 0 seconds since Start
    float emissionResidue;
    Vector2 previousLocation;
    Vector2 location;
    float offsetX;
    float offsetY;
    float scale;
    int32_t liveCount;
    Rect boundingBox;
    bool trackBoundingBox;
    bool valid;  // the description was read
    Particle particles[MaxParticles];
};
