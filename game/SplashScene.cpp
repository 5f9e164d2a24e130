/*
 * Shows a logo over a white frame and reports 1 from Update once the time is up or Esc is pressed.
 * Enter makes the texture and sprites that Render draws and Leave releases, so Render may only run
 * between the two.
 */
#include "game/SplashScene.h"

#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "platform/win32/Windows.h"

const float SplashScene::ShowSeconds = 3.0f;

SplashScene::SplashScene() : elapsed(0.0f), logoTexture(nullptr), backdrop(nullptr), logo(nullptr) {}

void SplashScene::Enter() {
    // Reset here as well, so that a second Enter gets the full time.
    elapsed = 0.0f;
    logoTexture = graphics->LoadTexture("data/image/vesk.jpg", 0, false);
    // Made with zero size, since DrawStretched supplies the size.
    backdrop = new Sprite(app, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    backdrop->SetVertexColor(0xFFFFFFFF, -1);
    logo = new Sprite(WholePicture(logoTexture));
}

void SplashScene::Leave() {
    delete backdrop;
    backdrop = nullptr;
    delete logo;
    logo = nullptr;
    graphics->FreeTexture(logoTexture);
    logoTexture = nullptr;
}

int SplashScene::Update() {
    elapsed += timer->FrameTime();
    if (input->KeyPressed(VK_ESCAPE) || elapsed > ShowSeconds) return 1;
    return 0;
}

void SplashScene::Render() {
    backdrop->DrawStretched(0.0f, 0.0f, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));
    logo->Draw(170.0f, 40.0f);
}
