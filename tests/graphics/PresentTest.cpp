// Where the back buffer lives: the window's own framebuffer (drawing straight into it, Present
// only swapping) or a renderbuffer blitted to the window. Both must give the same pixels, keep
// them through Present, and hand the picture on when the device has to change from one to the
// other.
#include <SDL.h>

#include "tests/support/GraphicsFixture.h"

namespace {

// Red, green, blue and white, opaque.
const Color Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff, White = 0xffffffff;

class PresentTest : public GraphicsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        D3D8_UseWindowFramebuffer(GetParam());
        Open(64, 48);
    }
    void TearDown() override {
        Close();
        D3D8_UseWindowFramebuffer(true);
    }

    // A frame that shows what depends on where it is drawn: rows kept in order, 16-bit depth
    // ties, culling and blending through the device's own states, and a render target's
    // picture drawn onto the back buffer.
    std::vector<uint32_t> DrawScene() {
        RenderTarget* target = graphics->CreateTarget(16, 16);
        EXPECT_NE(target, nullptr);
        if (!target) return {};
        EXPECT_TRUE(graphics->BeginScene(target));
        graphics->Clear(Blue);
        graphics->RenderQuad(MakeQuad(0, 0, 16, 8, 0.5f, White));
        graphics->EndScene();

        EXPECT_TRUE(graphics->BeginScene(nullptr));
        graphics->Clear(0xff000000);
        // The top left corner, not the bottom left, holds red.
        graphics->RenderQuad(MakeQuad(0, 0, 8, 8, 0.5f, Red));
        // 0.25 and a little more are one value to a 16-bit buffer: the later quad wins the tie.
        graphics->RenderQuad(MakeQuad(16, 0, 32, 16, 0.25f, Red));
        graphics->RenderQuad(MakeQuad(16, 0, 32, 16, 0.25f + 2e-6f, Green));
        // Three steps further away stays behind.
        graphics->RenderQuad(MakeQuad(16, 8, 32, 16, 0.25f + 3.0f / 65535.0f, Blue));
        // Half-transparent white over green.
        graphics->RenderQuad(MakeQuad(32, 0, 48, 16, 0.9f, Green));
        graphics->RenderQuad(MakeQuad(32, 0, 48, 16, 0.8f, 0x80ffffff));
        graphics->RenderQuad(MakeQuad(0, 24, 16, 40, 0.5f, White, graphics->TargetTexture(target)));
        graphics->EndScene();
        graphics->FreeTarget(target);
        return ReadBackBuffer();
    }

    // The same quads with the device culling one winding, then the other: each is drawn by
    // exactly one of the two frames.
    std::vector<uint32_t> CulledFrame(DWORD cull) {
        EXPECT_TRUE(graphics->BeginScene(nullptr));
        graphics->Clear(0xff000000);
        device->SetRenderState(D3DRS_CULLMODE, cull);
        graphics->RenderQuad(MakeQuad(0, 0, 16, 16, 0.5f, Red));
        Quad mirrored = MakeQuad(32, 0, 16, 16, 0.5f, Green);
        graphics->RenderQuad(mirrored);
        graphics->EndScene();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        return ReadBackBuffer();
    }
};

// The tests' display is Mesa's software rasteriser on X11, where a windowed device of the
// window's size draws straight into the window unless told not to.
bool SoftwareOnX11() {
    const char* video = SDL_GetCurrentVideoDriver();
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const char* renderer = getString ? reinterpret_cast<const char*>(getString(0x1F01)) : nullptr;  // GL_RENDERER
    return video && renderer && std::string(video) == "x11" &&
           std::string(renderer).find("llvmpipe") != std::string::npos;
}

TEST_P(PresentTest, PixelsAreTheSameWhereverTheBackBufferLives) {
    EXPECT_EQ(D3D8_DrawsIntoWindow(device), GetParam() && SoftwareOnX11());
    std::vector<uint32_t> pixels = DrawScene();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    EXPECT_EQ(Hex(Pixel(pixels, 2, 2)), Hex(Red));
    EXPECT_EQ(Hex(Pixel(pixels, 2, 45)), Hex(0xff000000));
    EXPECT_EQ(Hex(Pixel(pixels, 20, 4)), Hex(Green)) << "a 16-bit depth tie goes to the later quad";
    EXPECT_EQ(Hex(Pixel(pixels, 20, 12)), Hex(Green)) << "a quad three steps behind stays hidden";
    EXPECT_TRUE(Near(Pixel(pixels, 40, 8), 0xff80ff80, 2)) << Hex(Pixel(pixels, 40, 8));
    EXPECT_EQ(Hex(Pixel(pixels, 4, 26)), Hex(White)) << "the render target's top half";
    EXPECT_EQ(Hex(Pixel(pixels, 4, 37)), Hex(Blue)) << "the render target's bottom half";

    std::vector<uint32_t> cw = CulledFrame(D3DCULL_CW), ccw = CulledFrame(D3DCULL_CCW);
    EXPECT_NE(Pixel(cw, 8, 8) == Red, Pixel(ccw, 8, 8) == Red);
    EXPECT_NE(Pixel(cw, 24, 8) == Green, Pixel(ccw, 24, 8) == Green);
    EXPECT_NE(Pixel(cw, 8, 8) == Red, Pixel(cw, 24, 8) == Green) << "the mirrored quad has the other winding";
    // Direct3D culls counter-clockwise triangles by default: the quads' corners run clockwise
    // on the screen, so the first one stays.
    EXPECT_EQ(Hex(Pixel(ccw, 8, 8)), Hex(Red));
}

TEST_P(PresentTest, BackBufferKeepsItsPictureThroughPresent) {
    DrawFrame({MakeQuad(0, 0, 8, 8, 0.5f, Red), MakeQuad(56, 40, 64, 48, 0.5f, Green)});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    EXPECT_EQ(Hex(Pixel(pixels, 0, 0)), Hex(Red));
    EXPECT_EQ(Hex(Pixel(pixels, 63, 47)), Hex(Green));
    // A part of the back buffer reads the same as the whole.
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    RECT corner = {56, 40, 64, 48};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, &corner, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch +
                                                         4 * x),
                      Pixel(pixels, 56 + x, 40 + y));
    surface->UnlockRect();
    surface->Release();
}

TEST_P(PresentTest, PictureFollowsTheBackBufferOutOfTheWindow) {
    // Another depth surface behind the back buffer cannot be the window's: the back buffer
    // moves into its renderbuffer with what was drawn so far.
    bool startedInWindow = D3D8_DrawsIntoWindow(device);
    DrawFrame({MakeQuad(0, 0, 8, 8, 0.5f, Red)});
    IDirect3DSurface8 *colour = nullptr, *depth = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &colour), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(64, 48, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(colour, depth), D3D_OK);
    EXPECT_FALSE(D3D8_DrawsIntoWindow(device));
    std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    EXPECT_EQ(Hex(Pixel(pixels, 2, 2)), Hex(Red));
    EXPECT_EQ(Hex(Pixel(pixels, 2, 45)), Hex(0xff000000));
    colour->Release();
    depth->Release();

    // A Reset (here after a device loss) brings it back where it was.
    D3D8_LoseDevice(device, 0);
    bool began = false;
    for (int frame = 0; frame < 3 && !began; frame++) began = graphics->BeginScene(nullptr);
    ASSERT_TRUE(began);
    graphics->EndScene();
    EXPECT_EQ(D3D8_DrawsIntoWindow(device), startedInWindow);
    DrawFrame({MakeQuad(0, 40, 8, 48, 0.5f, Green)});
    pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    EXPECT_EQ(Hex(Pixel(pixels, 2, 45)), Hex(Green));
}

TEST_P(PresentTest, WindowOfAnotherSizeGetsTheScaledPicture) {
    DrawFrame({MakeQuad(0, 0, 32, 48, 0.5f, Red)});
    SetWindowPos(window, nullptr, 0, 0, 128, 96, SWP_NOZORDER | SWP_NOMOVE);
    DrawFrame({MakeQuad(0, 0, 32, 48, 0.5f, Red)});
    EXPECT_FALSE(D3D8_DrawsIntoWindow(device)) << "a scaled picture is blitted";
    std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), (size_t)(width * height));
    EXPECT_EQ(Hex(Pixel(pixels, 4, 4)), Hex(Red));
    EXPECT_EQ(Hex(Pixel(pixels, 40, 4)), Hex(0xff000000));
}

INSTANTIATE_TEST_SUITE_P(BackBuffer, PresentTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WindowFramebuffer" : "Renderbuffer";
                         });

}  // namespace
