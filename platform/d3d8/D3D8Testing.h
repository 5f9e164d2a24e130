// Functions of the Direct3D 8 layer outside the Direct3D interface, for tests and benchmarks:
// per-frame counters of the device's work, and a forced device loss.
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

// Loses the device now: TestCooperativeLevel reports D3DERR_DEVICELOST for the next lostTests
// calls, then D3DERR_DEVICENOTRESET until Reset succeeds. Drawing on a lost device does nothing.
void D3D8_LoseDevice(IDirect3DDevice8* device, int lostTests);
