// The engine's window class, its windows and the one window procedure of them all. Internal to
// the application framework: App and the engine start-up use it.
#pragma once

#include "platform/win32/Windows.h"

class App;

// Registers "ZULEN_WINDOW_CLASS" for moduleInstance.
bool RegisterEngineClass();
// The App's window: a child filling parentWindow's client area, or a top-level window whose
// client area has the App's size, centred on the screen. Null on failure.
HWND CreateAppWindow(App* app);
// The hidden window "For Bass": style 0, size 0 x 0, never shown or registered.
HWND CreateSoundWindow();

LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// registryLock, taken only once EngineStartup has initialised it.
void LockRegistry();
void UnlockRegistry();
