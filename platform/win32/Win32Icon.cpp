// Cursors, icons and the program's embedded resources.
//
// The standard cursors are SDL's system cursors. Icons are decoded from .ico data (32-bit and
// 24-bit BMP DIB entries, PNG entries) into the RGBA picture of their largest entry, which is
// what the SDL window shows.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/win32/Win32Links.h"
#include "platform/win32/Win32Private.h"

using namespace win32;

namespace {

// Turns .ico data into RGBA surfaces and answers the Win32 cursor and icon calls. LoadIconA and
// LoadImageA find the bytes, in the resource map or in a file, and pass them to DecodeIcon, which
// hands entries to DecodePng or DecodeDib; AddIcon then exchanges the object for a handle.
// LoadCursorA makes one handle per SDL shape, and SetCursor creates the SDL cursor behind it when
// it is first needed. IconState holds what these calls share, and a resource has to be registered
// before LoadIconA asks for it.
struct CursorObject : Object {
    CursorObject() : Object(Kind::Cursor) {}
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor* cursor = nullptr;  // made on first use; kept for the whole run
};

// Points at bytes it does not own. They are decoded at each LoadIconA call, so they must stay
// valid as long as icons may be loaded.
struct Resource {
    const unsigned char* data;
    size_t size;
};

struct IconState {
    std::mutex lock;
    std::map<unsigned, Resource> resources;
    std::map<int, HCURSOR> cursors;  // by SDL system cursor
    HICON stockIcon = nullptr;
    HCURSOR current = nullptr;
    bool shown = true;
    // Set once SetCursor has got past EnsureVideo; until then a repeated call with the same cursor
    // is not skipped.
    bool applied = false;
};

// Built on the first call, so resources can be registered from static constructors in any order,
// and never freed, so it also outlasts static destructors.
IconState& TheIconState() {
    static IconState* state = new IconState;
    return *state;
}

// Little-endian and byte by byte, because entry offsets in an .ico need not be aligned: 28 00 00
// 00 gives 40.
uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which both decoders
// rely on when they write pixels.
SDL_Surface* NewSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

// PNG stores chunk lengths and dimensions big-endian, unlike the .ico fields around it.
uint32_t ReadBig32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The largest icon picture decoded; the icon files of this system hold 256 x 256 at most.
const uint32_t MaxIconSize = 1024;

// The checks run before stb_image sees the data, since its length parameter is an int and it
// allocates by what the header declares. The final 4 asks for RGBA whatever the file's own channel
// count is.
SDL_Surface* DecodePng(const unsigned char* data, size_t size) {
    if (size > 0x7FFFFFFF || !Win32_PngSane(data, size, MaxIconSize)) return nullptr;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) return nullptr;
    SDL_Surface* surface = NewSurface(width, height);
    if (surface) {
        // Copied row by row because the surface's pitch may be larger than width * 4.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                        pixels + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    }
    stbi_image_free(pixels);
    return surface;
}

}  // namespace

// Walks the chunk list without decompressing anything and compares the compressed bytes present
// with the picture size the header claims. Only the first IHDR counts, and a PNG without one is
// refused.
bool Win32_PngSane(const uint8_t* data, size_t size, uint32_t maxSize) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, signature, 8) != 0) return false;
    uint64_t width = 0, height = 0, rowBytes = 0, imageData = 0;
    bool header = false;
    size_t at = 8;
    while (at + 8 <= size) {
        size_t length = ReadBig32(data + at);
        const unsigned char* type = data + at + 4;
        size_t available = size - (at + 8);
        if (std::memcmp(type, "IHDR", 4) == 0 && !header && length >= 13 && available >= 13) {
            header = true;
            width = ReadBig32(data + at + 8);
            height = ReadBig32(data + at + 12);
            // Samples per pixel by PNG colour type: grey 1, RGB 3, palette 1, grey with alpha 2,
            // RGBA 4. The types 1 and 5 do not exist and count as 0.
            static const uint32_t channels[7] = {1, 0, 3, 1, 2, 0, 4};
            uint32_t colorType = data[at + 17];
            uint64_t perPixel = colorType < 7 ? channels[colorType] : 0;
            // One filter byte plus the samples rounded up to whole bytes: 256 pixels of 8-bit RGBA
            // give 1 + (256 * 4 * 8 + 7) / 8 = 1025.
            rowBytes = 1 + (width * perPixel * data[at + 16] + 7) / 8;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (imageData == 0 && length == 0) return false;
            // The decoder allocates what an IDAT chunk declares before it reads the data.
            if (length > available) return false;
            imageData += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // A chunk cut off before its CRC ends the walk, but the sizes collected so far are still
        // judged below.
        if (length > available || available - length < 4) break;
        at += 8 + length + 4;  // the chunk's data and its CRC
    }
    if (!header || width > maxSize || height > maxSize) return false;
    // Deflate expands data by at most about 1032 to 1. A 256 x 256 RGBA picture needs 1025 * 256 =
    // 262400 bytes, so fewer than 255 bytes of IDAT cannot hold it. The size limit above comes
    // first and keeps this product small.
    return imageData * 1032 >= rowBytes * height;
}

namespace {

// A BITMAPINFOHEADER followed by the colour rows (bottom-up) and the 1-bit AND mask; the
// header's height counts both. 32-bit entries carry alpha; when every alpha is 0, or for
// 24-bit entries, the AND mask decides which pixels are transparent.
SDL_Surface* DecodeDib(const unsigned char* data, size_t size) {
    if (size < 40) return nullptr;
    uint32_t headerSize = Read32(data);
    int32_t width = static_cast<int32_t>(Read32(data + 4));
    int32_t doubled = static_cast<int32_t>(Read32(data + 8));
    uint16_t bits = Read16(data + 14);
    uint32_t compression = Read32(data + 16);
    // Longer headers are accepted, as the colour rows are located by the declared header size;
    // compression 0 is plain, uncompressed rows.
    if (headerSize < 40 || headerSize > size || compression != 0) return nullptr;
    if (width <= 0 || width > 1024 || doubled <= 0 || doubled > 2048) return nullptr;
    if (bits != 32 && bits != 24) return nullptr;
    // A stored height of 64 means 32 picture rows; a stored height of 1 halves to 0 and is
    // refused.
    int32_t height = doubled / 2;
    if (height == 0) return nullptr;
    // Rows of both parts are padded to 4 bytes. At 17 pixels and 24 bits a colour row takes (408 +
    // 31) / 32 * 4 = 52 bytes, and a mask row (17 + 31) / 32 * 4 = 4.
    size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
    size_t colourBytes = rowBytes * height;
    size_t maskBytes = maskRow * height;
    const unsigned char* colour = data + headerSize;
    size_t available = size - headerSize;
    if (colourBytes > available) return nullptr;
    // A missing or short mask is tolerated: the picture then relies on its alpha bytes, or is
    // opaque if it has none.
    bool hasMask = available - colourBytes >= maskBytes;
    const unsigned char* mask = hasMask ? colour + colourBytes : nullptr;

    bool anyAlpha = false;
    // 32-bit rows have no padding, so stepping by 4 from byte 3 hits exactly the alpha bytes.
    if (bits == 32)
        for (size_t i = 3; i < colourBytes; i += 4)
            if (colour[i]) anyAlpha = true;

    SDL_Surface* surface = NewSurface(width, height);
    if (!surface) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row 0 comes from the last stored row; the mask is
        // flipped the same way.
        const unsigned char* src = colour + rowBytes * (height - 1 - y);
        const unsigned char* maskSrc = mask ? mask + maskRow * (height - 1 - y) : nullptr;
        unsigned char* dst = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* p = src + x * (bits / 8);
            unsigned char alpha = 255;
            // The mask holds its leftmost pixel in the highest bit: x = 10 tests byte 1 with 0x80
            // >> 2 = 0x20, and a set bit makes the pixel transparent.
            if (bits == 32 && anyAlpha)
                alpha = p[3];
            else if (maskSrc && (maskSrc[x / 8] & (0x80 >> (x % 8))))
                alpha = 0;
            // The file stores blue, green, red; the surface wants red first.
            dst[x * 4 + 0] = p[2];
            dst[x * 4 + 1] = p[1];
            dst[x * 4 + 2] = p[0];
            dst[x * 4 + 3] = alpha;
        }
    }
    return surface;
}

// Takes ownership of the icon. Null passes through, so the result of DecodeIcon can be handed in
// directly, and the icon is deleted when no handle can be issued.
HICON AddIcon(IconObject* icon) {
    if (!icon) return nullptr;
    uintptr_t handle = AddHandle(icon);
    if (!handle) {
        delete icon;
        return nullptr;
    }
    return reinterpret_cast<HICON>(handle);
}

bool ReadWholeFile(const char* name, std::vector<unsigned char>& out) {
    std::string path;
    if (!PosixPath(name, path)) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char chunk[65536];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof(chunk))) > 0) {
        out.insert(out.end(), chunk, chunk + n);
        // The limit is 64 MiB. Leaving here keeps n positive, so the return below reports failure,
        // as it does for a read error.
        if (out.size() > (64u << 20)) break;  // no icon file is this large
    }
    close(fd);
    return n == 0;
}

// Maps the Windows cursor numbers to SDL shapes. 32512 and 32516 have no case of their own and
// become the arrow, so callers must filter out other numbers with IsStandardCursor first.
SDL_SystemCursor ShapeOf(uintptr_t id) {
    switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

bool IsStandardCursor(uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || id == 32648 || id == 32649;
}

}  // namespace

namespace win32 {

// Reads the 6-byte header and the 16-byte directory entries, then tries the pictures from the
// largest down. An entry that fails to decode does not fail the icon; the next smaller one is
// used, and null comes back only when none works.
IconObject* DecodeIcon(const unsigned char* data, size_t size) {
    if (!data || size < 6 || Read16(data) != 0 || Read16(data + 2) != 1) return nullptr;
    size_t count = Read16(data + 4);
    if (count == 0 || 6 + count * 16 > size) return nullptr;
    struct Entry {
        int area;
        uint32_t offset;
        uint32_t length;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = data + 6 + i * 16;
        // The directory has one byte per dimension, so 256 is written as 0.
        int width = e[0] ? e[0] : 256;
        int height = e[1] ? e[1] : 256;
        uint32_t length = Read32(e + 8);
        uint32_t offset = Read32(e + 12);
        // Testing the offset first keeps size - offset from wrapping around; a bad entry is
        // skipped and the others remain usable.
        if (offset > size || length > size - offset || length == 0) continue;
        entries.push_back({width * height, offset, length});
    }
    // Stable, so entries of equal area are tried in file order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.area > b.area; });
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Entry& entry : entries) {
        const unsigned char* p = data + entry.offset;
        SDL_Surface* surface = nullptr;
        if (entry.length >= 8 && std::memcmp(p, pngSignature, 8) == 0)
            surface = DecodePng(p, entry.length);
        else
            surface = DecodeDib(p, entry.length);
        if (surface) {
            IconObject* icon = new IconObject;
            icon->surface = surface;
            return icon;
        }
    }
    return nullptr;
}

}  // namespace win32

// Keeps the pointer, not a copy; registering an id again replaces the earlier entry.
void Win32_RegisterResource(unsigned id, const unsigned char* data, size_t size) {
    IconState& s = TheIconState();
    std::lock_guard<std::mutex> guard(s.lock);
    s.resources[id] = Resource{data, size};
}

// Returns the same handle for every request of one shape, so 32512 and 32516 share theirs. The
// icon lock is held while AddHandle takes the table lock; code holding the table lock must not
// take this one.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (instance || !IS_INTRESOURCE(name) || !IsStandardCursor(id)) return nullptr;
    IconState& s = TheIconState();
    std::lock_guard<std::mutex> guard(s.lock);
    SDL_SystemCursor shape = ShapeOf(id);
    auto it = s.cursors.find(shape);
    if (it != s.cursors.end()) return it->second;
    CursorObject* cursor = new CursorObject;
    cursor->shape = shape;
    uintptr_t handle = AddHandle(cursor);
    if (!handle) {
        delete cursor;
        return nullptr;
    }
    HCURSOR result = reinterpret_cast<HCURSOR>(handle);
    s.cursors[shape] = result;
    return result;
}

// A null cursor hides the pointer over the program's windows.
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    IconState& s = TheIconState();
    HCURSOR previous = s.current;
    CursorObject* object = Lookup<CursorObject>(cursor, Kind::Cursor);
    // An unknown handle changes nothing, while null goes on and hides the pointer.
    if (cursor && !object) return previous;
    if (s.applied && cursor == s.current) return previous;
    // Recorded before video is tried: if EnsureVideo fails, GetCursor still reports this cursor
    // and a later call with it tries again.
    s.current = cursor;
    if (!EnsureVideo()) return previous;
    s.applied = true;
    if (object) {
        // Made only now because SDL needs its video part running to create a system cursor.
        if (!object->cursor) object->cursor = SDL_CreateSystemCursor(object->shape);
        if (object->cursor) SDL_SetCursor(object->cursor);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }
    return previous;
}

HCURSOR WINAPI GetCursor() { return TheIconState().current; }

// With a null module only the standard application icon exists; the program's own module
// finds the icons that the build embedded under their numbers.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
    IconState& s = TheIconState();
    if (!instance) {
        if (id != 32512) return nullptr;
        std::lock_guard<std::mutex> guard(s.lock);
        // One stock icon is shared by all callers; if no handle could be issued the field stays
        // null and the next call tries again.
        if (!s.stockIcon) {
            IconObject* icon = new IconObject;
            icon->stock = true;
            s.stockIcon = AddIcon(icon);
        }
        return s.stockIcon;
    }
    if (instance != GetModuleHandleA(nullptr)) return nullptr;
    Resource resource;
    {
        // The lock covers only the lookup and the copy of the entry, so decoding does not hold up
        // other threads.
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.resources.find(id);
        if (it == s.resources.end()) return nullptr;
        resource = it->second;
    }
    // Each call decodes afresh and issues a new handle, which the caller releases with
    // DestroyIcon.
    return AddIcon(DecodeIcon(resource.data, resource.size));
}

// The requested size is ignored: the caller gets the largest picture that decodes. Without
// LR_LOADFROMFILE the name is a resource number, with it a path.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    (void)cx;
    (void)cy;
    if (type != IMAGE_ICON) return nullptr;
    if (!(flags & LR_LOADFROMFILE)) return LoadIconA(instance, name);
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    std::vector<unsigned char> data;
    if (!ReadWholeFile(name, data)) return nullptr;
    return AddIcon(DecodeIcon(data.data(), data.size()));
}

BOOL WINAPI DestroyIcon(HICON icon) {
    IconObject* object = Lookup<IconObject>(icon, Kind::Icon);
    if (!object) return FALSE;
    // The stock icon is shared, so destroying it reports success but leaves it in place.
    if (object->stock) return TRUE;
    // RemoveHandle returns null if another thread removed the handle since the lookup, and
    // deleting null does nothing.
    delete RemoveHandle(reinterpret_cast<uintptr_t>(icon), Kind::Icon);
    return TRUE;
}
