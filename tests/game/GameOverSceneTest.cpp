// The result screen: its three lines, the lives bonus, the borrowed font settings, and when it
// is done.
#include <gtest/gtest.h>

#include <string>

#include "engine/toolkit/Font.h"
#include "game/GameOverScene.h"
#include "tests/support/PlayWorld.h"

namespace {

using playworld::NewGame;
using playworld::PostKey;
using playworld::SetFrameTime;

// Calls FormatLine without a scene object, so the text comes from state shared outside any one
// scene; the tests therefore call it only after Enter.
std::string Line(int line) {
    char text[64];
    GameOverScene::FormatLine(line, text, sizeof text);
    return text;
}

TEST(GameOverSceneTest, ResultLines) {
    REQUIRE_WORLD();
    struct Case {
        int score, lives, combo;
        float playTime;
        const char* scoreLine;
        const char* comboLine;
        const char* timeLine;
    };
    // Each life left adds 100 points: 5000 with 2 lives shows 5200, and 0 with 5 lives shows 500.
    // Time drops the fraction, so 59.99 gives 00:59, and minutes run past the hour: 3725 s is 62 *
    // 60 + 5, shown as 62:05.
    const Case cases[] = {
        {3450, 0, 12, 125.9f, "Score: 3450", "Combo: 12", "Time: 02:05"},
        {5000, 2, 0, 3725.0f, "Score: 5200", "Combo: 0", "Time: 62:05"},
        {0, 5, 1, 59.99f, "Score: 500", "Combo: 1", "Time: 00:59"},
        {0, 0, 0, 0.0f, "Score: 0", "Combo: 0", "Time: 00:00"},
    };
    for (const Case& c : cases) {
        NewGame(1);
        gameProgress.score = c.score;
        gameProgress.lives = c.lives;
        gameProgress.maxCombo = c.combo;
        gameProgress.playTime = c.playTime;
        GameOverScene scene;
        scene.Enter();
        EXPECT_EQ(Line(0), c.scoreLine);
        EXPECT_EQ(Line(1), c.comboLine);
        EXPECT_EQ(Line(2), c.timeLine);
        EXPECT_EQ(gameProgress.lives, c.lives) << "the bonus leaves the lives alone";
        ASSERT_TRUE(graphics->BeginScene(nullptr));
        graphics->Clear(0xFF000000);
        scene.Render();
        graphics->EndScene();
        EXPECT_STREQ(usrFont->printBuffer, c.timeLine) << "the last line printed";
        scene.Leave();
    }
}

TEST(GameOverSceneTest, FontSettingsAreRestored) {
    REQUIRE_WORLD();
    NewGame(1);
    // Values unlike those the scene sets, so a Leave that restored nothing would be noticed.
    usrFont->SetTint(0xFF123456);
    usrFont->SetScale(0.75f);
    GameOverScene scene;
    scene.Enter();
    EXPECT_EQ(usrFont->GetTint(), 0xFFC1FFC1u);
    EXPECT_FLOAT_EQ(usrFont->GetScale(), 1.2f);
    scene.Leave();
    EXPECT_EQ(usrFont->GetTint(), 0xFF123456u);
    EXPECT_FLOAT_EQ(usrFont->GetScale(), 0.75f);
    // The font is global and outlives this test, so the odd values must not stay behind for later
    // ones.
    usrFont->SetTint(0xFFFFD7EA);
    usrFont->SetScale(1.0f);
}

TEST(GameOverSceneTest, DoneAfterSixSecondsOrEsc) {
    REQUIRE_WORLD();
    NewGame(1);
    GameOverScene scene;
    scene.Enter();
    int frames = 0;
    int result = 0;
    // At 0.01 s a frame, 6 s takes 600 updates and the next one passes it; the cap of 1000 ends
    // the loop if the scene never finishes.
    while (result == 0 && frames < 1000) {
        SetFrameTime(0.01);
        result = scene.Update();
        input->ClearFrame();
        ++frames;
    }
    EXPECT_EQ(result, 1);
    EXPECT_NEAR(frames, 601, 1) << "the first update past 6 s";
    scene.Leave();

    // A new scene with only hundredths of a second on its clock, so a result of 1 can come only
    // from the key.
    GameOverScene early;
    early.Enter();
    SetFrameTime(0.01);
    EXPECT_EQ(early.Update(), 0);
    PostKey(VK_SPACE);
    EXPECT_EQ(early.Update(), 0) << "only Esc ends it";
    input->ClearFrame();
    PostKey(VK_ESCAPE);
    EXPECT_EQ(early.Update(), 1);
    input->ClearFrame();
    early.Leave();
}

}  // namespace
