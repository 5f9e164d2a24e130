// Particle systems on the toolkit App: the description file, emission and its fractions, the
// emitter's lifetime, accelerations, seeds and stopping, stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"
#include "tests/support/ToolkitApp.h"

namespace {

// Copies exactly four bytes, which suits both the int32_t rate and the float fields. The caller
// must keep offset + 4 within the string, because nothing here grows it.
void Put(std::string& file, size_t offset, const void* value) { std::memcpy(&file[offset], value, 4); }

// The 128 bytes of a description file holding the fields of info.
std::string DescriptionFile(const ParticleSystemInfo& info) {
    // The rate sits at byte 4, five floats run from 8 to 27, the flag is the single byte 28, and
    // 24 floats run from 32 to 127. Bytes 0 to 3 and 29 to 31 stay zero.
    std::string f(128, '\0');
    Put(f, 4, &info.emissionRate);
    const float* floats[] = {&info.emitterLifetime, &info.minLife, &info.maxLife, &info.direction, &info.spread};
    for (int i = 0; i < 5; ++i) Put(f, 8 + 4 * i, floats[i]);
    f[28] = info.relative ? 1 : 0;
    // The order of these pointers is the order of the fields in the file. Swapping two of them
    // would write each value where the other is read; alphaJitter, the last, lands at 32 + 4 * 23
    // = 124.
    const float* rest[] = {
        &info.minSpeed,       &info.maxSpeed,       &info.minGravity,         &info.maxGravity,
        &info.minRadialAccel, &info.maxRadialAccel, &info.minTangentialAccel, &info.maxTangentialAccel,
        &info.startSize,      &info.endSize,        &info.sizeJitter,         &info.startSpin,
        &info.endSpin,        &info.spinJitter,     &info.startColor.r,       &info.startColor.g,
        &info.startColor.b,   &info.startColor.a,   &info.endColor.r,         &info.endColor.g,
        &info.endColor.b,     &info.endColor.a,     &info.colorJitter,        &info.alphaJitter};
    for (int i = 0; i < 24; ++i) Put(f, 32 + 4 * i, rest[i]);
    return f;
}

// A still emitter: particles are born where it is and do not move.
ParticleSystemInfo StillInfo(int32_t rate, float emitterLifetime, float life) {
    // Zeroing everything first is what makes the emitter still: speeds, gravities, accelerations,
    // spins and jitters keep 0 unless a test sets them. Start and end values are equal below, so
    // size and colour do not change with age.
    ParticleSystemInfo info = {};
    info.emissionRate = rate;
    info.emitterLifetime = emitterLifetime;
    info.minLife = life;
    info.maxLife = life;
    info.startSize = info.endSize = 1;
    info.startColor = info.endColor = FloatColor(1, 1, 1, 1);
    return info;
}

// Gives each test a fresh untextured 8 x 8 sprite and at most one owned system on the shared App.
// Call Make once per test: it overwrites the pointer, and the destructor deletes only the system
// stored last. A test that never calls Make deletes null, which does nothing.
class Particles : public ::testing::Test {
protected:
    Particles() : app(TestApp()), sprite(app, nullptr, 0, 0, 8, 8) {}

    // A system read from a scratch file holding info.
    ParticleSystem* Make(const ParticleSystemInfo& info, const char* name = "test.psi") {
        WriteScratchFile(name, DescriptionFile(info));
        system = new ParticleSystem(app, ScratchPath(name).c_str(), &sprite);
        return system;
    }
    ~Particles() override { delete system; }

    App* app;
    Sprite sprite;
    ParticleSystem* system = nullptr;
};

}  // namespace

// The expected values lie slightly below the true 0.5 and 1. The tolerance of 2e-5 is much smaller
// than those gaps of 0.0008 and 0.0016, so replacing the function with an exact 1 / sqrt(x) fails
// here.
TEST(FastInvSqrt, OneRefinementWithThe4999Constant) {
    EXPECT_NEAR(FastInvSqrt(4.0f), 0.49920f, 2e-5f);
    EXPECT_NEAR(FastInvSqrt(1.0f), 0.99840f, 2e-5f);
    EXPECT_NEAR(FastInvSqrt(100.0f), 0.1f, 1e-3f);
    // Zero must give a large but finite number. Multiplied by a zero offset it then yields 0,
    // where infinity would yield NaN and spoil a velocity computed from it.
    const float atZero = FastInvSqrt(0.0f);
    EXPECT_TRUE(std::isfinite(atZero));
    EXPECT_GT(atZero, 1e18f);
    EXPECT_EQ(0.0f * atZero, 0.0f);
}

TEST(Vector2, Angles) {
    EXPECT_FLOAT_EQ(Vector2(0, 1).Angle(), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(Vector2(-1, 0).Angle(), static_cast<float>(M_PI));
    EXPECT_NEAR(Vector2(3, 0).AngleTo(Vector2(0, 5)), M_PI / 2, 1e-3);
    // Opposite directions are held only to 0.1, a hundred times the tolerance of the perpendicular
    // pair above.
    EXPECT_NEAR(Vector2(1, 1).AngleTo(Vector2(-2, -2)), M_PI, 0.1);
}

// Each file is loaded, started and stepped in the same way, so a failed load must also survive
// Start and Update. One byte short of 128 is refused, while bytes beyond 128 are ignored. The
// missing case writes nothing and relies on no file of that name being in the scratch folder.
TEST_F(Particles, DescriptionFileTable) {
    ParticleSystemInfo info = StillInfo(100, -1, 5);
    info.relative = true;
    info.alphaJitter = 0.25f;
    info.endColor.a = 0.125f;
    const std::string good = DescriptionFile(info);
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        bool valid;
    } cases[] = {
        {"missing.psi", "", false},
        {"short.psi", good.substr(0, 127), false},
        {"exact.psi", good, true},
        {"longer.psi", good + std::string(72, '\x7F'), true},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) WriteScratchFile(c.name, c.bytes);
        ParticleSystem ps(app, ScratchPath(c.name).c_str(), &sprite);
        EXPECT_EQ(ps.valid, c.valid) << c.name;
        // Loading does not start the emitter: an age of -2 means stopped, whether or not the
        // description was valid.
        EXPECT_EQ(ps.age, -2.0f) << c.name;
        EXPECT_EQ(ps.info.sprite, &sprite) << c.name;
        ps.Start();
        ps.Update(0.1f);
        ps.Update(0.1f);
        // Without a description the system stays stopped and empty.
        EXPECT_EQ(ps.LiveCount() > 0, c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(ps.info.emissionRate, 100);
            EXPECT_TRUE(ps.info.relative);
            EXPECT_EQ(ps.info.alphaJitter, 0.25f);
            EXPECT_EQ(ps.info.endColor.a, 0.125f);
            // With a lifetime of -1 the emitter is endless, and its age stays at -1 instead of
            // counting time.
            EXPECT_EQ(ps.age, -1.0f);
        }
    }
}

// At 50 a second, a step of 0.016 owes 0.8 of a particle: none is made and 0.8 is kept. The next
// step brings the debt to 1.6, so one is made and 0.6 stays. Without the carry, short steps would
// never emit anything.
TEST_F(Particles, EmissionCarriesTheFractionOfAParticle) {
    ParticleSystem* ps = Make(StillInfo(50, -1, 10));
    ps->Start();
    ps->Update(0.016f);
    EXPECT_EQ(ps->LiveCount(), 0);
    EXPECT_NEAR(ps->emissionResidue, 0.8f, 1e-5f);
    ps->Update(0.016f);
    EXPECT_EQ(ps->LiveCount(), 1);
    EXPECT_NEAR(ps->emissionResidue, 0.6f, 1e-5f);
}

// Each step of 0.1 at 10 a second owes one particle. The fifth brings the age to 0.5, which stops
// the emitter before it emits, so the count stays at 4. Particles live 100 seconds, so no death
// disturbs the count.
TEST_F(Particles, TimedEmitterStopsInTheUpdateItsAgeReachesTheLifetime) {
    ParticleSystem* ps = Make(StillInfo(10, 0.5f, 100));
    ps->Start();
    EXPECT_EQ(ps->age, 0.0f);
    for (int update = 1; update <= 4; ++update) {
        ps->Update(0.1f);
        EXPECT_EQ(ps->LiveCount(), update);
        EXPECT_GE(ps->age, 0.0f);
    }
    ps->Update(0.1f);
    EXPECT_EQ(ps->age, -2.0f);
    EXPECT_EQ(ps->LiveCount(), 4);
}

// The first step owes 100000 * 0.1 = 10000 particles against a limit of 500. The surplus is
// dropped, leaving a residue below 1; if it were kept, it would refill every place freed by later
// deaths.
TEST_F(Particles, At500NothingIsMadeAndNothingOwed) {
    ParticleSystem* ps = Make(StillInfo(100000, -1, 100));
    ps->Start();
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), ParticleSystem::MaxParticles);
    EXPECT_LT(ps->emissionResidue, 1.0f);
    ps->Stop();
    ps->Start();
    ps->Update(0.01f);
    EXPECT_EQ(ps->LiveCount(), ParticleSystem::MaxParticles);
    EXPECT_LT(ps->emissionResidue, 1.0f);
}

// The array is filled by hand and the rate is 0, so only ageing and removal change it. Slot 3
// outlives its 0.05 seconds in this step and receives the last particle, the one with x = 9. The
// loop must then process slot 3 again, or the moved particle would miss a step.
TEST_F(Particles, ADyingParticleIsReplacedByTheLastAndThatOneIsUpdated) {
    ParticleSystem* ps = Make(StillInfo(0, -1, 1));
    ps->liveCount = 10;
    for (int i = 0; i < 10; ++i) {
        Particle& p = ps->particles[i];
        p = Particle();
        p.position = Vector2(static_cast<float>(i), 0);
        p.lifetime = i == 3 ? 0.05f : 10.0f;
        p.velocity = Vector2(0, 10);
    }
    ps->Update(0.1f);
    ASSERT_EQ(ps->LiveCount(), 9);
    EXPECT_EQ(ps->particles[3].position.x, 9.0f);
    EXPECT_FLOAT_EQ(ps->particles[3].position.y, 1.0f);  // moved in the same pass
    EXPECT_FLOAT_EQ(ps->particles[3].age, 0.1f);
    // An age of 0.1 in every remaining slot shows that no particle was skipped or stepped twice.
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(ps->particles[i].age, 0.1f) << "slot " << i;
}

// The second particle is 10 to the right of the emitter, so its outward direction is (1, 0) and
// its tangent (0, 1). Over 0.1 seconds the accelerations of 100 and 10 add 10 across and 1 down.
// The first has no outward direction, and its velocity must stay exactly 0.
TEST_F(Particles, RadialAndTangentialAccelerationFromTheEmitter) {
    ParticleSystem* ps = Make(StillInfo(0, -1, 1));
    ps->MoveTo(50, 50);
    ps->liveCount = 2;
    for (int i = 0; i < 2; ++i) {
        ps->particles[i] = Particle();
        ps->particles[i].lifetime = 10;
        ps->particles[i].radialAccel = 100;
        ps->particles[i].tangentialAccel = 10;
    }
    ps->particles[0].position = Vector2(50, 50);  // on the emitter
    ps->particles[1].position = Vector2(60, 50);  // to its right
    ps->Update(0.1f);
    EXPECT_EQ(ps->particles[0].velocity.x, 0.0f);
    EXPECT_EQ(ps->particles[0].velocity.y, 0.0f);
    EXPECT_NEAR(ps->particles[1].velocity.x, 10.0f, 0.02f);  // away from the emitter
    EXPECT_NEAR(ps->particles[1].velocity.y, 1.0f, 0.01f);   // a quarter turn clockwise of it
}

TEST_F(Particles, StartAtEmitsThereWithoutATrail) {
    ParticleSystem* ps = Make(StillInfo(200, -1, 10));
    // A fixed seed makes the random places repeatable, which the spread limits at the end of this
    // test depend on.
    app->random->seed = 777;
    ps->StartAt(100, 200);
    ps->Update(0.1f);
    ASSERT_EQ(ps->LiveCount(), 20);
    for (int i = 0; i < ps->LiveCount(); ++i) {
        EXPECT_NEAR(ps->particles[i].position.x, 100, 2.0001f);
        EXPECT_NEAR(ps->particles[i].position.y, 200, 2.0001f);
    }
    // Moving a running emitter spreads the next particles along the way it went.
    ps->MoveTo(300, 200);
    ps->Update(0.1f);
    float leftmost = 1e9f, rightmost = -1e9f;
    // New particles are appended, and none has died with a life of 10 seconds, so slots 20 and up
    // hold just those made after the move. Their places lie between the old x of 100 and the new
    // 300, give or take the birth jitter of 2.
    for (int i = 20; i < ps->LiveCount(); ++i) {
        leftmost = std::fmin(leftmost, ps->particles[i].position.x);
        rightmost = std::fmax(rightmost, ps->particles[i].position.x);
    }
    EXPECT_LT(leftmost, 160);
    EXPECT_GT(rightmost, 240);
}

// Systems share the App's generator, so each run resets the seed first and finishes before the
// next begins. Each step makes 300 * 0.05 = 15 particles, and the shortest life of 0.5 seconds
// keeps all 30 alive. The replay then fixes the order of the draws: adding, removing or reordering
// one in the emission code changes every later value.
TEST_F(Particles, EqualSeedsGiveEqualBursts) {
    ParticleSystemInfo info = StillInfo(300, -1, 1);
    info.minLife = 0.5f;
    info.maxSpeed = 200;
    info.spread = 6;
    info.maxGravity = 50;
    info.sizeJitter = 1;
    info.endSize = 3;
    info.colorJitter = 0.5f;
    info.endColor = FloatColor(0, 0.5f, 0.25f, 0);
    ParticleSystem* first = Make(info);
    ParticleSystem second(app, ScratchPath("test.psi").c_str(), &sprite);
    for (ParticleSystem* ps : {first, &second}) {
        app->random->seed = 12345;
        ps->StartAt(10, 20);
        ps->Update(0.05f);
        ps->Update(0.05f);
    }
    ASSERT_EQ(first->LiveCount(), 30);
    ASSERT_EQ(second.LiveCount(), 30);
    EXPECT_EQ(std::memcmp(first->particles, second.particles, sizeof(Particle) * 30), 0);
    app->random->seed = 12345;
    ParticleSystem third(app, ScratchPath("test.psi").c_str(), &sprite);
    third.StartAt(10, 20);
    third.Update(0.05f);
    // The draws in their order: lifetime, place along the path, jitter x and y, angle, speed.
    Random replay(0);
    replay.seed = 12345;
    const Particle& p = third.particles[0];
    EXPECT_EQ(p.lifetime, replay.Float(0.5f, 1));
    // The place along the path is drawn even though StartAt leaves no path to spread over. Its
    // value has no effect here, but skipping it would shift all the draws that follow.
    replay.Float(0, 1);
    const float jitterX = replay.Float(-2, 2);
    const float jitterY = replay.Float(-2, 2);
    // The position is the bare birth place and the velocity below has no gravity in it, so a
    // particle is not moved in the update that makes it.
    EXPECT_EQ(p.position.x, 10 + jitterX);
    EXPECT_EQ(p.position.y, 20 + jitterY);
    // Direction 0 points up the screen, hence the quarter turn subtracted, and the spread is
    // centred on it. With a spread of 6 the angle runs from about -4.57 to 1.43.
    const float angle = replay.Float(0, 6) + (0 - 1.5707964f) - 6 * 0.5f;
    const float speed = replay.Float(0, 200);
    EXPECT_FLOAT_EQ(p.velocity.x, std::cos(angle) * speed);
    EXPECT_FLOAT_EQ(p.velocity.y, std::sin(angle) * speed);
    // Fifteen draws per particle.
    replay.seed = 12345;
    // One update made 15 particles, so 225 draws must bring the replay to the App's seed. The
    // range passed to Float does not matter for this, only the number of calls.
    for (int i = 0; i < 15 * 15; ++i) replay.Float(0, 1);
    EXPECT_EQ(replay.seed, app->random->seed);
}

TEST_F(Particles, StopKeepsOrKillsTheParticles) {
    ParticleSystem* ps = Make(StillInfo(100, -1, 0.15f));
    ps->trackBoundingBox = true;
    ps->Start();
    ps->Update(0.1f);
    ASSERT_EQ(ps->LiveCount(), 10);
    ps->Stop(false);
    // Particles are born with age 0 and live 0.15 seconds. This update takes them to 0.1, so all
    // ten remain; the next takes them to 0.2 and removes them.
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), 10);  // they age on, but no more are made
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), 0);
    ps->Start();
    ps->Update(0.1f);
    EXPECT_FALSE(ps->boundingBox.empty);
    // Killing takes effect at once: both the count and the bounding box are cleared without
    // another Update.
    ps->Stop(true);
    EXPECT_EQ(ps->LiveCount(), 0);
    EXPECT_TRUE(ps->boundingBox.empty);
}

// New particles are made after the existing ones have aged, so even a lifetime of 0 survives the
// update of its birth. The emitter is stopped before the second update, since otherwise new
// particles would hide the removal.
TEST_F(Particles, ZeroLifetimeParticlesLiveForOneDraw) {
    ParticleSystem* ps = Make(StillInfo(100, -1, 0));
    ps->Start();
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), 10);
    ps->Stop();
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), 0);
}

TEST_F(Particles, MoveToCanCarryTheCloud) {
    ParticleSystem* ps = Make(StillInfo(100, -1, 10));
    ps->StartAt(10, 10);
    ps->Update(0.1f);
    const Vector2 before = ps->particles[0].position;
    // The third argument shifts live particles by the emitter's own movement, here (100, 50). The
    // previous location moves along too, so the next emission has no trail to fill.
    ps->MoveTo(110, 60, true);
    EXPECT_FLOAT_EQ(ps->particles[0].position.x, before.x + 100);
    EXPECT_FLOAT_EQ(ps->particles[0].position.y, before.y + 50);
    EXPECT_EQ(ps->previousLocation.x, 110);
}

TEST_F(Particles, DrawPlacesScalesAndRestoresTheSpriteColour) {
    ParticleSystem* ps = Make(StillInfo(0, -1, 1));
    // The anchor is the middle of the 8 x 8 sprite, so the mean of two opposite corners gives the
    // drawn position whatever the rotation.
    sprite.SetAnchor(4, 4);
    sprite.SetVertexColor(0xFF336699u);
    ps->liveCount = 1;
    Particle& p = ps->particles[0];
    p = Particle();
    p.position = Vector2(10, 20);
    p.size = 2;
    p.spin = 1;
    p.age = 0.5f;
    p.color = FloatColor(1, 0, 0, 0.5f);
    ps->scale = 2;
    ps->offsetX = 5;
    ps->offsetY = 5;
    ScopedScene scene;
    ps->Draw();
    // Drawn about its centre at (25, 45), 8 * 2 * 2 = 32 across, turned by spin * age.
    const Vertex* v = sprite.quad.v;
    // The scale applies before the offset: 10 * 2 + 5 = 25 and 20 * 2 + 5 = 45. Adding the offset
    // first would give 30 and 50.
    EXPECT_NEAR((v[0].x + v[2].x) / 2, 25, 1e-3);
    EXPECT_NEAR((v[0].y + v[2].y) / 2, 45, 1e-3);
    EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 32, 1e-3);
    EXPECT_NEAR(std::atan2(v[1].y - v[0].y, v[1].x - v[0].x), 0.5, 1e-4);
    // The sprite is shared, so the particle's half-transparent red must not remain in its vertices
    // after Draw.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].col, 0xFF336699u);
    ps->liveCount = 0;
    sprite.SetVertexColor(0x01020304u);
    ps->Draw();
    EXPECT_EQ(sprite.GetVertexColor(), 0x01020304u);
}

TEST_F(Particles, NegativeStartRedDrawsInTheSpriteColour) {
    // One opaque particle at (100, 100) on an untextured 8 x 8 green sprite, drawn twice: keeping
    // the sprite's colour, then in the particle's own (red).
    ParticleSystemInfo info = StillInfo(0, -1, 10);
    // A negative start red is a flag in the description, not a colour. The particle's own red
    // stays at 1 throughout, which shows that the choice depends on info alone.
    info.startColor.r = -1;
    ParticleSystem* ps = Make(info);
    sprite.SetVertexColor(0xFF00FF00u);
    ps->liveCount = 1;
    ps->particles[0] = Particle();
    ps->particles[0].position = Vector2(100, 100);
    ps->particles[0].size = 1;
    ps->particles[0].lifetime = 10;
    ps->particles[0].color = FloatColor(1, 0, 0, 1);
    // The sprite covers 100 to 108 both ways, so the first probe is inside it and the second, at x
    // = 112, must still be black.
    ExpectFrame([&] { ps->Draw(); }, {{104, 104, 0xFF00FF00u}, {112, 104, 0xFF000000u}}, "sprite colour");
    ps->info.startColor.r = 1;
    ExpectFrame([&] { ps->Draw(); }, {{104, 104, 0xFFFF0000u}}, "particle colour");
    EXPECT_EQ(sprite.GetVertexColor(), 0xFF00FF00u);
}

// Channels are held to 0 to 1, scaled by 255 and truncated: 0.5 gives 127 (7F) and 0.25 gives 63
// (3F). NaN packs as 0. When the sprite's colour is kept, only its red, green and blue are used;
// alpha still comes from the particle, so the AA passed below never appears in a result.
TEST(ParticleColor, PackingTable) {
    struct Case {
        FloatColor color;
        bool keep;
        uint32_t expected;
    } cases[] = {
        {FloatColor(1, 0.5f, 0.25f, 0.5f), false, 0x7FFF7F3Fu}, {FloatColor(0, 0, 0, 0), false, 0x00000000u},
        {FloatColor(-1, 0.5f, 0.25f, 1), true, 0xFF336699u},     // keeps the sprite's colour
        {FloatColor(2, -0.5f, 1.5f, 1.2f), false, 0xFFFF00FFu},  // held at the ends
        {FloatColor(NAN, 1, 1, NAN), false, 0x0000FFFFu},       {FloatColor(0, 0, 0, -3), true, 0x00336699u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParticleSystem::ParticleColor(c.color, c.keep, 0xAA336699u), c.expected)
            << c.color.r << " " << c.color.g << " " << c.color.b << " " << c.color.a;
    }
}
