#include "game/Board.h"

#include <cstdio>
#include <cstring>

#include "engine/app/Input.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"
#include "game/Flower.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "platform/win32/Windows.h"

const float Board::ComboWindow = 2.6f;
const float Board::CueDelay = 0.6f;
const float Board::FlashTime = 0.2f;

namespace {

const int CardsPerRow = 10;
const int MaxWave = 5;

}  // namespace

Board::Board(int level)
    : level(level),
      active(false),
      streak(0),
      scoreFlash(0.0f),
      livesFlash(0.0f),
      comboTimer(0.0f),
      target(0),
      cuePending(false),
      cueTimer(0.0f),
      background(nullptr),
      backgroundSprite(nullptr),
      scoreIcon(nullptr),
      livesIcon(nullptr),
      frameSprite(nullptr),
      mouthSprite(nullptr),
      sparkSprite(nullptr),
      boom(nullptr) {
    char name[64];
    std::snprintf(name, sizeof name, "data/image/bg/bg_%d.jpg", level);
    background = graphics->LoadTexture(name, 0, false);
    backgroundSprite = new Sprite(WholePicture(background));

    scoreIcon = new Sprite(WholePicture(scoreTexture));
    livesIcon = new Sprite(WholePicture(comboTexture));
    frameSprite = new Sprite(WholePicture(frameTexture));
    mouthSprite = new Sprite(WholePicture(mouseTexture));

    // Sparks add their colour to what lies beneath them.
    sparkSprite = new Sprite(app, particlesTexture, 32.0f, 32.0f, 32.0f, 32.0f);
    sparkSprite->SetBlend(0);
    sparkSprite->SetAnchor(16.0f, 16.0f);
    sparkSprite->SetVertexColor(0xFFFF0000);
    boom = new ParticleSystem(app, "data/particle/boom.psi", sparkSprite);

    backgroundSprite->SetVertexDepth(1.0f);
    scoreIcon->SetVertexDepth(0.0f);
    livesIcon->SetVertexDepth(0.0f);
    frameSprite->SetVertexDepth(0.0f);
    mouthSprite->SetVertexDepth(0.0f);

    // Level L plays the first L chart rows in both glyph sets.
    int cards = CardsPerRow * level;
    if (cards < 0) cards = 0;
    if (cards > KanaCards) cards = KanaCards;
    pool.reserve(cards);
    for (int i = 0; i < cards; ++i) pool.push_back(i);
    flowers.reserve(MaxWave);
}

Board::~Board() {
    ClearWave();
    pool.clear();
    delete backgroundSprite;
    delete scoreIcon;
    delete livesIcon;
    delete frameSprite;
    delete mouthSprite;
    delete sparkSprite;
    delete boom;
    graphics->FreeTexture(background);
}

void Board::Start() {
    active = true;
    EndCombo();
    SpawnWave();
    PickTarget();
}

bool Board::AnyInPlay() const {
    for (const FlowerSlot& slot : flowers) {
        if (slot.flower->InPlay()) return true;
    }
    return false;
}

bool Board::AnyUnclicked() const {
    for (const FlowerSlot& slot : flowers) {
        if (!slot.clicked) return true;
    }
    return false;
}

void Board::EndCombo() {
    if (streak > gameProgress.maxCombo) gameProgress.maxCombo = streak;
    streak = 0;
    comboTimer = 0.0f;
}

void Board::SpawnWave() {
    // j < p always, so no card keeps its place: the next wave never repeats this one's order.
    for (int p = static_cast<int>(pool.size()) - 1; p >= 1; --p) {
        int j = gameRandom->Int(0, p - 1);
        int card = pool[p];
        pool[p] = pool[j];
        pool[j] = card;
    }

    int n = gameRandom->Int(3, 5);
    if (n > static_cast<int>(pool.size())) n = static_cast<int>(pool.size());
    for (int i = 0; i < n; ++i) {
        float vy = gameRandom->Float(-3.0f, -2.0f);
        float vx = gameRandom->Float(-0.25f, 0.25f);
        float x = static_cast<float>((ScreenWidth / (n + 1)) * (i + 1));
        FlowerSlot slot;
        slot.flower = new Flower(*kanaEntries[pool[i]].glyph, x, 545.0f, vx, vy);
        slot.clicked = false;
        flowers.push_back(slot);
    }
    Audio::PlayEffect(ejectSound);
}

void Board::PickTarget() {
    int n = static_cast<int>(flowers.size());
    if (n == 0 || !AnyUnclicked()) return;
    int j;
    do {
        j = gameRandom->Int(0, n - 1);
    } while (flowers[j].clicked);
    target = j;
    cuePending = true;
    cueTimer = 0.0f;
}

void Board::HandleClick() {
    int mx = input->mouseX;
    int my = input->mouseY;
    int hit = -1;
    for (size_t i = 0; i < flowers.size(); ++i) {
        if (flowers[i].flower->HitTest(mx, my)) {
            hit = static_cast<int>(i);
            break;
        }
    }

    if (hit < 0) {
        Audio::PlayEffect(nopSound);
        gameProgress.lives -= 1;
        livesFlash = FlashTime;
        EndCombo();
        return;
    }

    // The same romaji is the same sound: both glyph sets of a cell, and the gap cells of the
    // y and w rows with the vowels of the same text, are all right answers.
    if (std::strcmp(kanaEntries[pool[hit]].romaji, kanaEntries[pool[target]].romaji) == 0) {
        Flower* flower = flowers[hit].flower;
        Audio::PlayEffect(rightSound);
        boom->StartAt(static_cast<float>(static_cast<int>(flower->x)),
                      static_cast<float>(static_cast<int>(flower->y)));
        comboTimer = ComboWindow;
        streak += 1;
        gameProgress.score += streak;
        scoreFlash = FlashTime;
    } else {
        Audio::PlayEffect(wrongSound);
        gameProgress.lives -= 1;
        livesFlash = FlashTime;
        EndCombo();
    }
    flowers[hit].clicked = true;
    PickTarget();
}

void Board::ClearWave() {
    int removed = 0;
    for (size_t i = 0; i < flowers.size(); ++i) {
        delete flowers[i].flower;
        if (flowers[i].clicked) {
            pool.erase(pool.begin() + (static_cast<int>(i) - removed));
            ++removed;
        }
    }
    flowers.clear();
    // The cue belonged to a flower of this wave: after the last wave of a level it would name a
    // card that is no longer in the pool.
    cuePending = false;
}

int Board::Update() {
    if (!active) return BoardContinue;
    float dt = timer->FrameTime();
    gameProgress.playTime += dt;

    if (scoreFlash > 0.0f) scoreFlash -= dt;
    if (livesFlash > 0.0f) livesFlash -= dt;
    if (comboTimer > 0.0f) {
        comboTimer -= dt;
        if (comboTimer <= 0.0f) EndCombo();
    }

    boom->Update(dt);
    for (FlowerSlot& slot : flowers) slot.flower->Update();

    if (gameProgress.lives > 0 && input->KeyPressed(VK_LBUTTON)) HandleClick();

    int result = BoardContinue;
    if (!AnyInPlay()) {
        if (AnyUnclicked()) EndCombo();
        ClearWave();
        if (gameProgress.lives > 0) {
            if (!pool.empty()) {
                SpawnWave();
                PickTarget();
            } else if (boom->LiveCount() <= 0) {
                result = BoardCleared;
            }
        } else if (boom->LiveCount() <= 0) {
            result = BoardOutOfLives;
        }
    }

    if (cuePending) {
        cueTimer += dt;
        if (cueTimer >= CueDelay) {
            cuePending = false;
            Audio::PlayEffect(kanaEntries[pool[target]].sound);
        }
    }

    return result;
}

void Board::Render() {
    backgroundSprite->DrawStretched(0.0f, 0.0f, static_cast<float>(ScreenWidth),
                                   static_cast<float>(ScreenHeight));

    if (scoreFlash > 0.0f) {
        scoreIcon->DrawStretched(5.0f, 5.0f, 40.0f, 40.0f);
    } else {
        scoreIcon->DrawStretched(10.0f, 10.0f, 35.0f, 35.0f);
    }
    usrFont->PrintFormatted(45.0f, 6.0f, AlignLeft, "%d", gameProgress.score);
    bestFont->PrintFormatted(10.0f, 36.0f, AlignLeft, "BEST: %d", gameProgress.bestScore);

    if (livesFlash > 0.0f) {
        livesIcon->DrawStretched(570.0f, 5.0f, 605.0f, 40.0f);
    } else {
        livesIcon->DrawStretched(575.0f, 10.0f, 600.0f, 35.0f);
    }
    usrFont->PrintFormatted(610.0f, 6.0f, AlignLeft, "%d", gameProgress.lives);

    frameSprite->Draw(-10.0f, 410.0f);
    int t = static_cast<int>(gameProgress.playTime);
    usrFont->PrintFormatted(535.0f, 423.0f, AlignLeft, "%02d:%02d", t / 60, t % 60);

    if (streak >= 2) comboFont->PrintFormatted(530.0f, 170.0f, AlignLeft, "x %d", streak);

    if (AnyInPlay()) {
        int card = pool[target];
        float column = static_cast<float>(card % CardsPerRow / 2);
        mouthSprite->SetSourceRect(40.0f * column, 0.0f, 40.0f, 40.0f, true);
        mouthSprite->Draw(30.0f, 419.0f);
        brushFont->PrintFormatted(80.0f, 412.0f, AlignLeft, "%s", kanaEntries[card].romaji);
    }

    for (FlowerSlot& slot : flowers) slot.flower->Render();
    boom->Draw();
}
