#include "engine/app/App.h"

#include <cstring>
#include <new>

#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "engine/app/Input.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"
#include "engine/app/Window.h"
#include "engine/app/WindowRegistry.h"

App::App()
    : graphics(nullptr), input(nullptr), timer(nullptr), random(nullptr), width(800),
      height(600), parentWindow(nullptr), window(nullptr), active(false), resizable(false),
      icon(nullptr), runWhileInactive(false), hideCursor(false), counterFrequency(0),
      lastFrameTime(0), frameInterval(0), frameCallback(nullptr), renderCallback(nullptr),
      focusLostCallback(nullptr), focusGainedCallback(nullptr), exitCallback(nullptr) {
    std::strcpy(title, "ZULEN Window");
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency)) counterFrequency = frequency.QuadPart;
    SetFrameRate(60);
}

void App::SetFrameRate(int32_t fps) { frameInterval = fps > 0 ? counterFrequency / fps : 0; }

bool App::Initiate() {
    window = CreateAppWindow(this);
    if (!window) return false;

    // Messages sent before this point, the creation messages among them, got default
    // processing only.
    LockRegistry();
    windowRegistry.Insert(window, this);
    UnlockRegistry();

    // A Graphics that fails to create stays in graphics for Shutdown to destroy.
    graphics = new (std::nothrow) Graphics(window, resourceLoader);
    if (!graphics || !graphics->Create()) return false;

    input = new (std::nothrow) Input(window);
    if (!input) return false;
    timer = new (std::nothrow) Timer();
    if (!timer) return false;
    random = new (std::nothrow) Random(0);
    if (!random) return false;
    return true;
}

void App::Start() {
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // The activation during window creation came before the registry entry existed.
    active = true;

    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            // Not translated: Input makes its own characters from the key messages.
            DispatchMessageA(&msg);
            continue;
        }
        if (active || runWhileInactive) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            // Busy poll until the interval has passed; a late frame is never made up.
            if (now.QuadPart - lastFrameTime <= frameInterval) continue;
            lastFrameTime = now.QuadPart;
            if (Frame()) break;
        } else {
            Sleep(1);
        }
    }
}

bool App::Frame() {
    if (timer) timer->Tick();
    bool result = frameCallback ? frameCallback() : false;
    if (renderCallback) renderCallback();
    if (input) input->ClearFrame();
    return result;
}

void App::Shutdown() {
    delete random;
    random = nullptr;
    delete timer;
    timer = nullptr;
    delete input;
    input = nullptr;

    if (graphics) {
        graphics->Destroy();
        delete graphics;
        graphics = nullptr;
    }

    if (window) {
        // The registry entry is still there, so the window procedure answers WM_DESTROY with
        // a quit message that nothing reads any more.
        if (IsWindow(window)) DestroyWindow(window);
        LockRegistry();
        windowRegistry.Remove(window);
        UnlockRegistry();
        window = nullptr;
    }
}
