// Icon files decoded into pictures, broken icon files refused, the program's embedded icon,
// the standard cursors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Win32Private.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWindow.h"

namespace {

typedef std::vector<unsigned char> Bytes;

void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// A 32-bit DIB entry: pixel (x, y) from the top-left is 0xAARRGGBB colour(x, y); the AND mask
// marks the left column transparent.
Bytes Dib(int size, uint32_t (*colour)(int, int)) {
    Bytes b;
    Put32(b, 40);
    Put32(b, size);
    Put32(b, size * 2);
    Put16(b, 1);
    Put16(b, 32);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) Put32(b, colour(x, y));
    int maskRow = ((size + 31) / 32) * 4;
    for (int y = 0; y < size; ++y)
        for (int i = 0; i < maskRow; ++i) b.push_back(i == 0 ? 0x80 : 0);
    return b;
}

Bytes Png(int size, unsigned char r, unsigned char g, unsigned char b) {
    const uint32_t argb = (200u << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    std::vector<uint8_t> png =
        testsupport::EncodeImage("png", size, size, std::vector<uint32_t>(size_t(size) * size, argb));
    return Bytes(png.begin(), png.end());
}

// An .ico file of the given entries (size in pixels, data).
Bytes Ico(const std::vector<std::pair<int, Bytes>>& entries) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(entries.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const auto& e : entries) {
        b.push_back(e.first >= 256 ? 0 : e.first);
        b.push_back(e.first >= 256 ? 0 : e.first);
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, 32);
        Put32(b, static_cast<uint32_t>(e.second.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(e.second.size());
    }
    for (const auto& e : entries) b.insert(b.end(), e.second.begin(), e.second.end());
    return b;
}

uint32_t Gradient(int x, int y) { return 0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | 0x40; }
uint32_t NoAlpha(int x, int y) { return 0x00102030u + x + y; }

const unsigned char* PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
}

TEST(IconTest, DibEntriesDecodeTopDownWithAlphaOrMask) {
    Bytes file = Ico({{4, Dib(4, Gradient)}});
    win32::IconObject* icon = win32::DecodeIcon(file.data(), file.size());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->surface->w, 4);
    const unsigned char* p = PixelAt(icon->surface, 3, 1);  // RGBA
    EXPECT_EQ(p[0], 3 * 16);
    EXPECT_EQ(p[1], 1 * 16);
    EXPECT_EQ(p[2], 0x40);
    EXPECT_EQ(p[3], 0xFF);  // the entry's own alpha wins over the mask
    delete icon;

    // Without any alpha the AND mask decides: the left column is transparent.
    file = Ico({{4, Dib(4, NoAlpha)}});
    icon = win32::DecodeIcon(file.data(), file.size());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(PixelAt(icon->surface, 0, 2)[3], 0);
    EXPECT_EQ(PixelAt(icon->surface, 1, 2)[3], 255);
    delete icon;
}

TEST(IconTest, LargestEntryIsTakenAlsoWhenItIsPng) {
    Bytes file = Ico({{16, Dib(16, Gradient)}, {256, Png(256, 10, 20, 30)}, {32, Dib(32, Gradient)}});
    win32::IconObject* icon = win32::DecodeIcon(file.data(), file.size());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->surface->w, 256);
    const unsigned char* p = PixelAt(icon->surface, 100, 100);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], 200);
    delete icon;

    // A broken largest entry falls back to the next one.
    Bytes bad = Png(64, 1, 2, 3);
    bad.resize(bad.size() / 2);
    file = Ico({{16, Dib(16, Gradient)}, {64, bad}});
    icon = win32::DecodeIcon(file.data(), file.size());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->surface->w, 16);
    delete icon;
}

// The PNG decoder of this system copies an empty first IDAT chunk from a buffer it has not
// allocated yet, and allocates what an IDAT chunk declares before it reads it (fuzzing found an
// icon whose PNG entry asked for 2 GB that way). Such entries are refused, and the next entry
// is taken instead.
TEST(IconTest, PngEntryWithEmptyFirstIdatOrOverlongIdatIsRefused) {
    const Bytes png = Png(64, 1, 2, 3);
    size_t idat = 8;
    while (idat + 4 < png.size() && std::memcmp(&png[idat + 4], "IDAT", 4) != 0) ++idat;
    ASSERT_LT(idat + 4, png.size());
    Bytes emptyFirst(png.begin(), png.begin() + idat);
    const unsigned char emptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    emptyFirst.insert(emptyFirst.end(), emptyIdat, emptyIdat + 12);
    emptyFirst.insert(emptyFirst.end(), png.begin() + idat, png.end());
    Bytes overlong = png;
    overlong[idat] = 0x7F;
    for (const Bytes& entry : {emptyFirst, overlong}) {
        Bytes file = Ico({{16, Dib(16, Gradient)}, {64, entry}});
        win32::IconObject* icon = win32::DecodeIcon(file.data(), file.size());
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->surface->w, 16);
        delete icon;
    }
    Bytes file = Ico({{16, Dib(16, Gradient)}, {64, png}});
    win32::IconObject* icon = win32::DecodeIcon(file.data(), file.size());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->surface->w, 64) << "the well-formed entry";
    delete icon;
}

TEST(IconTest, BrokenIconFilesAreRefused) {
    Bytes good = Ico({{8, Dib(8, Gradient)}});
    struct Case {
        const char* what;
        Bytes data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 6)});
    Bytes wrongType = good;
    wrongType[2] = 2;  // a cursor file
    cases.push_back({"cursor type", wrongType});
    Bytes noEntries = good;
    noEntries[4] = 0;
    cases.push_back({"no entries", noEntries});
    Bytes farOffset = good;
    farOffset[6 + 12 + 3] = 0x7F;
    cases.push_back({"offset past the end", farOffset});
    Bytes hugeLength = good;
    hugeLength[6 + 8 + 3] = 0x7F;
    cases.push_back({"length past the end", hugeLength});
    Bytes zeroHeight = good;
    std::memset(&zeroHeight[22 + 8], 0, 4);
    cases.push_back({"height 0", zeroHeight});
    Bytes eightBit = good;
    eightBit[22 + 14] = 8;
    cases.push_back({"palette entry", eightBit});
    for (const Case& c : cases) {
        win32::IconObject* icon = win32::DecodeIcon(c.data.data(), c.data.size());
        EXPECT_EQ(icon, nullptr) << c.what;
        delete icon;
    }
    // Every truncation of a good file is refused or decoded, never read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        delete win32::DecodeIcon(cut.data(), cut.size());
    }
}

TEST(IconTest, IconFilesLoadFromDiskAndHandlesDieOnce) {
    Bytes file = Ico({{16, Dib(16, Gradient)}});
    std::string path = "/tmp/win32_icon_test_" + std::to_string(getpid()) + ".ico";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    std::string windows = path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    HICON icon =
        static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), windows.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    std::remove(path.c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(LoadImageA(nullptr, windows.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(IconTest, EmbeddedIconIsFoundByItsNumber) {
    HMODULE program = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(program, MAKEINTRESOURCEA(101));
    ASSERT_NE(icon, nullptr) << "data/icon/vorelin.ico was not embedded";
    EXPECT_EQ(win32::Lookup<win32::IconObject>(icon, win32::Kind::Icon)->surface->w, 256);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(102)), nullptr);
    // The standard application icon is shared and survives DestroyIcon.
    HICON stock = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(DestroyIcon(stock));
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), stock);
}

TEST(CursorTest, StandardCursorsAndTheHiddenCursor) {
    REQUIRE_DISPLAY();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(sizing, nullptr);
    EXPECT_NE(arrow, sizing);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), sizing);  // one handle per cursor
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

    SetCursor(arrow);
    EXPECT_EQ(SetCursor(sizing), arrow);
    EXPECT_EQ(GetCursor(), sizing);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetCursor(nullptr);
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SetCursor(arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
