// A walk over the chunks of a PNG file before it goes to the decoder, shared by the icon reader
// and the D3DX texture loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace png_chunks {

struct Summary {
    uint32_t width = 0;   // from IHDR, 0 when there is none
    uint32_t height = 0;
    uint32_t bitDepth = 0;
    uint32_t colorType = 0;
    size_t imageDataBytes = 0;  // the IDAT chunks' data, together
};

inline uint32_t ReadBig32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Walks the chunks after the 8-byte signature up to IEND or the end of the data. False for data
// that is no PNG file and for a first IDAT chunk without data: the decoder of this system copies
// such a chunk from a buffer it has not allocated yet. A chunk running past the data ends the
// walk (the decoder reports the truncation itself).
inline bool Walk(const uint8_t* data, size_t size, Summary* out) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return false;
    Summary s;
    bool seenImageData = false;
    size_t at = 8;
    while (at + 8 <= size) {
        size_t length = ReadBig32(data + at);
        const uint8_t* type = data + at + 4;
        size_t available = size - (at + 8);
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && available >= 13) {
            s.width = ReadBig32(data + at + 8);
            s.height = ReadBig32(data + at + 12);
            s.bitDepth = data[at + 16];
            s.colorType = data[at + 17];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!seenImageData && length == 0)
                return false;
            seenImageData = true;
            s.imageDataBytes += length < available ? length : available;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        if (length > available || available - length < 4)
            break;
        at += 8 + length + 4;  // the chunk's data and its CRC
    }
    *out = s;
    return true;
}

}  // namespace png_chunks
