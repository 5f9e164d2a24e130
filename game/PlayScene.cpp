/*
 * Runs one level's play from the ready banner to the board's result. Each Update handles the pause
 * and leave keys, then either moves the banner one phase on or, once it has gone, hands the frame
 * to the board and passes its result straight back. Enter must come before Update and Render, as
 * it creates the board and sprites they use, and Leave destroys them.
 */
#include "game/PlayScene.h"

#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/audio/Audio.h"
#include "engine/toolkit/Sprite.h"
#include "game/Board.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

// Once the banner has gone, the board's result is passed on as the scene's own.
static_assert(BoardContinue == 0, "0 is a scene's result for staying");
// Update returns the board's result without translating it, so these values have to agree.
static_assert(static_cast<int>(BoardOutOfLives) == PlayOutOfLives,
              "a board out of lives ends the play scene out of lives");
static_assert(static_cast<int>(BoardCleared) == PlayLevelCleared,
              "a cleared board ends the play scene with its level cleared");

namespace {

const int BannerFull = 90;
// Steps are per frame: growing takes 19 frames (18 to reach 90, one more to pass it and be
// clamped) and shrinking 10, while the hold is measured in seconds.
const int BannerGrow = 5;
const int BannerShrink = 10;
const float BannerHold = 0.8f;

}  // namespace

PlayScene::PlayScene(int level) : PlayScene(level, GameRules()) {}

PlayScene::PlayScene(int level, const BoardRules& rules)
    : rules(rules),
      level(level),
      phase(ReadyStart),
      paused(false),
      hold(0.0f),
      bannerSize(0),
      board(nullptr),
      pauseSprite(nullptr),
      readySprite(nullptr) {}

void PlayScene::Enter() {
    phase = ReadyStart;
    paused = false;
    hold = 0.0f;
    bannerSize = 0;
    board = new Board(level, rules);
    pauseSprite = new Sprite(WholePicture(pauseTexture));
    pauseSprite->SetVertexDepth(0.0f);
    readySprite = new Sprite(WholePicture(readyTexture));
    readySprite->SetVertexDepth(0.0f);
}

// The pointers go back to null, so a second Leave deletes nothing twice.
void PlayScene::Leave() {
    delete board;
    delete pauseSprite;
    delete readySprite;
    board = nullptr;
    pauseSprite = nullptr;
    readySprite = nullptr;
}

int PlayScene::Update() {
    if (rules.escLeaves) {
        // Tested before the pause check, so Esc ends a practice round even while it is paused.
        if (input->KeyPressed(VK_ESCAPE)) return PlayRoundLeft;
        if (input->KeyPressed(VK_SPACE)) paused = !paused;
    } else if (input->KeyPressed(VK_SPACE) || input->KeyPressed(VK_ESCAPE)) {
        paused = !paused;
    }
    // Returning here stops the banner, the hold time and the board together.
    if (paused) return 0;

    switch (phase) {
    case ReadyStart:
        Audio::PlayEffect(readySound);
        phase = ReadyGrowing;
        break;
    case ReadyGrowing:
        bannerSize += BannerGrow;
        if (bannerSize > BannerFull) {
            bannerSize = BannerFull;
            hold = 0.0f;
            phase = ReadyHolding;
        }
        break;
    case ReadyHolding:
        hold += timer->FrameTime();
        if (hold >= BannerHold) phase = ReadyShrinking;
        break;
    case ReadyShrinking:
        bannerSize -= BannerShrink;
        if (bannerSize < 0) {
            bannerSize = 0;
            // The board starts only when the banner is gone; its first Update comes on the next
            // frame.
            board->Start();
            phase = ReadyGone;
        }
        break;
    default: return board->Update();
    }
    return 0;
}

void PlayScene::Render() {
    if (paused) {
        pauseSprite->DrawStretched(0.0f, 0.0f, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));
        return;
    }
    board->Render();
    if (phase < ReadyGone) {
        // Grows twice as fast downwards as upwards: at full size it spans y 150 to 285.
        readySprite->DrawStretched(130.0f, static_cast<float>(195 - bannerSize / 2), 530.0f,
                                   static_cast<float>(195 + bannerSize));
    }
}
