// Picture files for the tests: decoded for comparison with what was drawn, and made in memory
// (PNG, BMP, TGA or JPEG through stb; plain 24-bit BMP files byte by byte). The decoder and the
// encoder are compiled once, into the support library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A picture decoded to 0xAARRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;  // the file's own channel count: 3 for RGB, 4 with alpha
    std::vector<uint32_t> pixels;
    // False when the file is missing or no picture stb can read.
    bool Load(const std::string& file);
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The pixels as bytes R, G, B, A, top row first.
    std::vector<uint8_t> Rgba() const;
};

// A picture decoded to bytes R, G, B, A per pixel, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
// False when the file is missing or no picture stb can read.
bool ReadPicture(const std::string& file, RgbaPicture& out);

// An image file made in memory: kind "png", "bmp", "tga" or "jpg", of 0xAARRGGBB pixels, top
// row first; empty for another kind.
std::vector<uint8_t> EncodeImage(const char* kind, int w, int h, const std::vector<uint32_t>& argb);

// The bytes of a width x height 24-bit BMP file (bottom row first, rows padded to four bytes),
// coloured by rgb(x, y) as 0xRRGGBB with y counted from the top; grey 0x808080 without rgb.
std::string Bmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb = nullptr);

}  // namespace testsupport
