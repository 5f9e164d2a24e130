// What reaches the pixels: coverage, texel alignment, depth, the alpha test and blending.
#include "tests/support/GraphicsFixture.h"

namespace {

using RenderTest = GraphicsTest;

TEST_F(RenderTest, QuadOnWholePixelCornersCoversExactlyItsPixelsInVertexColour) {
    // No texture: the vertex colour shows unchanged.
    DrawFrame({MakeQuad(10, 12, 20, 30, 0.5f, 0xff336699)});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            bool inside = x >= 10 && x < 20 && y >= 12 && y < 30;
            ASSERT_EQ(Hex(Pixel(pixels, x, y)), Hex(inside ? 0xff336699 : 0xff000000)) << x << "," << y;
        }
    }
}

TEST_F(RenderTest, TexelCentresLandOnPixelCentres) {
    // A 4 x 4 texture of distinct colours drawn 1:1 must reproduce every texel exactly, even
    // with linear filtering: any half-pixel shift would mix neighbours.
    std::vector<uint32_t> texels(16);
    for (int i = 0; i < 16; i++)
        texels[i] = 0xff000000u | (uint32_t)(i * 16) << 16 | (uint32_t)(255 - i * 16) << 8 | (uint32_t)(i * 5);
    std::vector<uint8_t> png = EncodeImage("png", 4, 4, texels);
    Texture tex = graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
    ASSERT_NE(tex, nullptr);
    DrawFrame({MakeQuad(8, 5, 12, 9, 0.5f, 0xffffffff, tex)});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(Hex(Pixel(pixels, 8 + x, 5 + y)), Hex(texels[y * 4 + x])) << x << "," << y;
    EXPECT_EQ(Hex(Pixel(pixels, 7, 5)), Hex(0xff000000));
    EXPECT_EQ(Hex(Pixel(pixels, 12, 5)), Hex(0xff000000));
}

struct DepthCase {
    const char* name;
    float firstZ;
    float secondZ;
    uint32_t expected;  // first quad red, second green
};

TEST_F(RenderTest, SmallerDepthShowsWhateverTheOrderAndEqualDepthShowsTheLater) {
    const DepthCase cases[] = {
        {"near first", 0.2f, 0.7f, 0xffff0000},
        {"near second", 0.7f, 0.2f, 0xff00ff00},
        {"equal", 0.4f, 0.4f, 0xff00ff00},
        {"far plane equal", 1.0f, 1.0f, 0xff00ff00},
    };
    for (const DepthCase& c : cases) {
        // Both quads share one batch, so the order within a draw call is what is tested.
        DrawFrame({MakeQuad(4, 4, 30, 30, c.firstZ, 0xffff0000), MakeQuad(10, 10, 40, 40, c.secondZ, 0xff00ff00)});
        std::vector<uint32_t> pixels = ReadBackBuffer();
        EXPECT_EQ(Hex(Pixel(pixels, 20, 20)), Hex(c.expected)) << c.name;
        EXPECT_EQ(Hex(Pixel(pixels, 5, 5)), Hex(0xffff0000)) << c.name;
        EXPECT_EQ(Hex(Pixel(pixels, 35, 35)), Hex(0xff00ff00)) << c.name;
    }
}

TEST_F(RenderTest, AlphaZeroWritesNeitherColourNorDepth) {
    // The invisible quad is nearer; if it wrote depth, the far quad drawn after it would be hidden.
    DrawFrame({MakeQuad(0, 0, 32, 32, 0.1f, 0x00ffffff), MakeQuad(0, 0, 32, 32, 0.9f, 0xff0000ff)}, 0xff202020);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(Hex(Pixel(pixels, 16, 16)), Hex(0xff0000ff));
    // Alpha 1 of 255 passes the test and blends in almost nothing, but writes depth.
    DrawFrame({MakeQuad(0, 0, 32, 32, 0.1f, 0x01ffffff), MakeQuad(0, 0, 32, 32, 0.9f, 0xff0000ff)}, 0xff202020);
    pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(Pixel(pixels, 16, 16), 0xff202020, 2)) << Hex(Pixel(pixels, 16, 16));
}

struct BlendCase {
    const char* name;
    uint32_t blend;
    Color background;
    Color quad;
    Color expected;
};

TEST_F(RenderTest, BlendModesMixAsTheirFlagsSay) {
    // A texture of colour 0x80ff4000 (half alpha) drawn with vertex colour 0xff204080.
    std::vector<uint8_t> png = EncodeImage("png", 1, 1, {0x80ff4000});
    Texture tex = graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
    ASSERT_NE(tex, nullptr);
    const BlendCase cases[] = {
        // Alpha blending, modulate: texture x vertex = (0xff*0x20, 0x40*0x40, 0) / 255, half over background.
        {"2: modulate, alpha blend", AlphaBlend, 0xff000000, 0xff204080, 0xff100800},
        {"0: modulate, additive", 0, 0xff404040, 0xff204080, 0xff504840},
        // Colour add: texture + vertex, saturated: (0xff, 0x80, 0x80); half over a black background.
        {"3: add, alpha blend", ColorAdd | AlphaBlend, 0xff000000, 0xff204080, 0xff804040},
        {"1: add, additive", ColorAdd, 0xff202020, 0xff204080, 0xffa06060},
    };
    for (const BlendCase& c : cases) {
        DrawFrame({MakeQuad(0, 0, 16, 16, 0.5f, c.quad, tex, c.blend)}, c.background);
        uint32_t got = Pixel(ReadBackBuffer(), 8, 8);
        EXPECT_TRUE(Near(got, c.expected, 2)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

}  // namespace
