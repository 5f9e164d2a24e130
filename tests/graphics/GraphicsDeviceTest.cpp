// Render targets, the lost-device path, resizing, fullscreen and snapshots.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/GraphicsFixture.h"

namespace {

using DeviceTest = GraphicsTest;

// The callback is a plain function with no context argument, so the count has to live outside the
// fixture. It carries over between tests, so each test that uses it sets it to 0 first.
int restoreCalls = 0;
void CountRestore() { restoreCalls++; }

// Draws red over the target's top half and green over its bottom half.
void PaintTarget(Graphics* graphics, RenderTarget* target, int w, int h) {
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The sizes passed
    // in must be the target's real ones, not those asked for, or the colours meet at the wrong
    // row.
    ASSERT_TRUE(graphics->BeginScene(target));
    graphics->Clear(0xff000000);
    graphics->RenderQuad(GraphicsTest::MakeQuad(0, 0, (float)w, (float)h / 2, 0.5f, 0xffff0000));
    graphics->RenderQuad(GraphicsTest::MakeQuad(0, (float)h / 2, (float)w, (float)h, 0.5f, 0xff00ff00));
    graphics->EndScene();
}

// Each side is rounded up to a power of two: 640 becomes 1024 and 480 becomes 512.
TEST_F(DeviceTest, TargetOf640x480Is1024x512AndDrawsOneToOne) {
    RenderTarget* target = graphics->CreateTarget(640, 480);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width, 1024);
    EXPECT_EQ(target->height, 512);
    Texture tex = graphics->TargetTexture(target);
    EXPECT_EQ(graphics->TextureWidth(tex, false), 1024);
    EXPECT_EQ(graphics->TextureWidth(tex, true), 0) << "a target's texture has no image size";

    // Pixel rows 0..255 red, 256..511 green: the projection spans the whole 1024 x 512.
    PaintTarget(graphics, target, 1024, 512);
    EXPECT_EQ(D3D8_LastFrameCounters(device).drawCalls, 0u) << "drawing into a target does not present";
    // Show texels 0..63 across rows 224..287 of the target at the screen's top.
    DrawFrame({MakeQuad(0, 0, 64, 64, 0.5f, 0xffffffff, tex, AlphaBlend, 0, 224.0f / 512, 64.0f / 1024, 288.0f / 512)});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    // The quad shows one texel per pixel starting at target row 224, so screen row 31 is row 255,
    // the last red one, and screen row 32 is row 256, the first green one.
    EXPECT_EQ(Hex(Pixel(pixels, 10, 31)), Hex(0xffff0000));
    EXPECT_EQ(Hex(Pixel(pixels, 10, 32)), Hex(0xff00ff00));
}

TEST_F(DeviceTest, TargetDrawnToTheScreenIsUpright) {
    RenderTarget* target = graphics->CreateTarget(64, 64);
    ASSERT_NE(target, nullptr);
    PaintTarget(graphics, target, 64, 64);
    DrawFrame({MakeQuad(0, 0, 64, 64, 0.5f, 0xffffffff, graphics->TargetTexture(target))});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    // Rows 2 and 61 lie well inside the two halves, which meet at row 32, so a picture drawn
    // upside down would swap both colours.
    EXPECT_EQ(Hex(Pixel(pixels, 32, 2)), Hex(0xffff0000)) << "top";
    EXPECT_EQ(Hex(Pixel(pixels, 32, 61)), Hex(0xff00ff00)) << "bottom";
    graphics->FreeTarget(target);
    // The freed target was the last one drawn into: the screen must still draw as the screen.
    DrawFrame({MakeQuad(0, 0, 64, 64, 0.5f, 0xff0000ff)});
    EXPECT_EQ(Hex(Pixel(ReadBackBuffer(), 32, 32)), Hex(0xff0000ff));
}

TEST_F(DeviceTest, LostDeviceSkipsFramesThenResetsEveryTargetAndCallsBackOnce) {
    RenderTarget* big = graphics->CreateTarget(640, 480);
    RenderTarget* small = graphics->CreateTarget(20, 20);
    ASSERT_TRUE(big && small);
    std::vector<uint8_t> png = EncodeImage("png", 2, 2, std::vector<uint32_t>(4, 0xff0000ff));
    Texture loaded = graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
    ASSERT_NE(loaded, nullptr);
    restoreCalls = 0;
    graphics->restoreCallback = CountRestore;

    // The 3 is how many BeginScene calls find the device still lost. The fourth finds it ready,
    // resets it, runs the callback and opens the scene in the same call.
    D3D8_LoseDevice(device, 3);
    for (int frame = 0; frame < 3; frame++) EXPECT_FALSE(graphics->BeginScene(nullptr)) << "frame " << frame;
    EXPECT_EQ(restoreCalls, 0);
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->EndScene();
    EXPECT_EQ(restoreCalls, 1);

    EXPECT_EQ(big->width, 1024);
    EXPECT_EQ(big->height, 512);
    // The RenderTarget pointers stay valid across the reset, but the textures behind them are made
    // anew, so a texture must be fetched again through TargetTexture. The small target was asked
    // for as 20 x 20 and comes back as 32 x 32.
    EXPECT_EQ(graphics->TextureWidth(graphics->TargetTexture(big), false), 1024);
    EXPECT_EQ(graphics->TextureHeight(graphics->TargetTexture(small), false), 32);
    // The re-created target draws; the managed texture survived.
    PaintTarget(graphics, small, 32, 32);
    DrawFrame({MakeQuad(0, 0, 32, 32, 0.5f, 0xffffffff, graphics->TargetTexture(small)),
               MakeQuad(32, 0, 64, 32, 0.5f, 0xffffffff, loaded)});
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(Hex(Pixel(pixels, 16, 4)), Hex(0xffff0000));
    EXPECT_EQ(Hex(Pixel(pixels, 48, 16)), Hex(0xff0000ff));
    EXPECT_EQ(restoreCalls, 1);
}

// The first failed attempt has already released the target's texture, so the second must cope with
// finding it gone. The callback waits for the attempt that succeeds and runs once, however many
// failed before.
TEST_F(DeviceTest, FailedResetIsRetriedWithoutReleasingAnythingTwice) {
    RenderTarget* target = graphics->CreateTarget(16, 16);
    ASSERT_NE(target, nullptr);
    restoreCalls = 0;
    graphics->restoreCallback = CountRestore;
    // A reference to the back buffer held elsewhere makes every Reset fail.
    IDirect3DSurface8* held = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &held), D3D_OK);
    // With a count of 0 the device can be reset at once, so the held back buffer is the only thing
    // that makes the two attempts below fail.
    D3D8_LoseDevice(device, 0);
    EXPECT_FALSE(graphics->BeginScene(nullptr));
    EXPECT_FALSE(graphics->BeginScene(nullptr));
    EXPECT_EQ(restoreCalls, 0);
    // Between a failed reset and a good one the target exists without a texture, so code that
    // draws with it must expect null.
    EXPECT_EQ(graphics->TargetTexture(target), nullptr);
    held->Release();
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->EndScene();
    EXPECT_EQ(restoreCalls, 1);
    EXPECT_EQ(graphics->TextureWidth(graphics->TargetTexture(target), false), 16);
}

TEST_F(DeviceTest, ResizeGivesABackBufferOfTheNewSize) {
    ASSERT_TRUE(graphics->Resize(40, 24));
    DrawFrame({MakeQuad(0, 0, 40, 24, 0.5f, 0xffffffff)});
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    // GetBackBuffer added a reference. Left unreleased, it would block any later reset, as the
    // test above shows.
    back->Release();
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 24u);
    // The fixture keeps its own copy of the size, which is brought into line before the pixels are
    // read back.
    width = 40;
    height = 24;
    std::vector<uint32_t> pixels = ReadBackBuffer();
    // This is the last pixel of the new buffer. Under a projection still set for 64 x 64, the quad
    // would reach only 25 columns and 9 rows, and this corner would stay uncovered.
    EXPECT_EQ(Hex(Pixel(pixels, 39, 23)), Hex(0xffffffff)) << "the projection follows the new size";
}

TEST_F(DeviceTest, SnapshotHoldsTheLastFrame) {
    std::vector<Quad> quads;
    // Eight columns, each starting 4 rows lower than the one before, with red rising from 0 to 210
    // and blue falling from 255 to 45. The picture has no symmetry, so a flipped snapshot or one
    // with red and blue swapped cannot match.
    for (int i = 0; i < 8; i++)
        quads.push_back(MakeQuad((float)i * 8, (float)i * 4, (float)i * 8 + 8, 64, 0.5f,
                                 0xff000000u | (uint32_t)(i * 30) << 16 | (uint32_t)(255 - i * 30)));
    DrawFrame(quads, 0xff203040);
    std::vector<uint32_t> frame = ReadBackBuffer();

    // A writable array, because mkdtemp puts the unique name over the X characters in place.
    char folder[] = "/tmp/graphics_snapshot_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/shot.bmp";
    graphics->SaveSnapshot(path.c_str());
    // A null path must be accepted, and the file just written must survive the call, since it is
    // loaded next.
    graphics->SaveSnapshot(nullptr);
    testsupport::Picture bmp;
    ASSERT_TRUE(bmp.Load(path));
    EXPECT_EQ(bmp.channels, 3) << "24 bits per pixel";
    ASSERT_EQ(bmp.width, width);
    ASSERT_EQ(bmp.height, height);
    int wrong = 0;
    for (int i = 0; i < bmp.width * bmp.height; i++) {
        // The file stores no alpha, so full alpha is put in before comparing with the opaque
        // frame.
        uint32_t got = 0xff000000u | (bmp.pixels[i] & 0xFFFFFFu);
        // Mismatches are counted, so a bad snapshot gives one failure with a total instead of one
        // for each pixel.
        wrong += got != frame[i];
    }
    EXPECT_EQ(wrong, 0);
    // The file goes first because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

TEST_F(DeviceTest, FullscreenNeedsAModeOfTheBackBufferSize) {
    // No display mode is 64 x 64: the request is ignored.
    graphics->SetFullscreen(true);
    // SetFullscreen's result is not looked at here; the windowed flag shows whether the request
    // took effect.
    EXPECT_TRUE(graphics->windowed);
}

}  // namespace

namespace {

TEST_F(DeviceTest, WindowDestroyedBeforeTheGraphicsIsReleasedSafely) {
    // The program's shut-down may free targets and textures after its window closed.
    RenderTarget* target = graphics->CreateTarget(32, 32);
    std::vector<uint8_t> png = EncodeImage("png", 2, 2, std::vector<uint32_t>(4, 0xffffffff));
    Texture tex = graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
    ASSERT_TRUE(target && tex);
    // Draws once with the texture, so the device has really used it before the window goes.
    DrawFrame({MakeQuad(0, 0, 8, 8, 0.5f, 0xffffffff, tex)});
    DestroyWindow(window);
    // The handle is dead after DestroyWindow, so the fixture must not go on holding it.
    window = nullptr;
    // Without a window no scene can start, but both Free calls below must still work, in the order
    // a program shutting down might make them.
    EXPECT_FALSE(graphics->BeginScene(nullptr));
    graphics->FreeTarget(target);
    graphics->FreeTexture(tex);
    // The same bytes loaded well above, so the null comes from the lost window and not from the
    // picture.
    EXPECT_EQ(graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false), nullptr);
}

}  // namespace
