// A real window with a real Graphics device for the graphics tests, and pixel helpers.
#include "tests/support/GraphicsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* RegisterTestClass() {
    // The class is registered once per process, since a second registration of the same name would
    // fail. A failed attempt leaves the flag false and is repeated at the next call.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GRAPHICS_TEST_CLASS";
        registered = RegisterClassA(&wc) != 0;
    }
    return "GRAPHICS_TEST_CLASS";
}

}  // namespace

// Each object is stored in its member as soon as it exists, so when an ASSERT returns early Close
// can still release what was made.
void GraphicsTest::Open(int w, int h) {
    const char* cls = RegisterTestClass();
    window = CreateWindowExA(0, cls, "Graphics test", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    loader = new ResourceLoader(nullptr);
    graphics = new Graphics(window, loader);
    ASSERT_TRUE(graphics->Create());
    device = D3D8_DeviceOfWindow(window);
    ASSERT_NE(device, nullptr);
    width = graphics->width;
    height = graphics->height;
    ASSERT_EQ(width, w);
    ASSERT_EQ(height, h);
}

// Graphics goes first, while the window and loader it was built on still exist. Members are
// nulled, so a repeated call finds nothing to release.
void GraphicsTest::Close() {
    if (graphics) {
        graphics->Destroy();
        delete graphics;
        graphics = nullptr;
    }
    // The lookup goes by window and so must come before DestroyWindow; the old device pointer is
    // only tested for null, not used.
    if (device) {
        EXPECT_EQ(D3D8_DeviceOfWindow(window), nullptr) << "Destroy leaves the device alive";
    }
    delete loader;
    loader = nullptr;
    if (window) DestroyWindow(window);
    window = nullptr;
    device = nullptr;
}

// The result is empty when the buffer cannot be fetched or locked, so check its size before
// indexing it with Pixel.
std::vector<uint32_t> GraphicsTest::ReadBackBuffer() {
    std::vector<uint32_t> pixels;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) return pixels;
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.resize((size_t)desc.Width * desc.Height);
        // Rows are Pitch bytes apart, which may be more than 4 * Width. Pixel (3, 2) is read at 2
        // * Pitch + 12, and the copy is packed without gaps.
        for (UINT y = 0; y < desc.Height; y++)
            for (UINT x = 0; x < desc.Width; x++)
                pixels[(size_t)y * desc.Width + x] = *reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x);
        surface->UnlockRect();
    }
    // GetBackBuffer added a reference, which has to be given back or the surface stays held.
    surface->Release();
    return pixels;
}

Quad GraphicsTest::MakeQuad(float x0, float y0, float x1, float y1, float z, Color colour, Texture tex, uint32_t blend,
                            float u0, float v0, float u1, float v1) {
    Quad q;
    // Corners run clockwise from the top left, with u following x and v following y.
    q.v[0] = Vertex{x0, y0, z, colour, u0, v0};
    q.v[1] = Vertex{x1, y0, z, colour, u1, v0};
    q.v[2] = Vertex{x1, y1, z, colour, u1, v1};
    q.v[3] = Vertex{x0, y1, z, colour, u0, v1};
    q.tex = tex;
    q.blend = blend;
    return q;
}

void GraphicsTest::DrawFrame(const std::vector<Quad>& quads, Color clearColour) {
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->Clear(clearColour);
    for (const Quad& q : quads) graphics->RenderQuad(q);
    graphics->EndScene();
}

D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS p = {};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    // The copy swap effect keeps the back buffer's contents after a present, so they can still be
    // read.
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    // All four bytes are compared, the top one included. 0xff102030 and 0xff122030 are near with
    // tolerance 2 but not with 1.
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = (int)((a >> shift) & 255), cb = (int)((b >> shift) & 255);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", v);
    return text;
}
