// Pixel formats of the Direct3D 8 layer: their memory layout and the conversion of their pixels
// to 32-bit ARGB (0xAARRGGBB, blue first in memory), the one format the OpenGL textures hold.
// Shared by the device (uploads at UnlockRect) and the D3DX texture loader.
#pragma once

#include <cstdint>

#include "platform/d3d8/D3D8.h"

// bytes: per pixel, or per 4 x 4 block for the DXT formats (block 4). False for a format the
// layer cannot hold in a texture.
bool PixelFormat_Layout(D3DFORMAT format, uint32_t* bytes, uint32_t* block);
// Bytes of one row of pixels (or of blocks) of the given width; 0 for an unknown format.
uint32_t PixelFormat_Pitch(D3DFORMAT format, uint32_t width);
// Rows of pixels (or of blocks) for the given height.
uint32_t PixelFormat_Rows(D3DFORMAT format, uint32_t height);
// The format has no alpha: its pixels read as opaque.
bool PixelFormat_IgnoresAlpha(D3DFORMAT format);
// Converts width x height pixels starting at src (rows srcPitch bytes apart; for DXT formats
// src is the block holding the top-left pixel) into dst, rows dstPitch pixels apart. False for
// an unknown format.
bool PixelFormat_ToArgb(D3DFORMAT format, const uint8_t* src, uint32_t srcPitch, uint32_t width, uint32_t height,
                        uint32_t* dst, uint32_t dstPitch);
