// Picture files decoded and encoded through stb, compiled once for every test program.
#include "tests/support/Pictures.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace testsupport {

namespace {

// Turns picture files into pixel arrays and back for the test programs. Loading has stb_image
// deliver four channels and packs each pixel into 0xAARRGGBB; ReadPicture takes the same path and
// then unpacks to bytes. Encoding unpacks the pixels to R, G, B, A and passes them to an stb
// writer, whose output arrives in pieces at a callback that appends them to the result vector.
// JPEG is instead built here from the packed pixels, and the 24-bit BMP builder writes header and
// rows into a string without stb.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Low byte first, dropping bits above the requested count, so a 0xRRGGBB colour written with bytes
// = 3 comes out as B, G, R, the order BMP wants.
void PutLE(std::string& s, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A baseline JPEG file of the pixels, written here rather than by the JPEG writer of the stb
// library, whose encoder shifts negative values left (undefined behaviour). YCbCr without
// subsampling, every coefficient quantised by 2, and one DC and one AC Huffman table of
// fixed-length codes (4 bits for the 12 DC sizes, 8 bits for the 162 AC symbols), which any
// decoder reads like the usual tables.
std::vector<uint8_t> EncodeJpeg(int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> out = {0xff, 0xd8};
    // The length field counts its own two bytes but not the marker: the 65-byte quantisation body
    // is stated as 67.
    auto segment = [&out](uint8_t marker, const std::vector<uint8_t>& body) {
        out.push_back(0xff);
        out.push_back(marker);
        out.push_back((uint8_t)((body.size() + 2) >> 8));
        out.push_back((uint8_t)(body.size() + 2));
        out.insert(out.end(), body.begin(), body.end());
    };
    const int quant = 2;
    std::vector<uint8_t> dqt(65, (uint8_t)quant);
    dqt[0] = 0;
    segment(0xdb, dqt);
    // Height comes before width, and each has 16 bits, so neither may exceed 65535.
    std::vector<uint8_t> sof = {8, (uint8_t)(h >> 8), (uint8_t)h, (uint8_t)(w >> 8), (uint8_t)w, 3};
    for (uint8_t id = 1; id <= 3; id++) {
        sof.push_back(id);
        // Sampling 1 x 1 for each component, so the scan interleaves one block of Y, Cb and Cr in
        // turn, as the block loops below do.
        sof.push_back(0x11);
        sof.push_back(0);
    }
    segment(0xc0, sof);
    // A symbol's position in this list is also its code: 0x00 (end of block) is 0, 0xf0 (sixteen
    // zeros) is 1, and run 2 with size 3 is 2 + 2 * 10 + 2 = 24. Reordering the list changes table
    // and codes together.
    std::vector<uint8_t> acSymbols = {0x00, 0xf0};
    for (int run = 0; run < 16; run++)
        for (int size = 1; size <= 10; size++) acSymbols.push_back((uint8_t)(run << 4 | size));
    // One class and table byte, then sixteen counts of codes per length, so dht[4] counts the
    // 4-bit codes. Decoders number codes of one length upwards from zero, which makes each DC size
    // its own code.
    std::vector<uint8_t> dht(17, 0);
    dht[4] = 12;  // class 0, table 0: twelve codes of 4 bits
    for (uint8_t v = 0; v < 12; v++) dht.push_back(v);
    dht.push_back(0x10);  // class 1, table 0: 162 codes of 8 bits
    for (int i = 1; i <= 16; i++) dht.push_back(i == 8 ? (uint8_t)acSymbols.size() : 0);
    dht.insert(dht.end(), acSymbols.begin(), acSymbols.end());
    segment(0xc4, dht);
    segment(0xda, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});

    uint32_t bitBuffer = 0;
    int bitCount = 0;
    auto putBits = [&](uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; i--) {
            bitBuffer = bitBuffer << 1 | ((bits >> i) & 1);
            if (++bitCount == 8) {
                out.push_back((uint8_t)bitBuffer);
                // A zero must follow a 0xff data byte, or a decoder would take it for the start of
                // a marker.
                if ((uint8_t)bitBuffer == 0xff) out.push_back(0);
                bitBuffer = 0;
                bitCount = 0;
            }
        }
    };
    // The number of bits in the magnitude: 0 gives 0, and both 5 and -5 give 3.
    auto category = [](int v) {
        int size = 0;
        for (int a = v < 0 ? -v : v; a; a >>= 1) size++;
        return size;
    };
    // Negative values are stored as v + 2^size - 1, so the leading bit tells the sign: with size
    // 3, 5 is 101 and -5 becomes 2, or 010. Size 0 writes nothing.
    auto putValue = [&](int v, int size) { putBits((uint32_t)(v < 0 ? v + (1 << size) - 1 : v), size); };
    auto acCode = [&acSymbols](uint8_t symbol) {
        for (size_t i = 0; i < acSymbols.size(); i++)
            if (acSymbols[i] == symbol) return (uint32_t)i;
        return 0u;
    };
    // Walks the diagonals, downwards on odd ones and upwards on even ones, skipping cells outside
    // the 8 x 8 block. The order starts 0, 1, 8, 16, 9, 2.
    int zigzag[64];
    for (int i = 0, d = 0; d < 15; d++)
        for (int k = 0; k <= d; k++) {
            int r = (d & 1) ? k : d - k, c = d - r;
            if (r < 8 && c < 8) zigzag[i++] = r * 8 + c;
        }
    const double pi = 3.14159265358979323846;
    // DC values are coded as the difference from the previous block of the same component, so each
    // component needs its own predictor, starting at 0.
    int previousDc[3] = {0, 0, 0};
    for (int by = 0; by < (h + 7) / 8; by++) {
        for (int bx = 0; bx < (w + 7) / 8; bx++) {
            for (int component = 0; component < 3; component++) {
                double block[64];
                for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 8; x++) {
                        // Blocks reaching past the picture repeat its last column and row: with w
                        // = 10, the second block reads columns 8, 9, 9 and so on.
                        int px = std::min(bx * 8 + x, w - 1), py = std::min(by * 8 + y, h - 1);
                        uint32_t p = argb[(size_t)py * w + px];
                        double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                        double v = component == 0   ? 0.299 * r + 0.587 * g + 0.114 * b
                                   : component == 1 ? -0.168736 * r - 0.331264 * g + 0.5 * b + 128
                                                    : 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
                        // Centres the samples on zero for the DCT; for chroma this cancels the 128
                        // just added.
                        block[y * 8 + x] = v - 128;
                    }
                // The forward DCT, rows then columns.
                double rows[64], coefficients[64];
                for (int y = 0; y < 8; y++)
                    for (int u = 0; u < 8; u++) {
                        double sum = 0;
                        for (int x = 0; x < 8; x++) sum += block[y * 8 + x] * std::cos((2 * x + 1) * u * pi / 16);
                        // These factors make the transform orthonormal: a flat block of 50 gets a
                        // DC coefficient of 400, which quantises to 200.
                        rows[y * 8 + u] = sum * (u == 0 ? std::sqrt(0.125) : 0.5);
                    }
                for (int u = 0; u < 8; u++)
                    for (int v = 0; v < 8; v++) {
                        double sum = 0;
                        for (int y = 0; y < 8; y++) sum += rows[y * 8 + u] * std::cos((2 * y + 1) * v * pi / 16);
                        coefficients[v * 8 + u] = sum * (v == 0 ? std::sqrt(0.125) : 0.5);
                    }
                int q[64];
                for (int i = 0; i < 64; i++) q[i] = (int)std::lround(coefficients[zigzag[i]] / quant);
                int diff = q[0] - previousDc[component];
                previousDc[component] = q[0];
                int size = category(diff);
                putBits((uint32_t)size, 4);
                putValue(diff, size);
                int run = 0;
                for (int i = 1; i < 64; i++) {
                    if (q[i] == 0) {
                        run++;
                        continue;
                    }
                    // The symbol has four bits for the run, so longer runs first emit sixteen
                    // zeros at a time: 20 zeros become one 0xf0 and a run of 4.
                    for (; run >= 16; run -= 16) putBits(acCode(0xf0), 8);
                    size = category(q[i]);
                    putBits(acCode((uint8_t)(run << 4 | size)), 8);
                    putValue(q[i], size);
                    run = 0;
                }
                // Trailing zeros collapse into one end-of-block code. It is left out when the last
                // coefficient is non-zero, because the block is then already full.
                if (run > 0) putBits(acCode(0x00), 8);
            }
        }
    }
    if (bitCount > 0) putBits(0x7f, 8 - bitCount);  // padded with ones
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

}  // namespace

// Four channels are requested, so stb fills alpha with 255 where the file has none, while channels
// still receives the file's own count. On failure pixels keeps its former contents.
bool Picture::Load(const std::string& file) {
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) return false;
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = data + 4 * i;
        pixels[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                    (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    stbi_image_free(data);
    return true;
}

std::vector<uint8_t> Picture::Rgba() const {
    std::vector<uint8_t> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        bytes[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        bytes[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    return bytes;
}

// Decodes into a local Picture first, so out is unchanged on failure.
bool ReadPicture(const std::string& file, RgbaPicture& out) {
    Picture picture;
    if (!picture.Load(file)) return false;
    out.width = picture.width;
    out.height = picture.height;
    out.rgba = picture.Rgba();
    return true;
}

// argb must hold exactly w * h pixels: the byte buffer is sized from w and h but filled by
// argb.size(), and the JPEG path indexes argb by w and h. JPEG drops the alpha.
std::vector<uint8_t> EncodeImage(const char* kind, int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (size_t i = 0; i < argb.size(); i++) {
        rgba[4 * i] = (uint8_t)(argb[i] >> 16);
        rgba[4 * i + 1] = (uint8_t)(argb[i] >> 8);
        rgba[4 * i + 2] = (uint8_t)argb[i];
        rgba[4 * i + 3] = (uint8_t)(argb[i] >> 24);
    }
    std::vector<uint8_t> out;
    std::string k = kind;
    if (k == "png")
        stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4);
    else if (k == "bmp")
        stbi_write_bmp_to_func(AppendBytes, &out, w, h, 4, rgba.data());
    else if (k == "tga")
        stbi_write_tga_to_func(AppendBytes, &out, w, h, 4, rgba.data());
    else if (k == "jpg")
        out = EncodeJpeg(w, h, argb);
    return out;
}

std::string Bmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
    // Rounds up to a multiple of four: width 3 needs 9 bytes and takes 12, while width 100 stays
    // at 300.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::string bmp;
    bmp += "BM";
    PutLE(bmp, 54 + rowBytes * height, 4);
    PutLE(bmp, 0, 4);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, static_cast<uint32_t>(width), 4);
    PutLE(bmp, static_cast<uint32_t>(height), 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, rowBytes * height, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    for (int row = height - 1; row >= 0; --row) {  // bottom row first
        for (int x = 0; x < width; ++x) PutLE(bmp, rgb ? rgb(x, row) : 0x808080u, 3);
        bmp.append(static_cast<size_t>(rowBytes - width * 3), '\0');
    }
    return bmp;
}

}  // namespace testsupport
