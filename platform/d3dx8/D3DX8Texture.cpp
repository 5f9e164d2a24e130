// Textures from image files in memory, empty textures, and BMP files of surfaces. The common
// image formats are decoded by stb_image; DDS files are read here, and keep their own pixel
// format unless 32-bit ARGB is asked for.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/d3d8/D3D8Links.h"
#include "platform/d3dx8/D3DX8.h"
#include "platform/win32/Win32Links.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 4096  // MaxImageSize below
// The decoder reads parts of its state that a damaged file never set; zeroed state makes it
// decode such a file the same way whatever the heap held before.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Images above this size in either direction are refused before they are decoded: the largest
// picture of the game is 1000 x 1064, and a texture of 4096 x 4096 is the most it can use.
const uint32_t MaxImageSize = 4096;

uint32_t Read32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < (1u << 30)) p <<= 1;
    return p;
}

uint32_t Max1(uint32_t v) { return v > 0 ? v : 1; }

// A DDS file: its format, size, mip levels and where level 0 starts.
struct DdsImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levels = 1;
    const uint8_t* pixels = nullptr;
    size_t available = 0;  // bytes from pixels to the end of the data
};

D3DFORMAT DdsFormat(const uint8_t* pf) {
    uint32_t flags = Read32(pf + 4), fourCC = Read32(pf + 8), bits = Read32(pf + 12);
    uint32_t r = Read32(pf + 16), g = Read32(pf + 20), b = Read32(pf + 24), a = Read32(pf + 28);
    if (!(flags & 0x1))  // no alpha pixels: the alpha mask means nothing
        a = 0;
    if (flags & 0x4) {
        switch (fourCC) {
        case MAKEFOURCC('D', 'X', 'T', '1'): return D3DFMT_DXT1;
        case MAKEFOURCC('D', 'X', 'T', '2'): return D3DFMT_DXT2;
        case MAKEFOURCC('D', 'X', 'T', '3'): return D3DFMT_DXT3;
        case MAKEFOURCC('D', 'X', 'T', '4'): return D3DFMT_DXT4;
        case MAKEFOURCC('D', 'X', 'T', '5'): return D3DFMT_DXT5;
        default: return D3DFMT_UNKNOWN;
        }
    }
    if (flags & 0x40) {
        if (bits == 32 && r == 0xff0000 && g == 0xff00 && b == 0xff)
            return a == 0xff000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (bits == 24 && r == 0xff0000 && g == 0xff00 && b == 0xff) return D3DFMT_R8G8B8;
        if (bits == 16 && r == 0xf800 && g == 0x7e0 && b == 0x1f) return D3DFMT_R5G6B5;
        if (bits == 16 && r == 0x7c00 && g == 0x3e0 && b == 0x1f)
            return a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        if (bits == 16 && r == 0xf00 && g == 0xf0 && b == 0xf) return a == 0xf000 ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
        return D3DFMT_UNKNOWN;
    }
    if ((flags & 0x20000) && bits == 8) return D3DFMT_L8;
    if ((flags & 0x2) && bits == 8) return D3DFMT_A8;
    return D3DFMT_UNKNOWN;
}

size_t LevelBytes(D3DFORMAT format, uint32_t w, uint32_t h) {
    return (size_t)PixelFormat_Pitch(format, w) * PixelFormat_Rows(format, h);
}

// False when the header is not a DDS header this reader knows or the data is too short for
// the levels it announces (those beyond the data are dropped; level 0 must be complete).
bool ParseDds(const uint8_t* data, size_t size, DdsImage* out) {
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0 || Read32(data + 4) != 124 || Read32(data + 76) != 32)
        return false;
    out->height = Read32(data + 12);
    out->width = Read32(data + 16);
    uint32_t flags = Read32(data + 8);
    uint32_t mips = (flags & 0x20000) ? Read32(data + 28) : 1;
    out->format = DdsFormat(data + 76);
    if (out->format == D3DFMT_UNKNOWN || out->width == 0 || out->height == 0 || out->width > MaxImageSize ||
        out->height > MaxImageSize)
        return false;
    out->pixels = data + 128;
    out->available = size - 128;
    size_t used = 0;
    uint32_t levels = 0;
    for (uint32_t w = out->width, h = out->height; levels < std::max(mips, 1u) && levels < 16;
         w = Max1(w / 2), h = Max1(h / 2)) {
        size_t bytes = LevelBytes(out->format, w, h);
        if (used + bytes > out->available) break;
        used += bytes;
        levels++;
        if (w == 1 && h == 1) break;
    }
    if (levels == 0) return false;
    out->levels = levels;
    return true;
}

// Where the start-of-image marker of a JPEG file ends, 0 when there is none. The decoder takes
// any run of 0xff bytes before the marker's code as fill, so this does too.
size_t JpegStart(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 0xff) return 0;
    size_t at = 1;
    while (at < size && data[at] == 0xff) at++;
    return at < size && data[at] == 0xd8 ? at + 1 : 0;
}

// The stb_image of this system trusts the symbol counts of a JPEG file's Huffman tables and
// writes past its tables when they sum to more than 256. This walks the file's segments (the
// entropy-coded data of each scan included) and refuses such tables, scans that use a Huffman or
// quantisation table not defined before them, and segments that run past the data, before the
// decoder sees them.
// entropyBytes receives the size of the scans' data.
bool JpegTablesSane(const uint8_t* data, size_t size, size_t* entropyBytes) {
    *entropyBytes = 0;
    bool dcTables[4] = {}, acTables[4] = {}, quantTables[4] = {};
    int frameQuantTable[256];  // by component id, -1 for a component the frame does not have
    std::fill(frameQuantTable, frameQuantTable + 256, -1);
    size_t at = JpegStart(data, size);
    if (at == 0) return false;
    while (at + 1 < size) {
        if (data[at] != 0xff) return false;
        uint8_t marker = data[at + 1];
        at += 2;
        if (marker == 0xff) {  // fill byte
            at--;
            continue;
        }
        if (marker == 0xd9)  // end of image
            return true;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
        if (at + 2 > size) return false;
        size_t length = (size_t)data[at] << 8 | data[at + 1];
        if (length < 2 || at + length > size) return false;
        // Quantisation tables of 16-bit values belong to 12-bit pictures, which the decoder does
        // not read; with them its DC values overflow.
        if (marker == 0xdb) {
            for (size_t p = at + 2, end = at + length; p < end; p += 1 + 64) {
                if ((data[p] >> 4) != 0 || (data[p] & 15) > 3) return false;
                quantTables[data[p] & 15] = true;
            }
        }
        if (marker >= 0xc0 && marker <= 0xc2) {
            // The frame names the quantisation table of each component.
            size_t components = length >= 8 ? data[at + 7] : 0;
            if (length < 8 + 3 * components) return false;
            for (size_t c = 0; c < components; c++) frameQuantTable[data[at + 8 + 3 * c]] = data[at + 10 + 3 * c];
        }
        if (marker == 0xc4) {
            size_t p = at + 2, end = at + length;
            while (p < end) {
                if (p + 17 > end) return false;
                uint8_t tableClass = data[p] >> 4, id = data[p] & 15;
                if (tableClass > 1 || id > 3) return false;
                (tableClass == 0 ? dcTables : acTables)[id] = true;
                size_t symbols = 0;
                for (int i = 1; i <= 16; i++) symbols += data[p + i];
                if (symbols > 256 || p + 17 + symbols > end) return false;
                p += 17 + symbols;
            }
        }
        if (marker == 0xda) {
            // Every table a scan decodes with must have been defined: the decoder searches an
            // undefined table's codes past the end of its limits. A scan starting at
            // coefficient 0 decodes DC values, one ending after it AC values.
            size_t components = length >= 3 ? data[at + 2] : 0;
            if (length < 6 + 2 * components) return false;
            const uint8_t* spectrum = data + at + 3 + 2 * components;
            for (size_t c = 0; c < components; c++) {
                // The decoder scales by a quantisation table it never checks was defined.
                int quant = frameQuantTable[data[at + 3 + 2 * c]];
                if (quant < 0 || quant > 3 || !quantTables[quant]) return false;
                uint8_t tables = data[at + 4 + 2 * c];
                if ((spectrum[0] == 0 && ((tables >> 4) > 3 || !dcTables[tables >> 4])) ||
                    (spectrum[1] > 0 && ((tables & 15) > 3 || !acTables[tables & 15])))
                    return false;
            }
        }
        at += length;
        if (marker == 0xda) {
            // Entropy-coded data up to the next marker other than a stuffed zero or a restart.
            size_t start = at;
            while (at + 1 < size) {
                uint8_t next = data[at + 1];
                if (data[at] == 0xff && next != 0 && (next < 0xd0 || next > 0xd7)) break;
                at++;
            }
            *entropyBytes += at - start;
        }
    }
    // Truncated: the decoder reports what it can of that itself.
    return true;
}

D3DXIMAGE_FILEFORMAT FileFormat(const uint8_t* data, size_t size) {
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) return D3DXIFF_PNG;
    if (JpegStart(data, size) != 0) return D3DXIFF_JPG;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return D3DXIFF_BMP;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return D3DXIFF_DDS;
    return D3DXIFF_TGA;  // also GIF: there is no value of its own
}

uint32_t Read16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }

// True when the file holds enough data for the picture its header declares (w x h pixels, from
// the header). The decoders fill a picture from data that ends early with zeros, so a small file
// could make them allocate and fill a picture far larger than itself; such files are refused
// before anything is decoded. For compressed data the bound is the most one byte can expand to.
bool DataCanFill(D3DXIMAGE_FILEFORMAT fileFormat, const uint8_t* data, size_t size, uint32_t w, uint32_t h) {
    const uint64_t pixels = (uint64_t)w * h;
    if (fileFormat == D3DXIFF_PNG) return Win32_PngSane(data, size, MaxImageSize);
    if (fileFormat == D3DXIFF_JPG) {
        size_t entropyBytes = 0;
        if (!JpegTablesSane(data, size, &entropyBytes)) return false;
        // Every 8 x 8 block of the picture takes at least one bit of some scan.
        uint64_t blocks = (uint64_t)((w + 7) / 8) * ((h + 7) / 8);
        return (uint64_t)entropyBytes * 8 >= blocks;
    }
    if (fileFormat == D3DXIFF_BMP) {
        if (size < 30) return false;
        uint32_t offset = Read32(data + 10), headerSize = Read32(data + 14);
        uint32_t bits = headerSize == 12 ? Read16(data + 24) : Read16(data + 28);
        uint32_t compression = headerSize == 12 || size < 34 ? 0 : Read32(data + 30);
        // The decoder refuses run-length rows and reads rows of any other compression value as
        // uncompressed ones, each padded to 4 bytes.
        if (compression == 1 || compression == 2 ||
            (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return false;
        uint64_t rowBytes = ((uint64_t)w * bits + 31) / 32 * 4;
        return offset <= size && size - offset >= rowBytes * h;
    }
    if (fileFormat == D3DXIFF_TGA && size >= 6 && std::memcmp(data, "GIF8", 4) == 0) {
        // LZW codes of up to 12 bits each stand for at most 4 096 pixels: 2 731 pixels a byte.
        return (uint64_t)size * 2731 >= pixels;
    }
    if (fileFormat == D3DXIFF_TGA) {
        if (size < 18) return false;
        uint32_t type = data[2];
        uint64_t mapBytes = data[1] ? (uint64_t)Read16(data + 5) * ((data[7] + 7) / 8) : 0;
        uint64_t start = 18 + (uint64_t)data[0] + mapBytes;
        uint64_t pixelBytes = (data[16] + 7) / 8;
        if (start > size || pixelBytes == 0) return false;
        uint64_t available = size - start;
        // Run-length packets: a count byte and one pixel give at most 128 pixels.
        if (type >= 9 && type <= 11) return available * 128 >= pixels * (1 + pixelBytes);
        return available >= pixels * pixelBytes;
    }
    return true;
}

// Writes one level of pixels (rows `pitch` bytes apart) into level `level` of the texture.
HRESULT FillLevel(IDirect3DTexture8* texture, UINT level, const uint8_t* pixels, size_t pitch, size_t rows) {
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) return D3DERR_INVALIDCALL;
    uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
    size_t copy = std::min(pitch, (size_t)locked.Pitch);
    for (size_t y = 0; y < rows; y++) std::memcpy(dst + y * (size_t)locked.Pitch, pixels + y * pitch, copy);
    texture->UnlockRect(level);
    return D3D_OK;
}

// A DDS file in its own format: each level copied into the top-left of the texture's level, the
// rest transparent black.
HRESULT FillOwnFormat(IDirect3DTexture8* texture, const DdsImage& dds, UINT levels) {
    uint32_t bytes = 4, block = 1;
    PixelFormat_Layout(dds.format, &bytes, &block);
    const uint8_t* src = dds.pixels;
    for (UINT level = 0; level < levels; level++) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        uint32_t iw = Max1(dds.width >> level), ih = Max1(dds.height >> level);
        size_t srcPitch = PixelFormat_Pitch(dds.format, iw), srcRows = PixelFormat_Rows(dds.format, ih);
        size_t dstPitch = PixelFormat_Pitch(dds.format, desc.Width),
               dstRows = PixelFormat_Rows(dds.format, desc.Height);
        std::vector<uint8_t> padded(dstPitch * dstRows, 0);
        if (dds.format == D3DFMT_DXT1) {
            // An all-zero DXT1 block is opaque black; this one is transparent.
            for (size_t i = 0; i + 8 <= padded.size(); i += 8) std::memset(&padded[i + 4], 0xff, 4);
        }
        for (size_t y = 0; y < std::min(srcRows, dstRows); y++)
            std::memcpy(&padded[y * dstPitch], src + y * srcPitch, std::min(srcPitch, dstPitch));
        src += srcPitch * srcRows;
        if (FAILED(FillLevel(texture, level, padded.data(), dstPitch, dstRows))) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Decoded 32-bit ARGB pixels placed in the top-left of each level; lower levels are box-filtered
// halves of the one above.
HRESULT FillArgb(IDirect3DTexture8* texture, const std::vector<uint32_t>& image, uint32_t iw, uint32_t ih,
                 UINT levels) {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    uint32_t w = desc.Width, h = desc.Height;
    std::vector<uint32_t> level((size_t)w * h, 0);
    for (uint32_t y = 0; y < std::min(ih, h); y++)
        std::memcpy(&level[(size_t)y * w], &image[(size_t)y * iw], std::min(iw, w) * 4);
    for (UINT i = 0; i < levels; i++) {
        if (FAILED(FillLevel(texture, i, reinterpret_cast<const uint8_t*>(level.data()), (size_t)w * 4, h)))
            return D3DERR_INVALIDCALL;
        if (i + 1 == levels) break;
        uint32_t nw = Max1(w / 2), nh = Max1(h / 2);
        std::vector<uint32_t> next((size_t)nw * nh);
        for (uint32_t y = 0; y < nh; y++) {
            for (uint32_t x = 0; x < nw; x++) {
                uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                uint32_t p[4] = {level[(size_t)y0 * w + x0], level[(size_t)y0 * w + x1], level[(size_t)y1 * w + x0],
                                 level[(size_t)y1 * w + x1]};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 0;
                    for (uint32_t v : p) sum += (v >> shift) & 255;
                    out |= ((sum + 2) / 4) << shift;
                }
                next[(size_t)y * nw + x] = out;
            }
        }
        level.swap(next);
        w = nw;
        h = nh;
    }
    return D3D_OK;
}

UINT ChainLength(uint32_t w, uint32_t h) {
    UINT n = 1;
    while (w > 1 || h > 1) {
        w = Max1(w / 2);
        h = Max1(h / 2);
        n++;
    }
    return n;
}

// Decodes a picture file other than DDS into 32-bit ARGB pixels and fills in its size and
// format. The size comes from the header alone; nothing is decoded unless the picture fits and
// the file has the data to fill it. Touches nothing but its arguments, so it may run on any
// thread.
HRESULT DecodePicture(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, std::vector<uint32_t>* argb) {
    int w = 0, h = 0, channels = 0;
    size_t entropyBytes = 0;
    D3DXIMAGE_FILEFORMAT fileFormat = FileFormat(data, size);
    if (fileFormat == D3DXIFF_JPG && !JpegTablesSane(data, size, &entropyBytes)) return D3DXERR_INVALIDDATA;
    if (!stbi_info_from_memory(data, (int)size, &w, &h, &channels) || w <= 0 || h <= 0 || (uint32_t)w > MaxImageSize ||
        (uint32_t)h > MaxImageSize || !DataCanFill(fileFormat, data, size, (uint32_t)w, (uint32_t)h))
        return D3DXERR_INVALIDDATA;
    stbi_uc* pixels = stbi_load_from_memory(data, (int)size, &w, &h, &channels, 4);
    if (!pixels) return D3DXERR_INVALIDDATA;
    info->Width = (UINT)w;
    info->Height = (UINT)h;
    info->Format = (channels == 2 || channels == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    argb->resize((size_t)w * h);
    for (size_t i = 0; i < argb->size(); i++) {
        const stbi_uc* p = pixels + 4 * i;
        (*argb)[i] = ((uint32_t)p[3] << 24) | ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    }
    stbi_image_free(pixels);
    return D3D_OK;
}

// The pictures handed to D3DX8_DecodeAhead, decoded in turn by one worker thread (one is
// enough to keep ahead of a program that is still making its window, and leaves the other
// cores to it). A picture is matched by its bytes; one the worker has not reached yet is
// decoded by the thread that asks for it.
class AheadDecoder {
public:
    ~AheadDecoder() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            jobs.clear();
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }

    void Add(const uint8_t* data, size_t size) {
        auto job = std::make_shared<Job>();
        job->bytes.assign(data, data + size);
        std::lock_guard<std::mutex> hold(lock);
        if (stopping) return;
        jobs.push_back(std::move(job));
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
        changed.notify_all();
    }

    // S_FALSE when the bytes were not handed over or their decoding has not started.
    HRESULT Take(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, std::vector<uint32_t>* argb) {
        std::unique_lock<std::mutex> hold(lock);
        for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            std::shared_ptr<Job> job = *it;
            if (job->bytes.size() != size || std::memcmp(job->bytes.data(), data, size) != 0) continue;
            jobs.erase(it);
            if (!job->started) return S_FALSE;
            changed.wait(hold, [&] { return job->done; });
            info->Width = job->info.Width;
            info->Height = job->info.Height;
            info->Format = job->info.Format;
            *argb = std::move(job->argb);
            return job->result;
        }
        return S_FALSE;
    }

private:
    struct Job {
        std::vector<uint8_t> bytes;
        bool started = false;
        bool done = false;
        HRESULT result = E_FAIL;
        D3DXIMAGE_INFO info = D3DXIMAGE_INFO();
        std::vector<uint32_t> argb;
    };

    void Run() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // The oldest not yet started: pictures are decoded in the order they were handed over.
            std::shared_ptr<Job> next;
            changed.wait(hold, [&] {
                for (const std::shared_ptr<Job>& job : jobs)
                    if (!job->started) {
                        next = job;
                        break;
                    }
                return stopping || next;
            });
            if (stopping) return;
            next->started = true;
            hold.unlock();
            HRESULT result = DecodePicture(next->bytes.data(), next->bytes.size(), &next->info, &next->argb);
            hold.lock();
            next->result = result;
            next->done = true;
            changed.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> jobs;
    std::thread worker;
    bool stopping = false;
};

AheadDecoder& Ahead() {
    static AheadDecoder decoder;
    return decoder;
}

HRESULT TakeDecodedAhead(const uint8_t* data, size_t size, D3DXIMAGE_INFO* info, std::vector<uint32_t>* argb) {
    return Ahead().Take(data, size, info, argb);
}

}  // namespace

void D3DX8_DecodeAhead(const void* srcData, UINT srcDataSize) {
    const uint8_t* data = static_cast<const uint8_t*>(srcData);
    if (!data || srcDataSize == 0 || srcDataSize > 0x7fffffffu) return;
    D3DXIMAGE_FILEFORMAT fileFormat = FileFormat(data, srcDataSize);
    if (fileFormat == D3DXIFF_DDS) return;
    Ahead().Add(data, srcDataSize);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* srcData, UINT srcDataSize, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY* palette, IDirect3DTexture8** texture) {
    (void)mipFilter;
    if (texture) *texture = nullptr;
    if (!device || !srcData || srcDataSize == 0 || !texture || palette) return D3DERR_INVALIDCALL;
    // The decoders count bytes in an int.
    if (srcDataSize > 0x7fffffffu) return D3DXERR_INVALIDDATA;
    if (filter != D3DX_DEFAULT && (filter & 0xff) != D3DX_FILTER_NONE) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_UNKNOWN && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    const uint8_t* data = static_cast<const uint8_t*>(srcData);
    D3DXIMAGE_INFO info = D3DXIMAGE_INFO();
    info.Depth = 1;
    info.MipLevels = 1;
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = FileFormat(data, srcDataSize);

    DdsImage dds;
    bool isDds = info.ImageFileFormat == D3DXIFF_DDS;
    std::vector<uint32_t> argb;
    if (isDds) {
        if (!ParseDds(data, srcDataSize, &dds)) return D3DXERR_INVALIDDATA;
        info.Width = dds.width;
        info.Height = dds.height;
        info.MipLevels = dds.levels;
        info.Format = dds.format;
        if (format != D3DFMT_UNKNOWN) {
            argb.resize((size_t)dds.width * dds.height);
            PixelFormat_ToArgb(dds.format, dds.pixels, PixelFormat_Pitch(dds.format, dds.width), dds.width, dds.height,
                               argb.data(), dds.width);
        }
    } else {
        HRESULT decoded = TakeDecodedAhead(data, srcDataSize, &info, &argb);
        if (decoded == S_FALSE) decoded = DecodePicture(data, srcDataSize, &info, &argb);
        if (FAILED(decoded)) return decoded;
        if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    }
    if (colorKey != 0)
        for (uint32_t& p : argb)
            if (p == colorKey) p = 0;

    bool ownFormat = isDds && format == D3DFMT_UNKNOWN;
    D3DFORMAT textureFormat = ownFormat ? dds.format : format;
    uint32_t tw = NextPowerOfTwo((width == 0 || width == D3DX_DEFAULT) ? info.Width : width);
    uint32_t th = NextPowerOfTwo((height == 0 || height == D3DX_DEFAULT) ? info.Height : height);
    UINT levels = (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? ChainLength(tw, th) : mipLevels;
    levels = std::min(levels, ChainLength(tw, th));
    if (ownFormat) levels = std::min<UINT>(levels, dds.levels);

    IDirect3DTexture8* created = nullptr;
    HRESULT result = device->CreateTexture(tw, th, levels, usage, textureFormat, pool, &created);
    if (FAILED(result)) return result;
    result = ownFormat ? FillOwnFormat(created, dds, levels) : FillArgb(created, argb, info.Width, info.Height, levels);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    if (srcInfo) *srcInfo = info;
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (texture) *texture = nullptr;
    if (!device || !texture || width == 0 || height == 0 || width > (1u << 16) || height > (1u << 16))
        return D3DERR_INVALIDCALL;
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    uint32_t tw = NextPowerOfTwo(width), th = NextPowerOfTwo(height);
    UINT levels = (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? ChainLength(tw, th) : mipLevels;
    return device->CreateTexture(tw, th, levels, usage, format, pool, texture);
}

HRESULT D3DXSaveSurfaceToFileA(const char* destFile, D3DXIMAGE_FILEFORMAT destFormat, IDirect3DSurface8* srcSurface,
                               const PALETTEENTRY* srcPalette, const RECT* srcRect) {
    if (!destFile || !srcSurface || srcPalette || destFormat != D3DXIFF_BMP) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    if (FAILED(srcSurface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    if (FAILED(srcSurface->LockRect(&locked, srcRect, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
    uint32_t w = srcRect ? (uint32_t)(srcRect->right - srcRect->left) : desc.Width;
    uint32_t h = srcRect ? (uint32_t)(srcRect->bottom - srcRect->top) : desc.Height;
    std::vector<uint32_t> argb((size_t)w * h);
    bool converted = PixelFormat_ToArgb(desc.Format, static_cast<const uint8_t*>(locked.pBits), (uint32_t)locked.Pitch,
                                        w, h, argb.data(), w);
    srcSurface->UnlockRect();
    if (!converted) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < argb.size(); i++) {
        rgb[3 * i] = (uint8_t)(argb[i] >> 16);
        rgb[3 * i + 1] = (uint8_t)(argb[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)argb[i];
    }
    // File names come as the Windows calls take them, with either separator.
    char path[4096];
    if (!Win32_ToPosixPath(destFile, path, sizeof(path))) return D3DERR_INVALIDCALL;
    if (!stbi_write_bmp(path, (int)w, (int)h, 3, rgb.data())) return E_FAIL;
    return D3D_OK;
}
