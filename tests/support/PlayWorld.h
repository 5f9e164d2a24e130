// A real game world for the tests of the flowers, the board and the scenes: the engine started,
// an App window of 640 x 480 with its Graphics, Input, Timer and Random, the game-wide handles
// set as the program entry sets them, and the game's assets loaded. The flower pictures are
// replaced by a generated 100 x 100 picture so that hit boxes have a known size whatever data
// is present. Frames are stepped by hand: the Timer's counts give each frame 0.01 s and events
// enter through Input::PostEvent, as the window procedure delivers them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"
#include "engine/graphics/Graphics.h"
#include "game/GameAssets.h"
#include "game/GameEntry.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "tests/support/Display.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Pictures.h"

namespace playworld {

const int PictureSize = 100;

using ::testsupport::HaveDisplay;

// Every test of a program that includes this header starts with it.
#define REQUIRE_WORLD()                                                \
    do {                                                               \
        if (!::playworld::HaveDisplay()) GTEST_SKIP() << "no display"; \
        ASSERT_NE(app, nullptr) << "the test window did not start";    \
    } while (0)

class World : public ::testing::Environment {
public:
    void SetUp() override {
        testsupport::StartGameWorld(Options());
        if (!app) return;

        picture = testsupport::Bmp24(PictureSize, PictureSize, [](int, int) { return 0xF0C040u; });
        square = graphics->LoadTexture(picture.data(), static_cast<uint32_t>(picture.size()), false);
        ASSERT_NE(square, nullptr);
        for (int i = 0; i < 5; ++i) {
            saved[i] = flowerTextures[i];
            flowerTextures[i] = square;
        }
    }

    void TearDown() override {
        if (!app) return;
        for (int i = 0; i < 5; ++i) flowerTextures[i] = saved[i];
        if (graphics) graphics->FreeTexture(square);
        testsupport::StopGameWorld(Options());
    }

    static testsupport::GameWorldOptions Options() {
        testsupport::GameWorldOptions options;
        options.assets = true;
        return options;
    }

    std::string picture;
    Texture square = nullptr;
    Texture saved[5] = {};
};

inline ::testing::Environment* const world = ::testing::AddGlobalTestEnvironment(new World);

// The Timer reports a frame of seconds until the next call.
inline void SetFrameTime(double seconds) {
    if (timer->frequency <= 0) timer->frequency = 1000000;
    timer->previousCount = timer->currentCount;
    timer->currentCount = timer->previousCount + static_cast<int64_t>(seconds * timer->frequency);
}

// The events of a left click at (x, y) in this frame, as the window procedure posts them.
inline void PostClick(int x, int y) {
    input->PostEvent(MouseMove, 0, 0, 0, x, y);
    input->PostEvent(ButtonDown, VK_LBUTTON, 0, 0, x, y);
    input->PostEvent(ButtonUp, VK_LBUTTON, 0, 0, x, y);
}

inline void PostKey(int key) {
    input->PostEvent(KeyDown, key, 0, 0, input->mouseX, input->mouseY);
    input->PostEvent(KeyUp, key, 0, 0, input->mouseX, input->mouseY);
}

// A fresh game as the director starts one, with a fixed random sequence.
inline void NewGame(uint32_t seed) {
    gameProgress.level = 1;
    gameProgress.lives = 5;
    gameProgress.score = 0;
    gameProgress.bestScore = 0;
    gameProgress.maxCombo = 0;
    gameProgress.playTime = 0.0f;
    gameRandom->seed = seed;
    input->ClearFrame();
    SetFrameTime(0.01);
}

}  // namespace playworld
