// The batch rules, seen through the device's counters and states.
#include "tests/support/GraphicsFixture.h"

namespace {

using BatchTest = GraphicsTest;

// Encodes a 2 x 2 picture of one colour in memory and loads it from those bytes, so no file is
// needed. The texture may be null if loading fails, so callers check it.
Texture LoadSolid(Graphics* graphics, uint32_t argb) {
    std::vector<uint8_t> png = EncodeImage("png", 2, 2, std::vector<uint32_t>(4, argb));
    return graphics->LoadTexture(reinterpret_cast<const char*>(png.data()), (uint32_t)png.size(), false);
}

// A full batch is drawn only when one more quad arrives: the first 1000 wait, number 1001 pushes
// them out, and EndScene draws the one left over. That makes 2 draws and 1001 quads.
TEST_F(BatchTest, ThousandQuadsAreOneDrawAndTheNextStartsAnother) {
    Quad q = MakeQuad(0, 0, 4, 4, 0.5f, 0xffffffff);
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    // Reset after BeginScene, so the counts hold only what the quads and EndScene cause.
    D3D8_ResetCounters(device);
    for (int i = 0; i < 1000; i++) graphics->RenderQuad(q);
    EXPECT_EQ(Counters().drawCalls, 0u) << "nothing is drawn before the batch is full";
    graphics->RenderQuad(q);
    EXPECT_EQ(Counters().drawCalls, 1u);
    EXPECT_EQ(Counters().quads, 1000u);
    graphics->EndScene();
    D3D8Counters frame = D3D8_LastFrameCounters(device);
    EXPECT_EQ(frame.drawCalls, 2u);
    EXPECT_EQ(frame.quads, 1001u);
    EXPECT_EQ(frame.stateChanges, 0u);
}

// The textures run a, b, a, b, a, b, none, so no two neighbours can share a batch: 7 quads give 7
// draws and 7 binds.
TEST_F(BatchTest, AlternatingTexturesDrawOneQuadPerCall) {
    Texture a = LoadSolid(graphics, 0xffff0000);
    Texture b = LoadSolid(graphics, 0xff00ff00);
    ASSERT_TRUE(a && b);
    std::vector<Quad> quads;
    for (int i = 0; i < 6; i++)
        quads.push_back(MakeQuad((float)i * 8, 0, (float)i * 8 + 8, 8, 0.5f, 0xffffffff, i % 2 ? b : a));
    // A change between no texture and a texture draws the batch too.
    quads.push_back(MakeQuad(0, 16, 8, 24, 0.5f, 0xffffffff, nullptr));
    D3D8_ResetCounters(device);
    DrawFrame(quads);
    D3D8Counters frame = D3D8_LastFrameCounters(device);
    EXPECT_EQ(frame.drawCalls, 7u);
    EXPECT_EQ(frame.textureBinds, 7u);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    // x 4 lies in the first quad (0 to 8, texture a), x 12 in the second (8 to 16, texture b), and
    // row 20 in the untextured quad, which shows its plain white vertex colour.
    EXPECT_EQ(Hex(Pixel(pixels, 4, 4)), Hex(0xffff0000));
    EXPECT_EQ(Hex(Pixel(pixels, 12, 4)), Hex(0xff00ff00));
    EXPECT_EQ(Hex(Pixel(pixels, 4, 20)), Hex(0xffffffff));
}

TEST_F(BatchTest, ModeTwoToZeroChangesOnlyTheDestinationBlend) {
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->RenderQuad(MakeQuad(0, 0, 4, 4, 0.5f, 0xffffffff, nullptr, AlphaBlend));
    // The first quad is still waiting in the batch here, so the one draw counted below is that
    // quad, pushed out by the change of mode.
    D3D8_ResetCounters(device);
    graphics->RenderQuad(MakeQuad(0, 0, 4, 4, 0.5f, 0xffffffff, nullptr, 0));
    D3D8Counters c = Counters();
    EXPECT_EQ(c.drawCalls, 1u) << "the change draws the batch";
    EXPECT_EQ(c.stateChanges, 1u);
    DWORD value = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, (DWORD)D3DBLEND_ONE);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, (DWORD)TRUE);
    graphics->EndScene();
}

TEST_F(BatchTest, DepthWritesStopOnlyAfterAModeWithDepthWrite) {
    // A near blue quad, then a far red one over it: red shows only if the near one wrote no depth.
    auto farShows = [this](uint32_t mode) {
        DrawFrame({MakeQuad(0, 0, 16, 16, 0.2f, 0xff0000ff, nullptr, mode),
                   MakeQuad(0, 0, 16, 16, 0.8f, 0xffff0000, nullptr, mode)});
        // Only the red bits are tested, because mode 0 adds to what is there: red over blue gives
        // 0xffff00ff, which still means that the far quad was drawn.
        return (Pixel(ReadBackBuffer(), 8, 8) & 0x00ff0000) == 0x00ff0000;
    };
    // These two checks must run before the mode 6 frame, since the depth write state it leaves
    // behind lasts into later frames.
    EXPECT_FALSE(farShows(AlphaBlend)) << "mode 2 writes depth after set-up";
    EXPECT_FALSE(farShows(0)) << "mode 0 writes depth after set-up";
    // Mode 6 then 2: writes turn off at the 2 and stay off for every later mode without the bit.
    DrawFrame({MakeQuad(0, 0, 1, 1, 0.5f, 0xffffffff, nullptr, AlphaBlend | DepthWrite),
               MakeQuad(0, 0, 1, 1, 0.5f, 0xffffffff, nullptr, AlphaBlend)});
    // Starts as TRUE so that the FALSE expected below can only have come from the device.
    DWORD value = TRUE;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, (DWORD)FALSE);
    EXPECT_TRUE(farShows(AlphaBlend));
    EXPECT_TRUE(farShows(0));
}

TEST_F(BatchTest, QuadsOutsideASceneChangeNothing) {
    DrawFrame({}, 0xff102030);
    D3D8_ResetCounters(device);
    // The quad covers the whole picture in white, so if it were kept for the next scene, the
    // centre pixel read at the end would no longer be the clear colour.
    graphics->RenderQuad(MakeQuad(0, 0, 64, 64, 0.0f, 0xffffffff, nullptr, 0));
    D3D8Counters c = Counters();
    // The counters are unsigned, so one comparison of their small sum with zero covers all three.
    EXPECT_EQ(c.drawCalls + c.stateChanges + c.textureBinds, 0u);
    // The next scene starts empty: the dropped quad does not appear in it.
    DrawFrame({}, 0xff102030);
    EXPECT_EQ(D3D8_LastFrameCounters(device).drawCalls, 0u) << "an empty batch draws nothing";
    EXPECT_EQ(Hex(Pixel(ReadBackBuffer(), 32, 32)), Hex(0xff102030));
}

// The refused call must neither drop the waiting quad nor draw it early. Both green squares then
// appear, and they share a single draw call; a flush in between would make it 2.
TEST_F(BatchTest, SecondBeginSceneFailsAndKeepsTheScene) {
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->Clear(0xff000000);
    graphics->RenderQuad(MakeQuad(0, 0, 8, 8, 0.5f, 0xff00ff00));
    EXPECT_FALSE(graphics->BeginScene(nullptr));
    graphics->RenderQuad(MakeQuad(8, 0, 16, 8, 0.5f, 0xff00ff00));
    graphics->EndScene();
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(Hex(Pixel(pixels, 4, 4)), Hex(0xff00ff00));
    EXPECT_EQ(Hex(Pixel(pixels, 12, 4)), Hex(0xff00ff00));
    EXPECT_EQ(D3D8_LastFrameCounters(device).drawCalls, 1u);
}

}  // namespace
