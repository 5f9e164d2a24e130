// Sprite animations over a real sheet texture on the toolkit App: how frames run across the
// rows of the sheet, wrap, play in each mode, advance by long steps and keep their mirroring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Animation.h"
#include "tests/support/ToolkitApp.h"

namespace {

// The pixel position of the frame the animation shows, from its texture coordinates.
struct Position {
    float x, y;
};

Position Shown(const Animation& a) { return {a.quad.v[0].tx * a.texWidth, a.quad.v[0].ty * a.texHeight}; }

// A sheet 1000 pixels wide (a 1024-wide surface) and tall enough for seven rows of 133.
Texture Sheet() { return TestTexture(1000, 1000); }

}  // namespace

TEST(Animation, FramesRunAcrossRowsOfTheSheet) {
    App* app = TestApp();
    ASSERT_EQ(app->graphics->TextureWidth(Sheet(), false), 1024);
    struct Case {
        float firstX;
        int frame;
        Position at;
    } cases[] = {
        {0, 0, {0, 0}},      {0, 1, {200, 0}},     {0, 4, {800, 0}},   {0, 5, {0, 133}},
        {0, 12, {400, 266}}, {0, 35, {0, 931}},    {100, 0, {100, 0}}, {100, 3, {700, 0}},
        {100, 4, {0, 133}},  {100, 8, {800, 133}}, {100, 9, {0, 266}},
    };
    for (const Case& c : cases) {
        Animation a(app, Sheet(), 36, 9, c.firstX, 0, 200, 133);
        a.SetFrame(c.frame);
        EXPECT_EQ(a.currentFrame, c.frame);
        const Position p = Shown(a);
        EXPECT_NEAR(p.x, c.at.x, 1e-3) << "first x " << c.firstX << ", frame " << c.frame;
        EXPECT_NEAR(p.y, c.at.y, 1e-3) << "first x " << c.firstX << ", frame " << c.frame;
        // The sprite's own rectangle stays the first frame.
        EXPECT_EQ(a.texX, c.firstX);
        EXPECT_EQ(a.width, 200);
    }
}

TEST(Animation, SetFrameWrapsBothWays) {
    Animation a(TestApp(), Sheet(), 36, 9, 0, 0, 200, 133);
    a.SetFrame(-1);
    EXPECT_EQ(a.currentFrame, 35);
    a.SetFrame(36);
    EXPECT_EQ(a.currentFrame, 0);
    a.SetFrame(-73);
    EXPECT_EQ(a.currentFrame, 35);
}

TEST(Animation, PlayModes) {
    struct Case {
        int mode;
        std::vector<int> frames;  // after Play, then after each frame's time
        bool playingAtEnd;
    } cases[] = {
        {0, {0, 1, 2, 3, 3, 3}, false},
        {1, {3, 2, 1, 0, 0}, false},
        {2, {0, 1, 2, 3, 2, 1, 0, 0}, false},
        {3, {3, 2, 1, 0, 1, 2, 3, 3}, false},
        {4, {0, 1, 2, 3, 0, 1}, true},
        {5, {3, 2, 1, 0, 3, 2}, true},
        {6, {0, 1, 2, 3, 2, 1, 0, 1, 2}, true},
        {7, {3, 2, 1, 0, 1, 2, 3, 2}, true},
        {8, {0, 1, 2, 3, 0}, true},  // unknown flags wrap at both ends
    };
    for (const Case& c : cases) {
        Animation a(TestApp(), Sheet(), 4, 10, 0, 0, 100, 100);
        a.SetMode(c.mode);
        a.Play();
        a.Update(123.0f);  // the first update only starts the clock
        std::vector<int> seen = {a.currentFrame};
        for (size_t i = 1; i < c.frames.size(); ++i) {
            a.Update(0.1f);
            seen.push_back(a.currentFrame);
        }
        EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
        EXPECT_EQ(a.playing, c.playingAtEnd) << "mode " << c.mode;
    }
}

TEST(Animation, LongStepsAdvanceSeveralFramesAndKeepTheRest) {
    Animation a(TestApp(), Sheet(), 36, 9, 0, 0, 200, 133);
    a.Update(1.0f);
    EXPECT_EQ(a.currentFrame, 0) << "not playing";
    a.Play();
    a.Update(0.5f);
    EXPECT_EQ(a.currentFrame, 0);
    a.Update(0.5f);
    EXPECT_EQ(a.currentFrame, 4);
    EXPECT_NEAR(a.sinceFrame, 0.0556f, 1e-4f);
    // A replay starts again from the first frame and lets the first update pass.
    a.Play();
    EXPECT_EQ(a.currentFrame, 0);
    EXPECT_EQ(a.sinceFrame, -1.0f);
}

TEST(Animation, MirroringSurvivesEveryFrame) {
    Animation a(TestApp(), Sheet(), 36, 9, 0, 0, 200, 133);
    a.SetMirror(true, false, false);
    for (int frame : {1, 5, 12}) {
        a.SetFrame(frame);
        EXPECT_TRUE(a.mirrorX);
        // The left vertex shows the right edge of the frame.
        EXPECT_GT(a.quad.v[0].tx, a.quad.v[1].tx) << "frame " << frame;
        EXPECT_NEAR(a.quad.v[1].tx * a.texWidth, Shown(a).x - 200, 1e-3);
    }
}

TEST(Animation, SheetsThatCannotBeLaidOutShowTheirFirstFrame) {
    App* app = TestApp();
    struct Case {
        const char* what;
        Texture texture;
        int count;
        float fps;
        float w;
    } cases[] = {
        {"no frames", Sheet(), 0, 9, 200},
        {"negative count", Sheet(), -5, 9, 200},
        {"narrower than a pixel", Sheet(), 36, 9, 0.5f},
        {"wider than the picture", Sheet(), 36, 9, 1001},
        {"no texture", nullptr, 36, 9, 200},
    };
    for (const Case& c : cases) {
        Animation a(app, c.texture, c.count, c.fps, 10, 20, c.w, 133);
        EXPECT_EQ(a.frameCount, 1) << c.what;
        a.Play();
        a.Update(0);
        a.Update(10);
        a.SetFrame(7);
        EXPECT_EQ(a.currentFrame, 0) << c.what;
        EXPECT_NEAR(a.quad.v[0].tx * a.texWidth, 10, 1e-3) << c.what;
        EXPECT_NEAR(a.quad.v[0].ty * a.texHeight, 20, 1e-3) << c.what;
    }
    // A rate that is not positive never advances (and never loops for ever).
    for (float fps : {0.0f, -9.0f}) {
        Animation a(app, Sheet(), 36, fps, 0, 0, 200, 133);
        a.Play();
        a.Update(0);
        a.Update(100);
        EXPECT_EQ(a.currentFrame, 0) << "fps " << fps;
    }
    // A frame size or count changed after construction is checked again at every frame.
    Animation resized(app, Sheet(), 36, 9, 0, 0, 200, 133);
    resized.SetSourceRect(0, 0, 0, 133);
    resized.SetFrame(7);
    EXPECT_EQ(resized.currentFrame, 7);
    EXPECT_EQ(resized.quad.v[0].ty, 0.0f);
    resized.frameCount = 0;
    resized.SetFrame(3);
    EXPECT_EQ(resized.currentFrame, 0);
    // A clock so far ahead that a frame's time no longer changes it.
    Animation late(app, Sheet(), 36, 9, 0, 0, 200, 133);
    late.Play();
    late.Update(0);
    late.Update(1e12f);
    EXPECT_GE(late.currentFrame, 0);
}
