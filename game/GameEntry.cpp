#include "game/GameEntry.h"

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/BestScoreFile.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "game/LearningRecord.h"
#include "game/SceneDirector.h"
#include "game/Snapshot.h"
#include "platform/win32/Windows.h"

namespace {

const int IconResource = 101;

// The start-up error texts, "initialisation failed!" and "error", in the GBK code page, as the
// 8-bit message box takes them.
const char StartupFailedText[] = "\xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC\xA3\xA1";
const char StartupFailedCaption[] = "\xB4\xED\xCE\xF3";

}  // namespace

bool GameFrame() {
    if (input->KeyPressed(VK_F5)) showFps = !showFps;
    if (input->KeyPressed(VK_F11)) {
        // The flag follows the request even when the device declines the switch.
        fullscreen = !fullscreen;
        graphics->SetFullscreen(fullscreen);
    }
    if (input->KeyPressed(VK_F12)) TakeSnapshot();
    director.Update();
    return false;
}

bool GameRender() {
    graphics->BeginScene(screenTarget);
    graphics->Clear(0);
    director.Render();
    graphics->EndScene();

    graphics->BeginScene(nullptr);
    graphics->Clear(0);
    if (screenSprite) screenSprite->Draw(0.0f, 0.0f);
    if (showFps && hudFont) {
        hudFont->PrintFormatted(520.0f, 450.0f, AlignLeft, "Ver: %s  FPS: %d", VersionText, timer->Fps());
    }
    graphics->EndScene();
    return false;
}

bool GameExit() {
    if (gameProgress.score > gameProgress.bestScore) WriteBestScore(gameProgress.score);
    SaveLearningRecord();
    return true;
}

void GameRestore() {
    if (screenSprite) screenSprite->ReplaceTexture(graphics->TargetTexture(screenTarget));
}

int RunGame() {
    // A start that fails ends the program with status 1, after the layers below have printed
    // why to standard error.
    if (!EngineStartup(true, nullptr, nullptr)) {
        EngineShutdown();
        return 1;
    }

    DecodeGameAssetsAhead();
    app = new App();
    app->SetTitle(GameTitle);
    app->SetFrameRate(FrameRate);
    if (!app->parentWindow) {
        app->width = ScreenWidth;
        app->height = ScreenHeight;
    }
    app->runWhileInactive = true;
    app->frameCallback = GameFrame;
    app->renderCallback = GameRender;
    app->exitCallback = GameExit;

    if (!app->Initiate()) {
        MessageBoxA(app->window, StartupFailedText, StartupFailedCaption, MB_OK);
        CloseGame();
        return 1;
    }

    graphics = app->graphics;
    input = app->input;
    timer = app->timer;
    gameRandom = app->random;
    loader = resourceLoader;

    app->SetIcon(MAKEINTRESOURCEA(IconResource), 0, true);
    graphics->restoreCallback = GameRestore;
    screenTarget = graphics->CreateTarget(ScreenWidth, ScreenHeight);
    screenSprite = new Sprite(app, graphics->TargetTexture(screenTarget), 0.0f, 0.0f, static_cast<float>(ScreenWidth),
                              static_cast<float>(ScreenHeight));
    hudFont = new Font(app, HudFontFile, false);

    LoadGameAssets();
    director.RequestScene(SceneSplash, TransitionFade, 0.6f);

    app->Start();

    // The current scene and transition are not left: the engine's shut-down releases whatever
    // pictures and sounds they still hold.
    FreeGameAssets();
    CloseGame();
    return 0;
}

void CloseGame() {
    delete hudFont;
    hudFont = nullptr;
    delete screenSprite;
    screenSprite = nullptr;
    if (graphics) graphics->FreeTarget(screenTarget);
    screenTarget = nullptr;
    if (app) {
        app->Shutdown();
        delete app;
    }
    app = nullptr;
    graphics = nullptr;
    input = nullptr;
    timer = nullptr;
    gameRandom = nullptr;
    loader = nullptr;
    EngineShutdown();
}
