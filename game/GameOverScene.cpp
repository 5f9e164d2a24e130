/*
 * Adds the lives bonus, then shows the results until time runs out or Esc is pressed. Enter and
 * Leave must come in pairs, since usrFont is shared and its old look is kept only in this scene's
 * fields.
 */
#include "game/GameOverScene.h"

#include <cstdio>

#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/toolkit/Font.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "platform/win32/Windows.h"

namespace {

const int LifeBonus = 100;
const float ShowTime = 6.0f;
const Color ResultTint = 0xFFC1FFC1;
const float ResultScale = 1.2f;
const int ResultLines = 3;

}  // namespace

GameOverScene::GameOverScene() : elapsed(0.0f), savedTint(0), savedScale(1.0f), music(0) {}

void GameOverScene::Enter() {
    // Written into the shared score, so GameExit compares the total with the best: 3 lives add
    // 300. Each further Enter would add the bonus again.
    gameProgress.score += LifeBonus * gameProgress.lives;
    elapsed = 0.0f;
    // Must be read before the setters below, or Leave would restore the result look.
    savedTint = usrFont->GetTint();
    savedScale = usrFont->GetScale();
    usrFont->SetTint(ResultTint);
    usrFont->SetScale(ResultScale);
    music = Audio::LoadStream("data/sound/gameover.mp3", 0);
    Audio::PlayStream(music, false, 100);
}

void GameOverScene::Leave() {
    usrFont->SetTint(savedTint);
    usrFont->SetScale(savedScale);
    Audio::FreeStream(music);
    music = 0;
}

int GameOverScene::Update() {
    elapsed += timer->FrameTime();
    if (input->KeyPressed(VK_ESCAPE) || elapsed > ShowTime) return 1;
    return 0;
}

void GameOverScene::FormatLine(int line, char* buffer, size_t size) {
    // Whole seconds of play, truncated towards zero.
    int t = static_cast<int>(gameProgress.playTime);
    switch (line) {
    case 0: std::snprintf(buffer, size, "Score: %d", gameProgress.score); break;
    case 1: std::snprintf(buffer, size, "Combo: %d", gameProgress.maxCombo); break;
    // 125.7 seconds print as "02:05". Minutes are not wrapped into hours, so 3700 seconds print as
    // "61:40".
    case 2: std::snprintf(buffer, size, "Time: %02d:%02d", t / 60, t % 60); break;
    default:
        // An unknown line gives an empty string, provided the buffer has room for the terminator.
        if (size > 0) buffer[0] = 0;
        break;
    }
}

void GameOverScene::Render() {
    char text[64];
    for (int line = 0; line < ResultLines; ++line) {
        FormatLine(line, text, sizeof text);
        usrFont->PrintFormatted(220.0f, 150.0f + 50.0f * line, AlignLeft, "%s", text);
    }
}
