#include "game/PlayScene.h"

#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Sprite.h"
#include "game/Board.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

const int KeySpace = 0x20;
const int KeyEscape = 0x1B;
const int BannerFull = 90;
const int BannerGrow = 5;
const int BannerShrink = 10;
const float BannerHold = 0.8f;

Sprite* WholePicture(Texture texture) {
    float w = static_cast<float>(graphics->TextureWidth(texture, true));
    float h = static_cast<float>(graphics->TextureHeight(texture, true));
    Sprite* sprite = new Sprite(app, texture, 0.0f, 0.0f, w, h);
    sprite->SetVertexDepth(0.0f);
    return sprite;
}

}  // namespace

PlayScene::PlayScene(int level) : PlayScene(level, GameRules()) {}

PlayScene::PlayScene(int level, const BoardRules& rules)
    : rules(rules),
      level(level),
      phase(0),
      paused(false),
      hold(0.0f),
      bannerSize(0),
      board(nullptr),
      pauseSprite(nullptr),
      readySprite(nullptr) {}

void PlayScene::Enter() {
    phase = 0;
    paused = false;
    hold = 0.0f;
    bannerSize = 0;
    board = new Board(level, rules);
    pauseSprite = WholePicture(pauseTexture);
    readySprite = WholePicture(readyTexture);
}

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
        if (input->KeyPressed(VK_ESCAPE)) return PlayRoundLeft;
        if (input->KeyPressed(VK_SPACE)) paused = !paused;
    } else if (input->KeyPressed(KeySpace) || input->KeyPressed(KeyEscape)) {
        paused = !paused;
    }
    if (paused) return 0;

    switch (phase) {
    case 0:
        Audio::PlayEffect(readySound);
        phase = 1;
        break;
    case 1:
        bannerSize += BannerGrow;
        if (bannerSize > BannerFull) {
            bannerSize = BannerFull;
            hold = 0.0f;
            phase = 2;
        }
        break;
    case 2:
        hold += timer->FrameTime();
        if (hold >= BannerHold) phase = 3;
        break;
    case 3:
        bannerSize -= BannerShrink;
        if (bannerSize < 0) {
            bannerSize = 0;
            board->Start();
            phase = 4;
        }
        break;
    default:
        return board->Update();
    }
    return 0;
}

void PlayScene::Render() {
    if (paused) {
        pauseSprite->DrawStretched(0.0f, 0.0f, 640.0f, 480.0f);
        return;
    }
    board->Render();
    if (phase <= 3) {
        // Grows twice as fast downwards as upwards: at full size it spans y 150 to 285.
        readySprite->DrawStretched(130.0f, static_cast<float>(195 - bannerSize / 2), 530.0f,
                                   static_cast<float>(195 + bannerSize));
    }
}
