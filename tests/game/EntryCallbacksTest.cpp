// The App callbacks of the game: function keys, the composed frame with its overlay, the
// best-score save on close and the re-binding after a device reset.
#include <cstdio>
#include <string>

#include "engine/toolkit/Font.h"
#include "game/BestScoreFile.h"
#include "game/GameEntry.h"
#include "game/GameProgress.h"
#include "game/SceneDirector.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(false));

// One frame of the callbacks with the given key pressed in it (0 for none).
void FrameWithKey(int key) {
    SetFrameTime(0.01f);
    if (key) PressKey(key);
    GameFrame();
    EndFrame();
}

TEST(FrameCallback, F5TogglesOverlayF11TogglesRequestedMode) {
    REQUIRE_WINDOW();
    showFps = false;
    fullscreen = false;
    FrameWithKey(VK_F5);
    EXPECT_TRUE(showFps);
    FrameWithKey(0);
    EXPECT_TRUE(showFps);
    FrameWithKey(VK_F5);
    EXPECT_FALSE(showFps);
    // The virtual screen has no 640 x 480 mode: the switch is declined, the flag flips anyway.
    FrameWithKey(VK_F11);
    EXPECT_TRUE(fullscreen);
    FrameWithKey(VK_F11);
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(GameFrame());
}

struct SaveCase {
    const char* name;
    int score;
    int bestScore;
    int storedBefore;  // -1: no file
    int storedAfter;   // -1: no file
};

const SaveCase saveCases[] = {
    {"better score saved", 120, 80, 80, 120},
    {"first score saved", 5, 0, -1, 5},
    {"equal score not saved", 80, 80, 999, 999},
    {"nothing played writes nothing", 0, 0, -1, -1},
};

TEST(ExitCallback, SavesOnlyABetterScoreAndLetsTheWindowClose) {
    WorkingFolder work;
    ASSERT_TRUE(work.changed);
    for (const SaveCase& c : saveCases) {
        SCOPED_TRACE(c.name);
        std::remove("shoot.bst");
        if (c.storedBefore >= 0) WriteBestScore(c.storedBefore);
        gameProgress = GameProgress{3, 2, c.score, c.bestScore, 0, 0.0f};
        EXPECT_TRUE(GameExit());
        std::FILE* file = std::fopen("shoot.bst", "rb");
        EXPECT_EQ(file != nullptr, c.storedAfter >= 0);
        if (file) std::fclose(file);
        if (c.storedAfter >= 0) {
            EXPECT_EQ(ReadBestScore(), c.storedAfter);
        }
    }
    std::remove("shoot.bst");
}

TEST(RestoreCallback, PointsScreenSpriteAtTheTargetsTexture) {
    REQUIRE_WINDOW();
    screenSprite->ReplaceTexture(nullptr);
    GameRestore();
    EXPECT_EQ(screenSprite->GetTexture(), graphics->TargetTexture(screenTarget));
}

// Frame drawn with the screen fully faded out: the overlay still shows at (520, 450) since it
// is printed onto the back buffer after screenSprite.
TEST(RenderCallback, OverlayStaysVisibleThroughTheFade) {
    REQUIRE_WINDOW();
    TempFolder folder;
    hudFont = new Font(app, "data\\font\\Arial_12.fnt", false);
    screenSprite->SetVertexColor(0x00FFFFFF, -1);
    director.Clear();

    int lit[2] = {0, 0};
    for (int withOverlay = 0; withOverlay < 2; ++withOverlay) {
        showFps = withOverlay != 0;
        GameRender();
        std::string file = folder.path + "/frame" + std::to_string(withOverlay) + ".bmp";
        graphics->SaveSnapshot(file.c_str());
        Bitmap frame;
        ASSERT_TRUE(ReadBitmap(file, frame));
        ASSERT_EQ(frame.width, ScreenWidth);
        ASSERT_EQ(frame.height, ScreenHeight);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (ChannelDistance(frame.At(x, y), 0) <= 16) continue;
                bool inOverlay = x >= 520 && y >= 450 && y < 450 + 20;
                EXPECT_TRUE(inOverlay) << "lit pixel at " << x << ", " << y;
                if (inOverlay) lit[withOverlay] += 1;
                if (!inOverlay) break;
            }
        }
    }
    EXPECT_EQ(lit[0], 0);
    EXPECT_GT(lit[1], 50) << "the overlay text is drawn";

    showFps = false;
    screenSprite->SetVertexColor(0xFFFFFFFF, -1);
    delete hudFont;
    hudFont = nullptr;
}

}  // namespace
