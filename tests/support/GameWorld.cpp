// The game's world started and closed for the game's test programs.
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "game/GameEntry.h"
#include "game/GameGlobals.h"
#include "tests/support/Display.h"

namespace testsupport {

// A failed ASSERT or FAIL returns from this function alone, so callers tell success by app, which
// is set only after Initiate has succeeded.
void StartGameWorld(const GameWorldOptions& options) {
    if (!HaveDisplay()) return;
    ASSERT_TRUE(EngineStartup(true, nullptr, nullptr));
    App* made = new App();
    made->SetTitle("Vorelin test");
    if (options.frameRate) made->SetFrameRate(FrameRate);
    made->width = ScreenWidth;
    made->height = ScreenHeight;
    made->runWhileInactive = true;
    if (!made->Initiate()) {
        // The failed App is released here because StopGameWorld returns early while app is null.
        made->Shutdown();
        delete made;
        FAIL() << "App::Initiate failed";
    }
    app = made;
    // These handles point at the App's own parts; nothing new is created for them.
    graphics = app->graphics;
    input = app->input;
    timer = app->timer;
    gameRandom = app->random;
    loader = resourceLoader;
    if (options.screenTarget) {
        // The target comes first because the sprite is built on its texture.
        screenTarget = graphics->CreateTarget(ScreenWidth, ScreenHeight);
        screenSprite = new Sprite(app, graphics->TargetTexture(screenTarget), 0.0f, 0.0f,
                                  static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));
    }
    if (options.assets) LoadGameAssets();
}

// Pass the same options as at the start: the assets flag alone decides whether assets are freed,
// and that happens before the game closes.
void StopGameWorld(const GameWorldOptions& options) {
    if (!app) return;
    if (options.assets) FreeGameAssets();
    CloseGame();
}

}  // namespace testsupport
