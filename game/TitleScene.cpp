/*
 * Runs the title screen: Enter loads the pictures and music and builds the sprites from them,
 * Update advances the butterfly and the blinking prompt and turns keys into a result code, and
 * Render draws from back to front. Update and Render use the objects Enter makes without checking
 * them, so both belong between Enter and Leave. Leave sets what it releases back to null or 0, the
 * state the constructor sets up.
 */
#include "game/TitleScene.h"

#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Animation.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

const float TitleScene::BlinkSeconds = 0.6f;

namespace {

// Takes the handle by reference so that the member itself is cleared, not a copy.
void FreeTexture(Texture& texture) {
    graphics->FreeTexture(texture);
    texture = nullptr;
}

// Clearing the pointer makes a repeated call harmless, as deleting null does nothing.
template <typename T>
void Delete(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

TitleScene::TitleScene()
    : blinkTime(0.0f),
      pressVisible(false),
      backgroundTexture(nullptr),
      titleTexture(nullptr),
      girlTexture(nullptr),
      pressTexture(nullptr),
      butterflyTexture(nullptr),
      practiceTexture(nullptr),
      music(0),
      background(nullptr),
      title(nullptr),
      girl(nullptr),
      press(nullptr),
      practice(nullptr),
      butterfly(nullptr) {}

void TitleScene::Enter() {
    blinkTime = 0.0f;
    pressVisible = false;
    backgroundTexture = graphics->LoadTexture("data/image/screen.jpg", 0, false);
    titleTexture = graphics->LoadTexture("data/image/title.png", 0, false);
    girlTexture = graphics->LoadTexture("data/image/girl.png", 0, false);
    pressTexture = graphics->LoadTexture("data/image/press.png", 0, false);
    butterflyTexture = graphics->LoadTexture("data/image/butterfly.png", 0, false);
    music = Audio::LoadStream("data/sound/title.mp3", 0);
    practiceTexture = graphics->LoadTexture("data/image/practice.png", 0, false);

    background = new Sprite(WholePicture(backgroundTexture));
    title = new Sprite(WholePicture(titleTexture));
    girl = new Sprite(WholePicture(girlTexture));
    press = new Sprite(WholePicture(pressTexture));
    practice = new Sprite(WholePicture(practiceTexture));
    // 36 frames of 200 x 133 at 9 frames per second: one flight every 4 seconds.
    butterfly = new Animation(app, butterflyTexture, 36, 9.0f, 0.0f, 0.0f, 200.0f, 133.0f);
    butterfly->Play();

    Audio::PlayStream(music, true, 100);
}

void TitleScene::Leave() {
    Delete(background);
    Delete(title);
    Delete(girl);
    Delete(press);
    Delete(practice);
    Delete(butterfly);
    // Textures go only after the sprites and the animation that were built on them.
    FreeTexture(backgroundTexture);
    FreeTexture(titleTexture);
    FreeTexture(girlTexture);
    FreeTexture(pressTexture);
    FreeTexture(butterflyTexture);
    FreeTexture(practiceTexture);
    Audio::FreeStream(music);
    music = 0;
}

int TitleScene::Update() {
    float dt = timer->FrameTime();
    butterfly->Update(dt);
    blinkTime += dt;
    // The prompt starts hidden, so it first appears a little over 0.6 s after Enter and then
    // changes at the same interval, a full cycle taking about 1.2 s.
    if (blinkTime > BlinkSeconds) {
        blinkTime = 0.0f;
        pressVisible = !pressVisible;
    }
    // Tested before P, so a game starts when both are pressed in the same frame.
    if (input->KeyPressed(VK_ESCAPE) || input->KeyPressed(VK_SPACE)) return TitleStartGame;
    return input->KeyPressed('P') ? TitlePractice : 0;
}

void TitleScene::Render() {
    // Drawn first because it fills the whole frame and would cover anything drawn earlier.
    background->DrawStretched(0.0f, 0.0f, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));
    butterfly->Draw(200.0f, 100.0f);
    title->Draw(360.0f, 36.0f);
    girl->Draw(29.0f, 67.0f);
    if (pressVisible) press->Draw(410.0f, 420.0f);
    // The practice prompt stays, right above the blinking one.
    practice->Draw(410.0f, 366.0f);
}
