// Image files into textures: sizes, formats, and a table of files well-formed and broken.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "tests/support/GraphicsFixture.h"

namespace {

using TextureTest = GraphicsTest;

Texture LoadBytes(Graphics* graphics, const std::vector<uint8_t>& bytes) {
    return graphics->LoadTexture(reinterpret_cast<const char*>(bytes.data()), (uint32_t)bytes.size(), false);
}

TEST_F(TextureTest, JpegOf640x480KeepsItsImageSizeInAPowerOfTwoTexture) {
    // Left half red, right half blue; the texture beyond the image is transparent black.
    std::vector<uint32_t> image(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) image[y * 640 + x] = x < 32 ? 0xffff0000 : 0xff0000ff;
    Texture tex = LoadBytes(graphics, EncodeImage("jpg", 640, 480, image));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(graphics->TextureWidth(tex, true), 640);
    EXPECT_EQ(graphics->TextureHeight(tex, true), 480);
    EXPECT_EQ(graphics->TextureWidth(tex, false), 1024);
    EXPECT_EQ(graphics->TextureHeight(tex, false), 512);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);

    // Texels 0..63 of the image 1:1 at the left; texels 608..671 (across the image's right edge)
    // at the right.
    DrawFrame(
        {MakeQuad(0, 0, 64, 32, 0.5f, 0xffffffff, tex, AlphaBlend, 0, 0, 64.0f / 1024, 32.0f / 512),
         MakeQuad(0, 32, 64, 64, 0.5f, 0xffffffff, tex, AlphaBlend, 608.0f / 1024, 0, 672.0f / 1024, 32.0f / 512)},
        0xff00ff00);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_TRUE(Near(Pixel(pixels, 10, 10), 0xffff0000, 8)) << Hex(Pixel(pixels, 10, 10));
    EXPECT_TRUE(Near(Pixel(pixels, 50, 10), 0xff0000ff, 8)) << Hex(Pixel(pixels, 50, 10));
    EXPECT_TRUE(Near(Pixel(pixels, 20, 48), 0xff0000ff, 8)) << Hex(Pixel(pixels, 20, 48));
    EXPECT_EQ(Hex(Pixel(pixels, 40, 48)), Hex(0xff00ff00)) << "outside the image the texture is transparent";
}

// A DDS file of w x h pixels in one of the layer's formats, every pixel (or block) the same.
std::vector<uint8_t> MakeDds(D3DFORMAT format, uint32_t w, uint32_t h, const std::vector<uint8_t>& unit,
                             bool truncate = false) {
    std::vector<uint8_t> f(128, 0);
    auto put = [&f](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    std::memcpy(&f[0], "DDS ", 4);
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000);
    put(12, h);
    put(16, w);
    put(76, 32);
    struct Layout {
        D3DFORMAT format;
        uint32_t flags, fourCC, bits, r, g, b, a;
    };
    const Layout layouts[] = {
        {D3DFMT_A8R8G8B8, 0x41, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000},
        {D3DFMT_X8R8G8B8, 0x40, 0, 32, 0xff0000, 0xff00, 0xff, 0},
        {D3DFMT_R5G6B5, 0x40, 0, 16, 0xf800, 0x7e0, 0x1f, 0},
        {D3DFMT_A1R5G5B5, 0x41, 0, 16, 0x7c00, 0x3e0, 0x1f, 0x8000},
        {D3DFMT_X1R5G5B5, 0x40, 0, 16, 0x7c00, 0x3e0, 0x1f, 0},
        {D3DFMT_A4R4G4B4, 0x41, 0, 16, 0xf00, 0xf0, 0xf, 0xf000},
        {D3DFMT_DXT1, 0x4, D3DFMT_DXT1, 0, 0, 0, 0, 0},
        {D3DFMT_DXT3, 0x4, D3DFMT_DXT3, 0, 0, 0, 0, 0},
        {D3DFMT_DXT5, 0x4, D3DFMT_DXT5, 0, 0, 0, 0, 0},
    };
    for (const Layout& l : layouts) {
        if (l.format != format) continue;
        put(80, l.flags);
        put(84, l.fourCC);
        put(88, l.bits);
        put(92, l.r);
        put(96, l.g);
        put(100, l.b);
        put(104, l.a);
    }
    put(108, 0x1000);
    bool dxt = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
    size_t units = dxt ? ((w + 3) / 4) * ((h + 3) / 4) : (size_t)w * h;
    for (size_t i = 0; i < units; i++) f.insert(f.end(), unit.begin(), unit.end());
    if (truncate) f.resize(f.size() - 1);
    return f;
}

struct ImageCase {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    D3DFORMAT format;  // of the texture
    int imageWidth;    // from the file
    int textureWidth;
    uint32_t shows;  // pixel drawn 1:1 in mode 2 over grey 0xff404040
};

// The first frame of a 1 x 1 GIF whose only pixel is red.
const std::vector<uint8_t> RedGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                     0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                                     0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

TEST_F(TextureTest, ImageFilesWellFormedAndBroken) {
    const uint32_t grey = 0xff404040;
    std::vector<uint32_t> pixels3x3(9, 0x80ff0000);
    std::vector<uint8_t> png = EncodeImage("png", 3, 3, pixels3x3);
    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + (long)png.size() / 2);
    std::vector<uint8_t> garbage(200);
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = (uint8_t)(i * 37 + 11);
    std::vector<uint8_t> headerOnlyDds = MakeDds(D3DFMT_A8R8G8B8, 4, 4, {});
    std::vector<uint8_t> unknownDds = MakeDds(D3DFMT_DXT1, 4, 4, std::vector<uint8_t>(8, 0));
    std::memcpy(&unknownDds[84], "ATI2", 4);
    std::vector<uint8_t> hugeDds = MakeDds(D3DFMT_A8R8G8B8, 1, 1, {0, 0, 0, 0});
    uint32_t huge = 0x40000000;
    std::memcpy(&hugeDds[12], &huge, 4);
    std::memcpy(&hugeDds[16], &huge, 4);

    const std::vector<ImageCase> cases = {
        {"png with alpha", png, true, D3DFMT_A8R8G8B8, 3, 4, 0xffa02020},
        {"bmp", EncodeImage("bmp", 3, 3, std::vector<uint32_t>(9, 0xff00ff00)), true, D3DFMT_A8R8G8B8, 3, 4,
         0xff00ff00},
        {"tga", EncodeImage("tga", 5, 2, std::vector<uint32_t>(10, 0xff0000ff)), true, D3DFMT_A8R8G8B8, 5, 8,
         0xff0000ff},
        {"gif", RedGif, true, D3DFMT_A8R8G8B8, 1, 1, 0xffff0000},
        {"dds A8R8G8B8", MakeDds(D3DFMT_A8R8G8B8, 4, 4, {0x00, 0xff, 0x00, 0xff}), true, D3DFMT_A8R8G8B8, 4, 4,
         0xff00ff00},
        {"dds X8R8G8B8 ignores alpha", MakeDds(D3DFMT_X8R8G8B8, 4, 4, {0x00, 0x00, 0xff, 0x00}), true, D3DFMT_X8R8G8B8,
         4, 4, 0xffff0000},
        {"dds R5G6B5", MakeDds(D3DFMT_R5G6B5, 3, 3, {0x1f, 0x00}), true, D3DFMT_R5G6B5, 3, 4, 0xff0000ff},
        {"dds A1R5G5B5 alpha 0", MakeDds(D3DFMT_A1R5G5B5, 2, 2, {0x00, 0x7c}), true, D3DFMT_A1R5G5B5, 2, 2, grey},
        {"dds X1R5G5B5", MakeDds(D3DFMT_X1R5G5B5, 2, 2, {0x00, 0x7c}), true, D3DFMT_X1R5G5B5, 2, 2, 0xffff0000},
        {"dds A4R4G4B4", MakeDds(D3DFMT_A4R4G4B4, 1, 1, {0xf0, 0xf0}), true, D3DFMT_A4R4G4B4, 1, 1, 0xff00ff00},
        {"dds DXT1", MakeDds(D3DFMT_DXT1, 4, 4, {0x00, 0xf8, 0x00, 0x00, 0, 0, 0, 0}), true, D3DFMT_DXT1, 4, 4,
         0xffff0000},
        {"dds DXT1 2x2", MakeDds(D3DFMT_DXT1, 2, 2, {0x00, 0xf8, 0x00, 0x00, 0, 0, 0, 0}), true, D3DFMT_DXT1, 2, 2,
         0xffff0000},
        {"dds DXT1 transparent", MakeDds(D3DFMT_DXT1, 4, 4, {0, 0, 0x00, 0xf8, 0xff, 0xff, 0xff, 0xff}), true,
         D3DFMT_DXT1, 4, 4, grey},
        {"dds DXT3",
         MakeDds(D3DFMT_DXT3, 4, 4, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xe0, 0x07, 0, 0, 0, 0, 0, 0}),
         true, D3DFMT_DXT3, 4, 4, 0xff00ff00},
        {"dds DXT5", MakeDds(D3DFMT_DXT5, 4, 4, {0xff, 0x00, 0, 0, 0, 0, 0, 0, 0x1f, 0x00, 0, 0, 0, 0, 0, 0}), true,
         D3DFMT_DXT5, 4, 4, 0xff0000ff},
        {"truncated png", truncatedPng, false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"garbage", garbage, false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"one byte", {0x89}, false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"dds header only", headerOnlyDds, false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"dds one byte short", MakeDds(D3DFMT_R5G6B5, 4, 4, {0x1f, 0x00}, true), false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"dds unknown four-cc", unknownDds, false, D3DFMT_UNKNOWN, 0, 0, 0},
        {"dds of a huge size", hugeDds, false, D3DFMT_UNKNOWN, 0, 0, 0},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Texture tex = LoadBytes(graphics, c.file);
        ASSERT_EQ(tex != nullptr, c.loads);
        if (!tex) continue;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(graphics->TextureWidth(tex, true), c.imageWidth);
        EXPECT_EQ(graphics->TextureWidth(tex, false), c.textureWidth);
        // The top-left texel drawn as one pixel.
        float u = 1.0f / (float)graphics->TextureWidth(tex, false),
              v = 1.0f / (float)graphics->TextureHeight(tex, false);
        DrawFrame({MakeQuad(0, 0, 1, 1, 0.5f, 0xffffffff, tex, AlphaBlend, 0, 0, u, v)}, grey);
        uint32_t got = Pixel(ReadBackBuffer(), 0, 0);
        EXPECT_TRUE(Near(got, c.shows, 3)) << Hex(got) << " expected " << Hex(c.shows);
        graphics->FreeTexture(tex);
    }
}

TEST_F(TextureTest, JpegHuffmanTableOfMoreThan256SymbolsIsRefused) {
    // The decoder would write the surplus symbols past its tables and then refuse the file
    // anyway: the overwrite is silent in a plain build and shows under -fsanitize=undefined.
    std::vector<uint8_t> jpeg = EncodeImage("jpg", 8, 8, std::vector<uint32_t>(64, 0xff808080));
    ASSERT_NE(LoadBytes(graphics, jpeg), nullptr);
    size_t dht = 2;
    while (dht + 1 < jpeg.size() && !(jpeg[dht] == 0xff && jpeg[dht + 1] == 0xc4)) dht++;
    ASSERT_LT(dht + 21, jpeg.size());
    for (int i = 0; i < 16; i++) jpeg[dht + 5 + i] = 17;  // 272 symbols
    EXPECT_EQ(LoadBytes(graphics, jpeg), nullptr);
}

// PNG chunks: a chunk of the given type and data with its CRC.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    auto put32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back((uint8_t)(v >> shift));
    };
    put32((uint32_t)data.size());
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uint32_t crc = 0xffffffffu;
    for (size_t i = start; i < png.size(); i++) {
        crc ^= png[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    put32(crc ^ 0xffffffffu);
}

// The chunks of a PNG file (after its signature) as type and data.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Chunks(const std::vector<uint8_t>& png) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        size_t length = (size_t)png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                          std::vector<uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}

std::vector<uint8_t> Tga(uint32_t w, uint32_t h, uint8_t type, size_t dataBytes) {
    std::vector<uint8_t> f = {
        0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), 24, 0};
    f.resize(f.size() + dataBytes, 0x40);
    return f;
}

// Pictures are bounded to 4096 x 4096 from their header alone, and a file whose data cannot
// fill what its header declares is refused before it is decoded: a 22-byte file declaring
// 8192 x 8192 pixels made the decoder allocate and fill 256 MB.
TEST_F(TextureTest, PicturesBeyondTheUsableSizeOrTheirDataAreRefused) {
    std::vector<uint8_t> wide = EncodeImage("png", 4096, 1, std::vector<uint32_t>(4096, 0xff00ff00));
    std::vector<uint8_t> tooWide = EncodeImage("png", 4097, 1, std::vector<uint32_t>(4097, 0xff00ff00));

    // A PNG declaring 4096 x 4096 RGBA pixels with 1 000 bytes of image data.
    std::vector<uint8_t> sparsePng(wide.begin(), wide.begin() + 8);
    AppendChunk(sparsePng, "IHDR", {0, 0, 0x10, 0, 0, 0, 0x10, 0, 8, 6, 0, 0, 0});
    AppendChunk(sparsePng, "IDAT", std::vector<uint8_t>(1000, 0));
    AppendChunk(sparsePng, "IEND", {});

    std::vector<uint8_t> bmp = EncodeImage("bmp", 16, 16, std::vector<uint32_t>(256, 0xff0000ff));
    std::vector<uint8_t> shortBmp(bmp.begin(), bmp.end() - 10);
    std::vector<uint8_t> rle = Tga(4096, 4096, 10, 100);  // run-length packets of 128 pixels at most
    // Found by fuzzing: a compression value the decoder does not know makes it read the rows as
    // uncompressed ones, here 3610 x 3881 pixels of one bit from a 54-byte file.
    std::vector<uint8_t> oddCompression(bmp.begin(), bmp.begin() + 54);
    const uint8_t header[] = {0x1a, 0x0e, 0, 0, 0x29, 0x0f, 0, 0, 1, 0, 1, 0, 0xfd, 0xfd, 0xfd, 0xfd};
    std::memcpy(&oddCompression[18], header, sizeof header);

    // A GIF whose screen is 4096 x 4096 and whose only frame is 1 x 1.
    std::vector<uint8_t> bigScreenGif = RedGif;
    bigScreenGif[6] = 0x00;
    bigScreenGif[7] = 0x10;
    bigScreenGif[8] = 0x00;
    bigScreenGif[9] = 0x10;

    // A JPEG declaring 4096 x 4096 pixels whose scan holds a few bytes.
    std::vector<uint8_t> jpeg = EncodeImage("jpg", 8, 8, std::vector<uint32_t>(64, 0xff808080));
    size_t sof = 2;
    while (!(jpeg[sof] == 0xff && jpeg[sof + 1] == 0xc0)) sof++;
    std::vector<uint8_t> sparseJpeg = jpeg;
    sparseJpeg[sof + 5] = 0x10;
    sparseJpeg[sof + 6] = 0x00;
    sparseJpeg[sof + 7] = 0x10;
    sparseJpeg[sof + 8] = 0x00;

    std::vector<uint8_t> wideDds = MakeDds(D3DFMT_A8R8G8B8, 1, 1, {0, 0, 0, 0});
    uint32_t columns = 8192;
    std::memcpy(&wideDds[16], &columns, 4);
    wideDds.resize(128 + 8192 * 4, 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool loads;
    };
    const Case cases[] = {
        {"4096 x 1 png", wide, true},
        {"4097 x 1 png", tooWide, false},
        {"8192 x 8192 tga in 22 bytes", Tga(8192, 8192, 2, 4), false},
        {"4096 x 4096 tga in 22 bytes", Tga(4096, 4096, 2, 4), false},
        {"64 x 64 tga, every pixel there", Tga(64, 64, 2, 64 * 64 * 3), true},
        {"64 x 64 tga one pixel short", Tga(64, 64, 2, 64 * 64 * 3 - 3), false},
        {"4096 x 4096 run-length tga in 118 bytes", rle, false},
        {"png of 4096 x 4096 with 1 000 bytes of data", sparsePng, false},
        {"bmp with its last row cut short", shortBmp, false},
        {"bmp of an unknown compression declaring 3610 x 3881", oddCompression, false},
        {"gif screen of 4096 x 4096 in 35 bytes", bigScreenGif, false},
        {"jpeg of 4096 x 4096 with a scan of a few bytes", sparseJpeg, false},
        {"dds 8192 wide, every pixel there", wideDds, false},
    };
    for (const Case& c : cases) {
        Texture tex = LoadBytes(graphics, c.file);
        EXPECT_EQ(tex != nullptr, c.loads) << c.what;
        if (tex) graphics->FreeTexture(tex);
    }
}

// The image decoder of this system copies an empty first IDAT chunk from a buffer it has not
// allocated yet (memcpy from a null pointer), and allocates what an IDAT chunk declares before
// reading it (2 GB for a chunk that claims it): both are refused before the decoder sees them.
TEST_F(TextureTest, PngWithEmptyFirstIdatOrIdatLongerThanTheFileIsRefused) {
    std::vector<uint8_t> png = EncodeImage("png", 4, 4, std::vector<uint32_t>(16, 0xffff0000));
    ASSERT_NE(LoadBytes(graphics, png), nullptr);
    std::vector<uint8_t> emptyFirst(png.begin(), png.begin() + 8), overlong(emptyFirst);
    for (const auto& chunk : Chunks(png)) {
        if (chunk.first == "IDAT") {
            AppendChunk(emptyFirst, "IDAT", {});
            size_t at = overlong.size();
            AppendChunk(overlong, "IDAT", chunk.second);
            overlong[at] = 0x7f;  // the length field's top byte
        } else {
            AppendChunk(overlong, chunk.first.c_str(), chunk.second);
        }
        AppendChunk(emptyFirst, chunk.first.c_str(), chunk.second);
    }
    EXPECT_EQ(LoadBytes(graphics, emptyFirst), nullptr);
    EXPECT_EQ(LoadBytes(graphics, overlong), nullptr);
}

// Two JPEG faults found by fuzzing: a file starting with fill bytes before its start-of-image
// marker is a JPEG to the decoder and had its Huffman tables go unchecked; and a scan that uses
// a Huffman table never defined made the decoder search that table past its end.
TEST_F(TextureTest, JpegAfterFillBytesAndScanWithUndefinedTableAreRefused) {
    std::vector<uint8_t> jpeg = EncodeImage("jpg", 8, 8, std::vector<uint32_t>(64, 0xff808080));
    ASSERT_NE(LoadBytes(graphics, jpeg), nullptr);
    std::vector<uint8_t> filled = {0xff, 0xff, 0xff};
    filled.insert(filled.end(), jpeg.begin(), jpeg.end());
    EXPECT_NE(LoadBytes(graphics, filled), nullptr) << "fill bytes alone are allowed";
    size_t dht = 2;
    while (!(filled[dht] == 0xff && filled[dht + 1] == 0xc4)) dht++;
    for (int i = 0; i < 16; i++) filled[dht + 5 + i] = 17;  // 272 symbols
    EXPECT_EQ(LoadBytes(graphics, filled), nullptr);

    std::vector<uint8_t> undefined = jpeg;
    size_t sos = 2;
    while (!(undefined[sos] == 0xff && undefined[sos + 1] == 0xda)) sos++;
    undefined[sos + 6] = 0x11;  // the first component's tables: DC 1 and AC 1, never defined
    EXPECT_EQ(LoadBytes(graphics, undefined), nullptr);
}

// A file whose frame names a quantisation table that no segment defined made the decoder scale
// by whatever its state held: overflows, and reads before its Huffman tables (found by fuzzing).
TEST_F(TextureTest, JpegWithoutItsQuantisationTableIsRefused) {
    std::vector<uint8_t> jpeg = EncodeImage("jpg", 8, 8, std::vector<uint32_t>(64, 0xff808080));
    ASSERT_NE(LoadBytes(graphics, jpeg), nullptr);

    std::vector<uint8_t> otherTable = jpeg;
    size_t sof = 2;
    while (!(otherTable[sof] == 0xff && otherTable[sof + 1] == 0xc0)) sof++;
    otherTable[sof + 2 + 8 + 2] = 1;  // the first component's table: 1, never defined
    EXPECT_EQ(LoadBytes(graphics, otherTable), nullptr);

    std::vector<uint8_t> noTable = jpeg;
    size_t dqt = 2;
    while (!(noTable[dqt] == 0xff && noTable[dqt + 1] == 0xdb)) dqt++;
    size_t length = (size_t)noTable[dqt + 2] << 8 | noTable[dqt + 3];
    noTable.erase(noTable.begin() + dqt, noTable.begin() + dqt + 2 + length);
    EXPECT_EQ(LoadBytes(graphics, noTable), nullptr);
}

TEST_F(TextureTest, ResourceNamesReadThroughTheLoader) {
    char folder[] = "/tmp/graphics_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/pic.png";
    std::vector<uint8_t> png = EncodeImage("png", 20, 10, std::vector<uint32_t>(200, 0xffffffff));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);

    ResourceLoader folderLoader((std::string(folder) + "/").c_str());
    graphics->loader = &folderLoader;
    Texture tex = graphics->LoadTexture("pic.png", 0, true);
    EXPECT_EQ(graphics->LoadTexture("missing.png", 0, false), nullptr);
    graphics->loader = loader;
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(graphics->TextureWidth(tex, true), 20);
    EXPECT_EQ(graphics->TextureHeight(tex, false), 16);
    EXPECT_EQ(tex->GetLevelCount(), 6u) << "mipmap asks for the full chain";
    graphics->FreeTexture(tex);
    EXPECT_EQ(graphics->TextureWidth(tex, true), 0) << "a freed texture has no record";
    std::remove(path.c_str());
    rmdir(folder);
}

TEST_F(TextureTest, PicturesDecodedAheadLoadAsTheyWouldHaveLoaded) {
    char folder[] = "/tmp/graphics_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Left half opaque red, right half half-transparent blue; and the same file cut short.
    std::vector<uint32_t> image(20 * 10);
    for (int i = 0; i < 200; i++) image[i] = i % 20 < 10 ? 0xffff0000 : 0x800000ff;
    std::vector<uint8_t> png = EncodeImage("png", 20, 10, image);
    std::vector<uint8_t> cut(png.begin(), png.begin() + (long)png.size() / 2);
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("pic.png", png);
    write("cut.png", cut);
    ResourceLoader folderLoader((std::string(folder) + "/").c_str());

    // Handed over twice, loaded twice: each load takes one decoding. The cut file is refused
    // as it would be without; a missing one is never handed over.
    Graphics::DecodeAhead(&folderLoader, "pic.png");
    Graphics::DecodeAhead(&folderLoader, "cut.png");
    Graphics::DecodeAhead(&folderLoader, "pic.png");
    Graphics::DecodeAhead(&folderLoader, "missing.png");
    graphics->loader = &folderLoader;
    Texture first = graphics->LoadTexture("pic.png", 0, false);
    EXPECT_EQ(graphics->LoadTexture("cut.png", 0, false), nullptr);
    Texture second = graphics->LoadTexture("pic.png", 0, false);
    graphics->loader = loader;
    Texture plain = LoadBytes(graphics, png);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(graphics->TextureWidth(first, true), 20);
    EXPECT_EQ(graphics->TextureHeight(second, true), 10);

    std::vector<Quad> quads;
    int row = 0;
    for (Texture tex : {first, second, plain}) {
        quads.push_back(MakeQuad(0, (float)row, 20, (float)row + 10, 0.5f, 0xffffffff, tex, AlphaBlend, 0, 0,
                                 20.0f / 32, 10.0f / 16));
        row += 16;
    }
    DrawFrame(quads, 0xff000000);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    for (int y : {5, 21, 37}) {
        EXPECT_EQ(Hex(Pixel(pixels, 3, y)), Hex(0xffff0000)) << "row " << y;
        EXPECT_TRUE(Near(Pixel(pixels, 16, y), 0xff000080, 2)) << "row " << y << ": " << Hex(Pixel(pixels, 16, y));
    }
    for (const char* name : {"pic.png", "cut.png"}) std::remove((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
}

}  // namespace
