#include "engine/app/App.h"

#include <cstring>
#include <new>

#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"
#include "engine/app/Window.h"
#include "engine/app/WindowRegistry.h"
#include "engine/graphics/Graphics.h"

App::App()
    : graphics(nullptr),
      input(nullptr),
      timer(nullptr),
      random(nullptr),
      width(800),
      height(600),
      parentWindow(nullptr),
      window(nullptr),
      active(false),
      resizable(false),
      icon(nullptr),
      runWhileInactive(false),
      hideCursor(false),
      counterFrequency(0),
      lastFrameTime(0),
      frameInterval(0),
      frameCallback(nullptr),
      renderCallback(nullptr),
      focusLostCallback(nullptr),
      focusGainedCallback(nullptr),
      exitCallback(nullptr) {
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

    // Between frames the loop sleeps until a message arrives or the next frame is nearly due,
    // then polls for the rest: the timer's wake-up may come late by the system's timer slack.
    // Without the timer the loop polls all the time.
    HANDLE frameTimer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    const int64_t pollTicks = counterFrequency / 5000;  // 0.2 ms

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
            // Wait until the interval has passed; a late frame is never made up.
            int64_t left = frameInterval - (now.QuadPart - lastFrameTime);
            if (left >= 0) {
                if (frameTimer && left > pollTicks && counterFrequency > 0) {
                    LARGE_INTEGER due;  // 100-ns units from now
                    due.QuadPart = -((left - pollTicks) * 10000000 / counterFrequency);
                    if (due.QuadPart < 0 && SetWaitableTimer(frameTimer, &due, 0, nullptr, nullptr, FALSE))
                        MsgWaitForMultipleObjects(1, &frameTimer, FALSE, INFINITE, QS_ALLINPUT);
                }
                continue;
            }
            lastFrameTime = now.QuadPart;
            if (Frame()) break;
        } else {
            Sleep(1);
        }
    }
    if (frameTimer) CloseHandle(frameTimer);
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
