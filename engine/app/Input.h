// What the keyboard and the mouse did during one frame of an App. The window procedure feeds it
// through PostEvent; the game reads it during the frame step; ClearFrame empties it at the end
// of the step. Only the main-loop thread touches it.
#pragma once

#include <cstdint>

#include "platform/win32/Windows.h"

enum InputEventType : int32_t {
    KeyDown = 1,
    KeyUp = 2,
    ButtonDown = 3,
    ButtonUp = 4,
    Wheel = 5,
    MouseMove = 6,
};

enum InputFlag : int32_t {
    InputShift = 0x01,
    InputCtrl = 0x02,
    InputAlt = 0x04,
    InputCapsLock = 0x08,
    InputScrollLock = 0x10,
    InputNumLock = 0x20,
    InputRepeat = 0x40,
};

struct InputEvent {
    int32_t type;
    int32_t key;
    int32_t flags;
    int32_t chr;
    int32_t wheel;
    int32_t x;
    int32_t y;
    InputEvent* next;
};

class Input {
public:
    // mouseX, mouseY start at the cursor position in the window's client coordinates.
    explicit Input(HWND window);
    ~Input();

    // Called by the window procedure only; scan is bits 16-23 of a key message's lParam.
    // For Wheel the key argument carries the notches.
    void PostEvent(int32_t kind, int32_t key, int32_t scan, int32_t flags, int32_t x, int32_t y);
    // Drops this frame's events, key bits, last key and character and wheel total;
    // the mouse position stays.
    void ClearFrame();

    bool KeyPressed(int32_t key) const { return (key >= 0 && key < 256) && (keys[key] & 1) != 0; }
    bool KeyReleased(int32_t key) const { return (key >= 0 && key < 256) && (keys[key] & 2) != 0; }

    HWND window;
    InputEvent* events;
    uint8_t keys[256];
    int32_t lastKey;
    int32_t lastChar;
    int32_t wheel;
    int32_t mouseX;
    int32_t mouseY;
};
