// Pixel layouts of the formats the layer holds, and their conversion to 32-bit ARGB, DXT
// decompression included.
#include <cstring>

#include "platform/d3d8/D3D8Links.h"

namespace {

// Describes each pixel format by its unit, a pixel or a 4 x 4 block, and turns its pixels into
// 0xAARRGGBB words, keeping no state between calls. PixelFormat_Layout is the table behind the
// pitch, row and conversion functions. PixelFormat_ToArgb takes one of three paths: DecodeBlock
// for DXT, a plain row copy for D3DFMT_A8R8G8B8, and PixelToArgb for the rest. Narrow channels are
// widened by Expand, which rounds to the nearest value and maps the full value to 255: 16 in 5
// bits gives (4080 + 15) / 31 = 132.
uint32_t Expand(uint32_t value, int bits) {
    uint32_t max = (1u << bits) - 1;
    return (value * 255 + max / 2) / max;
}

uint32_t From565(uint16_t c) {
    return 0xff000000u | (Expand((c >> 11) & 31, 5) << 16) | (Expand((c >> 5) & 63, 6) << 8) | Expand(c & 31, 5);
}

// Both readers build the value from single bytes, lowest first, so neither the host's byte order
// nor the alignment of p matters.
uint16_t Read16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Blends the three colour channels separately and sets alpha opaque. wa + wb must equal div, or a
// channel could pass 255 and spill into the next. The division truncates: 255 and 0 weighted 2, 1
// over 3 give 170.
uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb, int div) {
    uint32_t out = 0xff000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= ((ca * wa + cb * wb) / div) << shift;
    }
    return out;
}

// The 16 colours of a DXT colour block; threeColour allows the 3-colour mode with transparent
// black (DXT1 only).
void DecodeColourBlock(const uint8_t* block, bool threeColour, uint32_t out[16]) {
    uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    uint32_t palette[4];
    palette[0] = From565(c0);
    palette[1] = From565(c1);
    // The order of the two stored colours is itself the mode flag, compared as raw 16-bit values.
    // Equal colours select the 3-colour mode when it is allowed.
    if (c0 > c1 || !threeColour) {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;
    }
    // Two bits per pixel, the top-left pixel in the lowest: pixel 5, second in the second row,
    // uses bits 10 and 11.
    uint32_t bits = Read32(block + 4);
    for (int i = 0; i < 16; i++) out[i] = palette[(bits >> (2 * i)) & 3];
}

void DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16]) {
    if (format == D3DFMT_DXT1) {
        DecodeColourBlock(block, true, out);
        return;
    }
    // The other DXT formats put 8 bytes of alpha before the colour block. Colours come out as
    // stored, with no division by alpha for DXT2 and DXT4.
    DecodeColourBlock(block + 8, false, out);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; i++) {
            // Two pixels share a byte, the even one in the low half: pixel 3 is the high half of
            // byte 1.
            uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
            out[i] = (out[i] & 0x00ffffffu) | (Expand(a, 4) << 24);
        }
        return;
    }
    uint32_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    // Here too the order of the end values picks the mode. 255 then 0 gives six steps between
    // them, the first 6 * 255 / 7 = 218; 0 then 255 gives four, the first 51, plus fixed 0 and
    // 255.
    if (a[0] > a[1]) {
        for (int i = 1; i < 7; i++) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
        for (int i = 1; i < 5; i++) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are gathered
    // into one integer first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; i++) bits |= (uint64_t)block[2 + i] << (8 * i);
    for (int i = 0; i < 16; i++) out[i] = (out[i] & 0x00ffffffu) | (a[(bits >> (3 * i)) & 7] << 24);
}

bool IsDxt(D3DFORMAT f) {
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

uint32_t PixelToArgb(D3DFORMAT format, const uint8_t* p) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return Read32(p);
    // The X byte may hold anything, so alpha is forced to opaque.
    case D3DFMT_X8R8G8B8: return Read32(p) | 0xff000000u;
    case D3DFMT_R8G8B8: return 0xff000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    case D3DFMT_R5G6B5: return From565(Read16(p));
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint16_t c = Read16(p);
        uint32_t a = (format == D3DFMT_X1R5G5B5 || (c & 0x8000)) ? 0xff000000u : 0;
        return a | (Expand((c >> 10) & 31, 5) << 16) | (Expand((c >> 5) & 31, 5) << 8) | Expand(c & 31, 5);
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        uint16_t c = Read16(p);
        uint32_t a = format == D3DFMT_X4R4G4B4 ? 255 : Expand(c >> 12, 4);
        return (a << 24) | (Expand((c >> 8) & 15, 4) << 16) | (Expand((c >> 4) & 15, 4) << 8) | Expand(c & 15, 4);
    }
    case D3DFMT_A8: return (uint32_t)p[0] << 24;
    // The multiplication copies the grey value into all three channels: 0x80 becomes 0x808080.
    case D3DFMT_L8: return 0xff000000u | p[0] * 0x010101u;
    case D3DFMT_A8L8: return ((uint32_t)p[1] << 24) | p[0] * 0x010101u;
    default: return 0;
    }
}

}  // namespace

// Either output pointer may be null, and neither output is written when the format is refused.
bool PixelFormat_Layout(D3DFORMAT format, uint32_t* bytes, uint32_t* block) {
    uint32_t b = 0, k = 1;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: b = 4; break;
    case D3DFMT_R8G8B8: b = 3; break;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8: b = 2; break;
    case D3DFMT_A8:
    case D3DFMT_L8: b = 1; break;
    case D3DFMT_DXT1:
        b = 8;
        k = 4;
        break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        b = 16;
        k = 4;
        break;
    default: return false;
    }
    if (bytes) *bytes = b;
    if (block) *block = k;
    return true;
}

uint32_t PixelFormat_Pitch(D3DFORMAT format, uint32_t width) {
    uint32_t bytes, block;
    if (!PixelFormat_Layout(format, &bytes, &block)) return 0;
    // Rounds up to whole blocks: a DXT1 row 5 pixels wide takes 2 blocks, 16 bytes.
    return (width + block - 1) / block * bytes;
}

uint32_t PixelFormat_Rows(D3DFORMAT format, uint32_t height) {
    uint32_t block = 1;
    // The result can be ignored: a refused format leaves block at 1, so the height comes back
    // unchanged.
    PixelFormat_Layout(format, nullptr, &block);
    return (height + block - 1) / block;
}

bool PixelFormat_IgnoresAlpha(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_L8: return true;
    default: return false;
    }
}

bool PixelFormat_ToArgb(D3DFORMAT format, const uint8_t* src, uint32_t srcPitch, uint32_t width, uint32_t height,
                        uint32_t* dst, uint32_t dstPitch) {
    uint32_t bytes, block;
    if (!PixelFormat_Layout(format, &bytes, &block)) return false;
    if (IsDxt(format)) {
        // A partly covered edge block still counts, and its full bytes are read from src.
        uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        uint32_t pixels[16];
        for (uint32_t by = 0; by < blocksY; by++) {
            for (uint32_t bx = 0; bx < blocksX; bx++) {
                DecodeBlock(format, src + by * srcPitch + bx * bytes, pixels);
                // Clips the decoded block to the rectangle: at width 6 the second block writes
                // only its first 2 columns, leaving what lies beyond in dst untouched.
                for (uint32_t y = 0; y < 4 && by * 4 + y < height; y++)
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < width; x++)
                        dst[(by * 4 + y) * dstPitch + bx * 4 + x] = pixels[y * 4 + x];
            }
        }
        return true;
    }
    if (format == D3DFMT_A8R8G8B8) {
        // Copied row by row because the two pitches may differ; srcPitch counts bytes, while dst
        // advances in 4-byte pixels.
        for (uint32_t y = 0; y < height; y++) std::memcpy(dst + y * dstPitch, src + y * srcPitch, width * 4);
        return true;
    }
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* row = src + y * srcPitch;
        for (uint32_t x = 0; x < width; x++) dst[y * dstPitch + x] = PixelToArgb(format, row + x * bytes);
    }
    return true;
}
