// Pixel conversion of the texture formats to 32-bit ARGB, DXT blocks included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/D3D8Links.h"

namespace {

struct ConversionCase {
    const char* name;
    D3DFORMAT format;
    std::vector<uint8_t> bytes;  // one pixel, or one 4 x 4 block
    uint32_t first;              // its first pixel
    uint32_t last;               // its last pixel (the same for single pixels)
};

TEST(PixelFormats, ConvertToArgb) {
    const ConversionCase cases[] = {
        {"R5G6B5 white", D3DFMT_R5G6B5, {0xff, 0xff}, 0xffffffff, 0xffffffff},
        {"R5G6B5 green", D3DFMT_R5G6B5, {0xe0, 0x07}, 0xff00ff00, 0xff00ff00},
        {"A1R5G5B5 opaque blue", D3DFMT_A1R5G5B5, {0x1f, 0x80}, 0xff0000ff, 0xff0000ff},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, {0x21, 0x83}, 0x88332211, 0x88332211},
        {"R8G8B8", D3DFMT_R8G8B8, {0x01, 0x02, 0x03}, 0xff030201, 0xff030201},
        {"L8", D3DFMT_L8, {0x7f}, 0xff7f7f7f, 0xff7f7f7f},
        // c0 red > c1 blue: four colours; index 0 first pixel, index 2 (2/3 red) last.
        {"DXT1 four colours", D3DFMT_DXT1, {0x00, 0xf8, 0x1f, 0x00, 0x00, 0x00, 0x00, 0x80}, 0xffff0000, 0xffaa0055},
        // c0 < c1: three colours and transparent black at index 3.
        {"DXT1 three colours", D3DFMT_DXT1, {0x1f, 0x00, 0x00, 0xf8, 0x00, 0x00, 0x00, 0xc0}, 0xff0000ff, 0x00000000},
        {"DXT3 alpha nibbles",
         D3DFMT_DXT3,
         {0x0f, 0, 0, 0, 0, 0, 0, 0xf0, 0xff, 0xff, 0x00, 0x00, 0, 0, 0, 0},
         0xffffffff,
         0xffffffff},
        // a0 = 200 > a1 = 100, last pixel index 1 (a1); first index 0 (a0).
        {"DXT5 alpha ramp",
         D3DFMT_DXT5,
         {200, 100, 0, 0, 0, 0, 0, 0x20, 0xff, 0xff, 0x00, 0x00, 0, 0, 0, 0},
         0xc8ffffff,
         0x64ffffff},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t bytes = 0, block = 0;
        ASSERT_TRUE(PixelFormat_Layout(c.format, &bytes, &block));
        uint32_t w = block, h = block;
        std::vector<uint32_t> out(w * h, 0x12345678);
        ASSERT_TRUE(PixelFormat_ToArgb(c.format, c.bytes.data(), block == 1 ? bytes : PixelFormat_Pitch(c.format, w),
                                       block == 1 ? 1 : w, block == 1 ? 1 : h, out.data(), w));
        EXPECT_EQ(out[0], c.first);
        EXPECT_EQ(out[block == 1 ? 0 : 15], c.last);
    }
}

TEST(PixelFormats, PartialBlocksStayInsideTheDestination) {
    // A 2 x 3 picture of DXT5 writes 6 pixels and no more, though its block covers 16.
    std::vector<uint8_t> block(16, 0xff);
    std::vector<uint32_t> out(7, 0xdeadbeef);
    ASSERT_TRUE(PixelFormat_ToArgb(D3DFMT_DXT5, block.data(), 16, 2, 3, out.data(), 2));
    EXPECT_EQ(out[6], 0xdeadbeefu);
    EXPECT_EQ(PixelFormat_Pitch(D3DFMT_DXT1, 5), 16u);
    EXPECT_EQ(PixelFormat_Rows(D3DFMT_DXT1, 5), 2u);
    EXPECT_FALSE(PixelFormat_Layout(D3DFMT_D16, nullptr, nullptr));
}

}  // namespace
