// The play scene: the ready banner before the board starts, and the pause.
#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/PlayScene.h"
#include "tests/support/PlayWorld.h"

namespace {

using playworld::NewGame;
using playworld::PostKey;
using playworld::SetFrameTime;

int Frame(PlayScene& scene) {
    SetFrameTime(0.01);
    int result = scene.Update();
    input->ClearFrame();
    return result;
}

// Banner: grows by 5 for 19 frames to 90, holds 0.8 s, shrinks by 10 for 10 frames; the board
// starts in the frame the banner is gone.
TEST(PlaySceneTest, ReadyBannerThenBoard) {
    REQUIRE_WORLD();
    NewGame(1);
    PlayScene scene(2);
    scene.Enter();
    ASSERT_NE(scene.board, nullptr);
    EXPECT_EQ(scene.board->pool.size(), 20u);

    int frames = 0;
    int largest = 0;
    int firstFull = -1;
    int holdEnd = -1;
    while (scene.phase != 4 && frames < 500) {
        EXPECT_EQ(Frame(scene), 0);
        ++frames;
        if (scene.bannerSize > largest) largest = scene.bannerSize;
        if (scene.phase == 2 && firstFull < 0) firstFull = frames;
        if (scene.phase == 3 && holdEnd < 0) holdEnd = frames;
        EXPECT_EQ(scene.board->active, scene.phase == 4);
    }
    EXPECT_EQ(largest, 90);
    EXPECT_EQ(firstFull, 20) << "the sound frame, then 19 frames of growth";
    EXPECT_NEAR(holdEnd - firstFull, 80, 1) << "0.8 s";
    EXPECT_EQ(frames - holdEnd, 10);
    EXPECT_EQ(scene.bannerSize, 0);
    EXPECT_FALSE(scene.board->flowers.empty()) << "the first wave is in the air";
    EXPECT_FLOAT_EQ(gameProgress.playTime, 0.0f) << "the banner does not count as play";
    scene.Leave();
}

// Space or Esc toggles the pause; while paused nothing advances, the play time included.
TEST(PlaySceneTest, PauseFreezesBannerAndBoard) {
    REQUIRE_WORLD();
    NewGame(2);
    PlayScene scene(1);
    scene.Enter();
    for (int i = 0; i < 5; ++i) Frame(scene);
    const int banner = scene.bannerSize;

    PostKey(VK_SPACE);
    Frame(scene);
    ASSERT_TRUE(scene.paused);
    for (int i = 0; i < 300; ++i) Frame(scene);
    EXPECT_EQ(scene.bannerSize, banner) << "paused before the first wave";
    EXPECT_FALSE(scene.board->active);

    PostKey(VK_ESCAPE);
    Frame(scene);
    EXPECT_FALSE(scene.paused);
    while (scene.phase != 4) Frame(scene);
    for (int i = 0; i < 50; ++i) Frame(scene);
    const float played = gameProgress.playTime;
    EXPECT_GT(played, 0.45f);

    PostKey(VK_ESCAPE);
    Frame(scene);
    for (int i = 0; i < 100; ++i) Frame(scene);
    EXPECT_FLOAT_EQ(gameProgress.playTime, played);
    PostKey(VK_SPACE);
    Frame(scene);
    EXPECT_GT(gameProgress.playTime, played);
    scene.Leave();
}

// One real frame of each look of the scene, drawn onto the screen.
TEST(PlaySceneTest, RendersBannerBoardAndPause) {
    REQUIRE_WORLD();
    NewGame(3);
    PlayScene scene(1);
    scene.Enter();
    for (int i = 0; i < 150; ++i) {
        Frame(scene);
        if (i == 10 || i == 149) {
            ASSERT_TRUE(graphics->BeginScene(nullptr));
            graphics->Clear(0xFF000000);
            scene.Render();
            graphics->EndScene();
        }
    }
    PostKey(VK_SPACE);
    Frame(scene);
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->Clear(0xFF000000);
    scene.Render();
    graphics->EndScene();
    scene.Leave();
}

}  // namespace
