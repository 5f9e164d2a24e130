// A real game window for the tests of the entry, the director and the scenes: the engine
// started, an App of 640 x 480 with its Graphics, Input, Timer and Random, and the game-wide
// handles, screenTarget and screenSprite set as the program entry sets them. Frames are stepped
// by hand: SetFrameTime gives the Timer a chosen frame time, and keys enter through
// Input::PostEvent as the window procedure delivers them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "game/GameEntry.h"
#include "game/GameGlobals.h"
#include "tests/support/Display.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TempFolder.h"

namespace gametest {

using ::testsupport::HaveDisplay;

// Every test using the window starts with this.
#define REQUIRE_WINDOW()                                              \
    do {                                                              \
        if (!::gametest::HaveDisplay()) GTEST_SKIP() << "no display"; \
        ASSERT_NE(app, nullptr) << "the test window did not start";   \
    } while (0)

// The seconds the next Timer::FrameTime reports.
inline void SetFrameTime(float seconds) {
    timer->frequency = 1000000;
    timer->previousCount = 0;
    timer->currentCount = static_cast<int64_t>(seconds * 1000000.0f + 0.5f);
}

inline void PressKey(int32_t key) { input->PostEvent(KeyDown, key, 0, 0, 0, 0); }
inline void ReleaseKey(int32_t key) { input->PostEvent(KeyUp, key, 0, 0, 0, 0); }
// The end of a frame step: this frame's key bits are dropped.
inline void EndFrame() { input->ClearFrame(); }

// One scene entered before each test and left after it, on the test window, with a frame
// step that reports the scene's Update result.
template <class SceneType>
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (HaveDisplay() && app) scene.Enter();
    }
    void TearDown() override {
        if (HaveDisplay() && app) scene.Leave();
    }

    // One frame of the given seconds, with the key pressed in it when key is not 0.
    int UpdateWith(float seconds, int key = 0) {
        SetFrameTime(seconds);
        if (key) PressKey(key);
        int result = scene.Update();
        EndFrame();
        return result;
    }

    SceneType scene;
};

// Starts the window once per test program; with loadAssets also the game's assets.
class GameWindow : public ::testing::Environment {
public:
    explicit GameWindow(bool loadAssets) : withAssets(loadAssets) {}

    void SetUp() override { testsupport::StartGameWorld(Options()); }
    void TearDown() override { testsupport::StopGameWorld(Options()); }

private:
    testsupport::GameWorldOptions Options() const {
        testsupport::GameWorldOptions options;
        options.frameRate = true;
        options.screenTarget = true;
        options.assets = withAssets;
        return options;
    }
    bool withAssets;
};

using ::testsupport::TempFolder;

// Runs the test program's working directory in a folder of its own for as long as it lives,
// so that files written to the current directory (the best-score file) stay apart from other
// test programs running at the same time.
class WorkingFolder {
public:
    WorkingFolder() {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer))) old = buffer;
        if (!folder.path.empty()) changed = chdir(folder.path.c_str()) == 0;
    }
    ~WorkingFolder() {
        if (changed && !old.empty()) (void)chdir(old.c_str());
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    TempFolder folder;
    std::string old;
    bool changed = false;
};

// A BMP file read back: 24 or 32 bits per pixel, bottom-up or top-down rows.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False for a missing, short or unsupported file.
inline bool ReadBitmap(const std::string& fileName, Bitmap& out) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    uint32_t offset = u32(10);
    int32_t width = static_cast<int32_t>(u32(18));
    int32_t height = static_cast<int32_t>(u32(22));
    int bits = bytes[28] | (bytes[29] << 8);
    if (width <= 0 || height == 0 || (bits != 24 && bits != 32)) return false;
    bool topDown = height < 0;
    if (topDown) height = -height;
    size_t stride = ((static_cast<size_t>(width) * bits / 8) + 3) & ~static_cast<size_t>(3);
    if (offset + stride * height > bytes.size()) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        size_t row = offset + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &bytes[row + static_cast<size_t>(x) * (bits / 8)];
            out.pixels[static_cast<size_t>(y) * width + x] =
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
    return true;
}

// The largest difference of one colour channel between two 0xRRGGBB pixels.
inline int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < 0) d = -d;
        if (d > worst) worst = d;
    }
    return worst;
}

}  // namespace gametest
