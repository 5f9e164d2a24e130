// Sprites and rectangles on the toolkit App: texture coordinates, anchors, mirroring, the
// transformed quad's corners, and rectangle edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Rect.h"
#include "engine/toolkit/Sprite.h"
#include "tests/support/ToolkitApp.h"

namespace {

// Serves for texture coordinates and for screen positions alike. The lists below follow the quad's
// vertex order: top-left, top-right, bottom-right, bottom-left of the unturned picture.
struct Corner {
    float x, y;
};

// Compares with gtest's float equality, which allows a few units in the last place, since the
// coordinates may come from a division by the surface size.
void ExpectTexCoords(const Sprite& s, const Corner (&uv)[4]) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s.quad.v[i].tx, uv[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(s.quad.v[i].ty, uv[i].y) << "vertex " << i;
    }
}

// The tolerance is absolute, in pixels, because turned corners pass through float sines and
// cosines and rarely land on whole numbers.
void ExpectPositions(const Sprite& s, const Corner (&xy)[4], float tolerance = 1e-4f) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.quad.v[i].x, xy[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(s.quad.v[i].y, xy[i].y, tolerance) << "vertex " << i;
    }
}

// Compares the bits, so even a last-digit drift that ExpectTexCoords would accept counts as a
// difference. The callers use it to show that coordinates were left alone or restored exactly.
bool SameTexCoords(const Sprite& a, const Sprite& b) {
    for (int i = 0; i < 4; ++i) {
        if (std::memcmp(&a.quad.v[i].tx, &b.quad.v[i].tx, sizeof(float)) != 0) return false;
        if (std::memcmp(&a.quad.v[i].ty, &b.quad.v[i].ty, sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace

TEST(Sprite, ImageOnLargerSurfaceUsesTheSurfaceSize) {
    App* app = TestApp();
    Texture t = TestTexture(200, 100);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(app->graphics->TextureWidth(t, false), 256);
    ASSERT_EQ(app->graphics->TextureHeight(t, false), 128);
    Sprite s(app, t, 0, 0, static_cast<float>(app->graphics->TextureWidth(t, true)),
             static_cast<float>(app->graphics->TextureHeight(t, true)));
    // The picture covers 200/256 of the surface's width and 100/128 of its height, both 0.78125.
    // Dividing by the picture's own size would give 1 and sample past the image.
    ExpectTexCoords(s, {{0, 0}, {0.78125f, 0}, {0.78125f, 0.78125f}, {0, 0.78125f}});
    EXPECT_EQ(s.GetTexture(), t);
    for (const Vertex& v : s.quad.v) {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.5f);
    }
    EXPECT_EQ(s.quad.blend, static_cast<uint32_t>(AlphaBlend));
}

TEST(Sprite, WithoutTextureCoordinatesArePixels) {
    Sprite s(TestApp(), nullptr, 3, 4, 10, 20);
    EXPECT_EQ(s.texWidth, 1.0f);
    EXPECT_EQ(s.texHeight, 1.0f);
    // Dividing by a 1 x 1 surface leaves pixel values: the right edge is 3 + 10 = 13 and the
    // bottom edge 4 + 20 = 24.
    ExpectTexCoords(s, {{3, 4}, {13, 4}, {13, 24}, {3, 24}});
}

TEST(Sprite, DrawPlacesTheAnchorOnThePoint) {
    Sprite s(TestApp(), nullptr, 0, 0, 40, 20);
    s.SetAnchor(10, 5);
    ScopedScene scene;
    s.Draw(100, 50);
    // The top-left corner is the point minus the anchor, (100 - 10, 50 - 5); the size of 40 x 20
    // then gives 130 and 65.
    ExpectPositions(s, {{90, 45}, {130, 45}, {130, 65}, {90, 65}});
    s.DrawStretched(1, 2, 641, 482);  // the anchor plays no part
    ExpectPositions(s, {{1, 2}, {641, 2}, {641, 482}, {1, 482}});
}

TEST(Sprite, DrawTransformedTurnsAndScalesAboutTheAnchor) {
    Sprite s(TestApp(), nullptr, 0, 0, 40, 20);
    s.SetAnchor(s.width * 0.5f, s.height * 0.5f);
    ScopedScene scene;

    // A quarter turn clockwise at scale 2 about the centre: the top-left corner (-40, -20 from
    // the centre) goes to (+20, -40).
    s.DrawTransformed(300, 200, static_cast<float>(M_PI / 2), 2.0f);
    // The list follows the vertices and not their places on the screen: vertex 0, once top-left,
    // is now top-right.
    ExpectPositions(s, {{320, 160}, {320, 240}, {280, 240}, {280, 160}});
    // The mean of the corners equals the drawing point only because the anchor is the sprite's
    // centre.
    float cx = 0, cy = 0;
    for (const Vertex& v : s.quad.v) {
        cx += v.x / 4;
        cy += v.y / 4;
    }
    EXPECT_NEAR(cx, 300, 1e-4);
    EXPECT_NEAR(cy, 200, 1e-4);

    // Angle 0 and a separate vertical scale; scaleY 0 means the horizontal one on both axes.
    s.DrawTransformed(300, 200, 0.0f, 2.0f, 0.5f);
    // Half the width, 20, doubles to 40, and half the height, 10, shrinks to 5, which gives 260 to
    // 340 and 195 to 205.
    ExpectPositions(s, {{260, 195}, {340, 195}, {340, 205}, {260, 205}});
    s.DrawTransformed(300, 200, 0.0f, 3.0f, 0.0f);
    ExpectPositions(s, {{240, 170}, {360, 170}, {360, 230}, {240, 230}});

    // A negative scale mirrors the shape about the anchor.
    s.DrawTransformed(300, 200, 0.0f, -1.0f);
    // The single scale acts on both axes, so vertex 0 moves from (-20, -10) to (+20, +10) relative
    // to the anchor.
    ExpectPositions(s, {{320, 210}, {280, 210}, {280, 190}, {320, 190}});
}

TEST(Sprite, MirrorExchangesCoordinatesAndRestoresThem) {
    Sprite s(TestApp(), nullptr, 10, 20, 30, 40);
    const Sprite original = s;

    s.SetMirror(true, false, false);
    // The rectangle spans 10 to 40 across, so the left vertices now hold 40 and the right ones 10;
    // the vertical values stay.
    ExpectTexCoords(s, {{40, 20}, {10, 20}, {10, 60}, {40, 60}});
    const Sprite once = s;
    // The arguments state the wanted mirroring and are not a toggle. A toggle would swap the
    // coordinates back here.
    s.SetMirror(true, false, false);
    EXPECT_TRUE(SameTexCoords(s, once)) << "a repeated wish changes nothing";

    s.SetMirror(true, true, false);
    ExpectTexCoords(s, {{40, 60}, {10, 60}, {10, 20}, {40, 20}});

    s.SetMirror(false, false, false);
    // Bitwise equality holds if the values are exchanged back, while recomputing them could round
    // differently.
    EXPECT_TRUE(SameTexCoords(s, original));
    EXPECT_FALSE(s.mirrorX);
    EXPECT_FALSE(s.mirrorY);
}

TEST(Sprite, AnchorFollowsTheMirroringOnlyWhenAsked) {
    Sprite s(TestApp(), nullptr, 0, 0, 30, 40);
    s.SetAnchor(5, 10);
    s.SetMirror(true, false, false);
    EXPECT_EQ(s.anchorX, 5);
    // Asking for a following anchor applies the mirroring already in force.
    s.SetMirror(true, false, true);
    // The anchor is measured from the other side: 30 - 5 = 25. The vertical anchor stays at 10
    // because only the horizontal axis is mirrored.
    EXPECT_EQ(s.anchorX, 25);
    EXPECT_EQ(s.anchorY, 10);
    // No longer following: the anchor goes back.
    s.SetMirror(true, false, false);
    EXPECT_EQ(s.anchorX, 5);
}

TEST(Sprite, SetSourceRectKeepsTheMirroring) {
    Sprite s(TestApp(), nullptr, 0, 0, 40, 40);
    s.SetMirror(true, false, false);
    s.SetSourceRect(80, 0, 40, 40);
    // The new rectangle spans 80 to 120 and its edges arrive already exchanged, while texX below
    // keeps the unmirrored left edge.
    ExpectTexCoords(s, {{120, 0}, {80, 0}, {80, 40}, {120, 40}});
    EXPECT_TRUE(s.mirrorX);
    EXPECT_EQ(s.texX, 80);

    // Without adjustSize the drawn size stays and the new rectangle is stretched into it.
    s.SetSourceRect(0, 0, 10, 10, false);
    EXPECT_EQ(s.width, 40);
    ExpectTexCoords(s, {{10, 0}, {0, 0}, {0, 10}, {10, 10}});
}

TEST(Sprite, ReplaceTextureRescalesOnlyForANewSurfaceSize) {
    App* app = TestApp();
    Texture a = TestTexture(200, 100);     // 256 x 128
    Texture b = TestTexture(130, 100);     // 256 x 128 as well
    Texture wide = TestTexture(300, 100);  // 512 x 128
    ASSERT_TRUE(a && b && wide);
    ASSERT_EQ(app->graphics->TextureWidth(wide, false), 512);

    Sprite s(app, a, 8, 16, 64, 32);
    s.SetMirror(true, false, false);
    const Sprite before = s;

    s.ReplaceTexture(b);
    EXPECT_EQ(s.GetTexture(), b);
    // Both surfaces are 256 x 128, so the old coordinates fit the new texture unchanged, mirroring
    // included.
    EXPECT_TRUE(SameTexCoords(s, before));

    s.ReplaceTexture(wide);
    EXPECT_EQ(s.texWidth, 512);
    for (int i = 0; i < 4; ++i) {
        // Going from 256 to 512 texels halves each horizontal coordinate; both surfaces are 128
        // high, so the vertical ones stay.
        EXPECT_FLOAT_EQ(s.quad.v[i].tx, before.quad.v[i].tx * 0.5f) << "vertex " << i;
        EXPECT_FLOAT_EQ(s.quad.v[i].ty, before.quad.v[i].ty) << "vertex " << i;
    }
    // Still mirrored: the left vertex shows the right edge of the rectangle.
    EXPECT_FLOAT_EQ(s.quad.v[0].tx * 512, 72);

    // No texture: a 1 x 1 surface, coordinates become pixels.
    s.ReplaceTexture(nullptr);
    // Vertex 0 is still mirrored and holds the right edge, 8 + 64 = 72; vertex 2 holds the bottom
    // edge, 16 + 32 = 48.
    EXPECT_FLOAT_EQ(s.quad.v[0].tx, 72);
    EXPECT_FLOAT_EQ(s.quad.v[2].ty, 48);
}

TEST(Sprite, VertexIndexOutsideTheQuadIsIgnored) {
    Sprite s(TestApp(), nullptr, 0, 0, 1, 1);
    // Valid indices run from 0 to 3. An unchecked 4 or -2 would write outside the vertex array.
    for (int index : {-2, 4, 100, -100}) {
        s.SetVertexColor(0x12345678u, index);
        s.SetVertexDepth(0.25f, index);
    }
    for (const Vertex& v : s.quad.v) {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.5f);
    }
    s.SetVertexColor(0x80FF0000u, 2);
    s.SetVertexDepth(0.0f, 3);
    EXPECT_EQ(s.quad.v[2].col, 0x80FF0000u);
    EXPECT_EQ(s.quad.v[1].col, 0xFFFFFFFFu);
    EXPECT_EQ(s.quad.v[3].z, 0.0f);
    // Without an index the colour goes to all four vertices, replacing the one set on vertex 2
    // alone.
    s.SetVertexColor(0x11223344u);
    for (const Vertex& v : s.quad.v) EXPECT_EQ(v.col, 0x11223344u);
    EXPECT_EQ(s.GetVertexColor(), 0x11223344u);
}

TEST(Rect, ContainsLeftAndTopEdgesOnly) {
    // The arguments are two corners, not a corner and a size: x = 20 is already outside, though a
    // width of 20 would reach to 30.
    const Rect r(10, 10, 20, 20);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 10, true},  {19.99f, 19.99f, true}, {15, 15, true},     {20, 15, false},
        {15, 20, false}, {9.99f, 15, false},     {15, 9.99f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(Rect, ExtendFromEmpty) {
    Rect r;
    EXPECT_TRUE(r.empty);
    // The first point sets all four edges. Growing from a zero rectangle would leave x1 at 0
    // instead of 5.
    r.Extend(5, 7);
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, 7);
    EXPECT_EQ(r.y2, 7);
    r.Extend(-1, 9);
    // Only y1 moves here, because 3 already lies between -1 and 5.
    r.Extend(3, -4);
    EXPECT_EQ(r.x1, -1);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, -4);
    EXPECT_EQ(r.y2, 9);
}
