// A real window with a real Graphics device on it, and helpers to draw quads and read the back
// buffer's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/d3d8/D3D8Links.h"
#include "platform/win32/Windows.h"
#include "tests/support/Pictures.h"

// A popup window (client area = window size) of the given size with Graphics created on it.
class GraphicsTest : public ::testing::Test {
public:
    // A quad over (x0, y0)-(x1, y1) with one colour, z, texture coordinates (u0, v0)-(u1, v1).
    static Quad MakeQuad(float x0, float y0, float x1, float y1, float z, Color colour, Texture tex = nullptr,
                         uint32_t blend = AlphaBlend, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

protected:
    void SetUp() override { Open(64, 64); }
    void TearDown() override { Close(); }

    void Open(int w, int h);
    void Close();

    // The back buffer as 0xAARRGGBB pixels, top row first.
    std::vector<uint32_t> ReadBackBuffer();
    uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[(size_t)y * width + x]; }

    // One frame on the screen: clear to clearColour, the quads, present.
    void DrawFrame(const std::vector<Quad>& quads, Color clearColour = 0xff000000);

    D3D8Counters Counters() { return D3D8_Counters(device); }

    HWND window = nullptr;
    ResourceLoader* loader = nullptr;
    Graphics* graphics = nullptr;
    IDirect3DDevice8* device = nullptr;
    int width = 0;
    int height = 0;
};

using testsupport::EncodeImage;

// Present parameters of a windowed width x height back buffer in X8R8G8B8 with a 16-bit depth
// buffer, copied to the window.
D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height);

// The colour channels of a and b differ by at most tolerance each.
bool Near(uint32_t a, uint32_t b, int tolerance);
std::string Hex(uint32_t v);
