// The Direct3D layer's own contract where Graphics relies on it: the mode list, the refusals of
// CreateDevice and Reset, reference counts, and allocations that an OpenGL error left by other
// code on the device's context does not fail.
#include <SDL.h>

#include <algorithm>

#include "tests/support/GraphicsFixture.h"

namespace {

using LayerTest = GraphicsTest;

bool HasMode(IDirect3D8* d3d, UINT w, UINT h, D3DFORMAT format) {
    for (UINT i = 0; i < d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT); i++) {
        D3DDISPLAYMODE m;
        if (SUCCEEDED(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &m)) && m.Width == w && m.Height == h &&
            m.Format == format)
            return true;
    }
    return false;
}

TEST(Direct3D, ModesAreTheDisplaysOwnPlusTheCommonFourByThreeSizes) {
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION - 1), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8) << "a 24-bit desktop";
    EXPECT_TRUE(HasMode(d3d, desktop.Width, desktop.Height, desktop.Format));
    EXPECT_TRUE(HasMode(d3d, 640, 480, desktop.Format));
    EXPECT_TRUE(HasMode(d3d, 800, 600, desktop.Format));
    D3DDISPLAYMODE m;
    EXPECT_EQ(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, d3d->GetAdapterModeCount(0), &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(LayerTest, CreateDeviceRefusesWhatItCannotServe) {
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 64);
    IDirect3DDevice8* other = reinterpret_cast<IDirect3DDevice8*>(1);
    // A handle that is no window.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(12345), 0, &p, &other), D3DERR_INVALIDCALL);
    EXPECT_EQ(other, nullptr);
    // Fullscreen in a size the mode list does not have.
    p.Windowed = FALSE;
    p.hDeviceWindow = window;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &p, &other), D3DERR_INVALIDCALL);
    d3d->Release();
}

TEST_F(LayerTest, ResetWaitsUntilTheDefaultPoolIsEmpty) {
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_DEFAULT, &buffer), D3D_OK);
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    IDirect3DTexture8* odd = nullptr;
    EXPECT_EQ(device->CreateTexture(3, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &odd), D3DERR_INVALIDCALL)
        << "sizes must be powers of two";

    // Graphics's own batch buffers and surfaces count too: Resize releases them first.
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 64);
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_FALSE(graphics->Resize(64, 64)) << "the buffer of this test still lives";
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_TRUE(graphics->Resize(64, 64));
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The managed texture outlived the reset.
    D3DSURFACE_DESC desc;
    EXPECT_EQ(managed->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(managed->Release(), 0u);
}

// Allocations read their failure from glGetError: an error that other code left on the context
// must not be taken for theirs. The error is made through OpenGL's own entry points, as any
// other user of the context would make it.
TEST_F(LayerTest, AnEarlierUnrelatedGlErrorFailsNoAllocation) {
    using Enable = void (*)(unsigned);
    using GetError = unsigned (*)();
    Enable glEnableCall = reinterpret_cast<Enable>(SDL_GL_GetProcAddress("glEnable"));
    GetError glGetErrorCall = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
    ASSERT_TRUE(glEnableCall && glGetErrorCall);
    const unsigned InvalidEnum = 0x0500;  // GL_INVALID_ENUM
    glEnableCall(0xffff);
    ASSERT_EQ(glGetErrorCall(), InvalidEnum) << "the device's context is current and the call is refused";
    glEnableCall(0xffff);
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    glEnableCall(0xffff);
    IDirect3DSurface8* depth = nullptr;
    EXPECT_EQ(device->CreateDepthStencilSurface(4, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
    if (texture) texture->Release();
    if (depth) depth->Release();
}

}  // namespace
