// What the Direct3D 8 layer offers the other platform services, and the tests and benchmarks
// that drive it, beyond the Direct3D interface: the pixel formats and their conversion (shared
// with the D3DX texture loader), per-frame counters of the device's work, and a forced device
// loss. The engine and the game never include this header.
#pragma once

#include <cstdint>

#include "platform/d3d8/D3D8.h"

struct D3D8Counters {
    uint32_t drawCalls;     // DrawIndexedPrimitive calls that drew
    uint32_t quads;         // triangles drawn / 2
    uint32_t stateChanges;  // SetRenderState and SetTextureStageState calls
    uint32_t textureBinds;  // SetTexture calls
};

// The device made on a window, null when there is none.
IDirect3DDevice8* D3D8_DeviceOfWindow(HWND window);

// The counts since the last Present (or the last D3D8_ResetCounters).
D3D8Counters D3D8_Counters(IDirect3DDevice8* device);
// The counts of the frame that the last Present ended.
D3D8Counters D3D8_LastFrameCounters(IDirect3DDevice8* device);
void D3D8_ResetCounters(IDirect3DDevice8* device);

// Whether the back buffers of devices made or reset from now on may be the window's own
// framebuffer, where the window and the driver allow it (the default), or are always a
// renderbuffer blitted to the window at Present.
void D3D8_UseWindowFramebuffer(bool use);
// The device draws its back buffer straight into the window's framebuffer now.
bool D3D8_DrawsIntoWindow(IDirect3DDevice8* device);

// Loses the device now: TestCooperativeLevel reports D3DERR_DEVICELOST for the next lostTests
// calls, then D3DERR_DEVICENOTRESET until Reset succeeds. Drawing on a lost device does nothing.
void D3D8_LoseDevice(IDirect3DDevice8* device, int lostTests);

// Pixel formats: their memory layout and the conversion of their pixels to 32-bit ARGB
// (0xAARRGGBB, blue first in memory), the one format the OpenGL textures hold. Shared by the
// device (uploads at UnlockRect) and the D3DX texture loader.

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
