// Kana flowers: the flight under the pull, the hit box, and the spin and fade once caught.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Random.h"
#include "game/Flower.h"
#include "tests/support/PlayWorld.h"

namespace {

using playworld::PictureSize;

const Sprite& Glyph() { return *kanaEntries[0].glyph; }

TEST(FlowerTest, FlightFromBottomLine) {
    REQUIRE_WORLD();
    struct Case {
        float vy;
        float rise;     // pixels above the start at the top of the flight
        int goneAfter;  // frames until the centre is back on the bottom line
    };
    const Case cases[] = {{-2.0f, 222.0f, 443}, {-3.0f, 500.0f, 666}};
    for (const Case& c : cases) {
        gameRandom->seed = 7;
        Flower flower(Glyph(), 320.0f, 545.0f, 0.25f, c.vy);
        float top = flower.y;
        int frames = 0;
        while (flower.state == FlowerFlying && frames < 2000) {
            flower.Update();
            ++frames;
            if (flower.y < top) top = flower.y;
        }
        EXPECT_EQ(flower.state, FlowerGone) << c.vy;
        EXPECT_NEAR(545.0f - top, c.rise, 2.0f) << c.vy;
        EXPECT_NEAR(frames, c.goneAfter, 2) << c.vy;
        // vx never changes: the drift is linear in the frames flown.
        EXPECT_FLOAT_EQ(flower.vx, 0.25f);
        EXPECT_NEAR(flower.x - 320.0f, 0.25f * frames, 0.05f) << c.vy;
    }
}

TEST(FlowerTest, RandomDrawsPickPictureRotationScaleInOrder) {
    REQUIRE_WORLD();
    for (uint32_t seed : {1u, 99u, 123456u}) {
        Random replay(seed);
        int picture = replay.Int(0, 4);
        float rotation = replay.Float(-1.0f, 1.0f);
        float scale = replay.Float(1.201f, 1.599f);

        gameRandom->seed = seed;
        Flower flower(Glyph(), 100.0f, 200.0f, 0.0f, -2.0f);
        EXPECT_EQ(gameRandom->seed, replay.seed) << "exactly three draws";
        EXPECT_EQ(flower.picture, picture);
        EXPECT_FLOAT_EQ(flower.rotation, rotation);
        EXPECT_FLOAT_EQ(flower.scale, scale);
        EXPECT_EQ(flower.glyphSprite.GetVertexColor(0), Flower::Tints[picture]);
        // Bigger flowers lie nearer; glyph and picture share one depth.
        float z = 1.0f - (scale - 1.2f) / 0.4f;
        for (int v = 0; v < 4; ++v) {
            EXPECT_NEAR(flower.glyphSprite.quad.v[v].z, z, 1e-5f);
            EXPECT_FLOAT_EQ(flower.flowerSprite.quad.v[v].z, flower.glyphSprite.quad.v[0].z);
        }
    }
    // The card's own glyph is left as it was.
    EXPECT_EQ(Glyph().anchorX, 0.0f);
}

// The click area is the unrotated outline of the picture as drawn (half the glyph scale); its
// left and top edges are inside, its right and bottom edges outside.
TEST(FlowerTest, HitBoxEdges) {
    REQUIRE_WORLD();
    gameRandom->seed = 5;
    Flower flower(Glyph(), 300.0f, 200.0f, 0.0f, -2.0f);
    float half = PictureSize * flower.scale * 0.25f;
    EXPECT_NEAR(flower.hitBox.x1, 300.0f - half, 1e-3f);
    EXPECT_NEAR(flower.hitBox.x2, 300.0f + half, 1e-3f);
    EXPECT_NEAR(flower.hitBox.y1, 200.0f - half, 1e-3f);
    EXPECT_NEAR(flower.hitBox.y2, 200.0f + half, 1e-3f);

    // Whole-pixel edges to probe the inside and outside rules.
    struct Probe {
        int x, y;
        bool hit;
    };
    const Probe probes[] = {
        {250, 150, true},  {349, 249, true},  {249, 200, false}, {350, 200, false},
        {300, 149, false}, {300, 250, false}, {300, 200, true},
    };
    for (const Probe& p : probes) {
        Flower probe(Glyph(), 300.0f, 200.0f, 0.0f, -2.0f);
        probe.rotation = 0.785f;  // drawn turned; the box stays axis-aligned
        probe.hitBox = Rect(250.0f, 150.0f, 350.0f, 250.0f);
        EXPECT_EQ(probe.HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
        EXPECT_EQ(probe.state, p.hit ? FlowerCaught : FlowerFlying);
    }

    // The box travels with the flower.
    Flower moving(Glyph(), 300.0f, 200.0f, 1.0f, -2.0f);
    float width = moving.hitBox.x2 - moving.hitBox.x1;
    for (int i = 0; i < 10; ++i) moving.Update();
    EXPECT_NEAR((moving.hitBox.x1 + moving.hitBox.x2) * 0.5f, moving.x, 1e-3f);
    EXPECT_NEAR((moving.hitBox.y1 + moving.hitBox.y2) * 0.5f, moving.y, 1e-3f);
    EXPECT_NEAR(moving.hitBox.x2 - moving.hitBox.x1, width, 1e-3f);
}

TEST(FlowerTest, CaughtOrGoneFlowersAreNeverHit) {
    REQUIRE_WORLD();
    gameRandom->seed = 11;
    Flower flower(Glyph(), 300.0f, 200.0f, 0.0f, -2.0f);
    ASSERT_TRUE(flower.HitTest(300, 200));
    EXPECT_FALSE(flower.HitTest(300, 200)) << "caught";

    Flower fallen(Glyph(), 300.0f, 544.0f, 0.0f, 3.0f);
    fallen.Update();
    ASSERT_EQ(fallen.state, FlowerGone);
    int cx = static_cast<int>(fallen.x);
    int cy = static_cast<int>(fallen.y);
    ASSERT_TRUE(fallen.hitBox.Contains(static_cast<float>(cx), static_cast<float>(cy)));
    EXPECT_FALSE(fallen.HitTest(cx, cy)) << "gone";
    EXPECT_EQ(fallen.state, FlowerGone);
}

// A caught flower stops, spins 0.3925 per frame and fades its glyph by 8 per frame; it is gone
// in the 32nd frame, while its picture stays opaque throughout.
TEST(FlowerTest, CaughtFlowerSpinsFadesAndGoes) {
    REQUIRE_WORLD();
    gameRandom->seed = 3;
    Flower flower(Glyph(), 300.0f, 200.0f, 0.5f, -2.0f);
    ASSERT_TRUE(flower.HitTest(300, 200));
    const float rotation = flower.rotation;
    const Color tint = flower.glyphSprite.GetVertexColor(0);
    for (int frame = 1; frame <= 32; ++frame) {
        flower.Update();
        EXPECT_EQ(flower.state, frame < 32 ? FlowerCaught : FlowerGone) << frame;
        EXPECT_FLOAT_EQ(flower.x, 300.0f);
        EXPECT_FLOAT_EQ(flower.y, 200.0f);
        int alpha = frame < 32 ? 255 - 8 * frame : 0;
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(flower.glyphSprite.GetVertexColor(v), (tint & 0xFFFFFFu) | (Color(alpha) << 24));
        }
        EXPECT_EQ(flower.flowerSprite.GetVertexColor(0) >> 24, 0xFFu);
    }
    EXPECT_NEAR(flower.rotation, rotation + 32 * 0.3925f, 1e-3f);
    flower.Update();
    EXPECT_EQ(flower.state, FlowerGone);
    EXPECT_NEAR(flower.rotation, rotation + 32 * 0.3925f, 1e-3f) << "gone flowers stay still";
}

}  // namespace
