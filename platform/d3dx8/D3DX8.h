// The D3DX 8 utility functions the engine uses: textures from image files in memory, empty
// textures, writing a surface to a BMP file, and four matrix helpers.
//
// Image files: PNG, JPEG, BMP, TGA, GIF (first frame) and DDS (uncompressed 16- and 32-bit
// formats, DXT1, DXT3, DXT5). Corrupt or truncated data fails with D3DXERR_INVALIDDATA; the
// decoders never read past the given size.
#pragma once

#include "platform/d3d8/D3D8.h"

#define D3DX_DEFAULT ((UINT)-1)

#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)

#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59)

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_FORCE_DWORD = 0x7fffffff,
};

// The source image of a loaded texture, as the file gives it.
typedef struct _D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

// Palettes are not supported; the palette arguments must be null.
struct tagPALETTEENTRY;
typedef struct tagPALETTEENTRY PALETTEENTRY;

typedef D3DMATRIX D3DXMATRIX;

// Width and height D3DX_DEFAULT take the image's size, rounded up to powers of two; the image is
// placed unscaled in the top-left corner and the rest of the texture is transparent black (the
// only filter supported is D3DX_FILTER_NONE). format D3DFMT_UNKNOWN keeps a DDS file's own
// format and gives D3DFMT_A8R8G8B8 for the other files. mipLevels 0 or D3DX_DEFAULT makes the
// full chain, each level a box-filtered half of the one above. colorKey 0: none; otherwise
// pixels of that 0xAARRGGBB value become transparent black. srcInfo may be null.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* srcData, UINT srcDataSize, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY* palette, IDirect3DTexture8** texture);

// Beyond D3DX: starts decoding a picture file's bytes (copied) on a worker thread, so that a
// later D3DXCreateTextureFromFileInMemoryEx of the same bytes finds its pixels decoded, or
// waits for them, instead of decoding them itself. Used while the program is still making its
// window and device. DDS files need no decoding and are left alone.
void D3DX8_DecodeAhead(const void* srcData, UINT srcDataSize);

// A texture of at least the given size (rounded up to powers of two); levels 0 is the full chain.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// Writes the surface (a lockable one, such as the back buffer) as a file; only D3DXIFF_BMP
// (24 bits per pixel) is supported. srcRect null: the whole surface.
HRESULT D3DXSaveSurfaceToFileA(const char* destFile, D3DXIMAGE_FILEFORMAT destFormat, IDirect3DSurface8* srcSurface,
                               const PALETTEENTRY* srcPalette, const RECT* srcRect);

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// Left-handed orthographic projection onto x, y in [-1, 1] and z in [0, 1].
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top, float zNear,
                                       float zFar);
// out = m1 x m2 (row vectors: m1 first); out may be one of the inputs.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
