// The application object: one window, the objects that live on it, the message loop with its
// capped frame rate, and the callbacks through which the game runs.
//
// Order of use: construct; SetTitle, SetFrameRate and the direct settings; Initiate; Start;
// Shutdown (also after a failed Initiate); delete. Everything runs on the thread that created
// the window.
#pragma once

#include <cstdint>

#include "platform/win32/Windows.h"

class Graphics;
class Input;
class Timer;
class Random;

// A callback takes no arguments and returns a bool; a null callback is skipped.
typedef bool (*AppCallback)();

class App {
public:
    App();

    // fps > 0: frameInterval = counterFrequency / fps (truncated); fps <= 0: no cap.
    void SetFrameRate(int32_t fps);
    // Copies at most 255 characters into title and, if the window exists, shows it.
    void SetTitle(const char* text);
    // fromResources: name is a resource name or number of the program's own icons.
    // Otherwise size 0: name is a loader resource name of an icon file; size > 0: name points
    // to size bytes of icon-file data owned by the caller. Call after Initiate.
    void SetIcon(const char* name, uint32_t size, bool fromResources);

    // Creates the window and the owned objects; false when any of them cannot be made.
    bool Initiate();
    // Runs the main loop until the window closes or frameCallback returns true.
    void Start();
    // Releases what exists, in reverse order; safe after a failed Initiate.
    void Shutdown();

    // One frame step: Timer::Tick, frameCallback, renderCallback, Input::ClearFrame.
    // Returns frameCallback's result.
    bool Frame();

    Graphics* graphics;
    Input* input;
    Timer* timer;
    Random* random;
    int32_t width;
    int32_t height;
    HWND parentWindow;
    HWND window;
    bool active;
    bool resizable;
    char title[256];
    HICON icon;
    bool runWhileInactive;
    bool hideCursor;
    int64_t counterFrequency;
    int64_t lastFrameTime;
    int64_t frameInterval;
    AppCallback frameCallback;
    AppCallback renderCallback;
    AppCallback focusLostCallback;
    AppCallback focusGainedCallback;
    AppCallback exitCallback;
};
