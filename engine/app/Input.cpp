/*
 * Collects one frame's keyboard and mouse activity in two forms: a queue of events in order of
 * arrival, and a table of press and release bits for quick queries. PostEvent fills both while
 * messages are dispatched, and App::Frame calls ClearFrame after the game's callbacks, so event
 * pointers must not be kept beyond the frame.
 */
#include "engine/app/Input.h"

#include <cstring>
#include <new>

Input::Input(HWND window) : window(window), events(nullptr), lastKey(0), lastChar(0), wheel(0), mouseX(0), mouseY(0) {
    std::memset(keys, 0, sizeof(keys));
    POINT cursor;
    if (GetCursorPos(&cursor) && ScreenToClient(window, &cursor)) {
        mouseX = cursor.x;
        mouseY = cursor.y;
    }
}

Input::~Input() { ClearFrame(); }

namespace {

// A dead key gives a negative count and so returns 0. Two characters come back packed with the
// first in the low byte: 'a' then 'b' gives 0x6261.
int32_t Translate(int32_t key, int32_t scan, const BYTE* state) {
    WORD chars = 0;
    int count = ToAscii(static_cast<UINT>(key), static_cast<UINT>(scan), state, &chars, 0);
    if (count == 1) return chars & 0xFF;
    if (count == 2) return chars;
    return 0;
}

}  // namespace

// Key codes outside 0-255 are queued but touch no key bits. When no record can be allocated
// the key bits, the last key and the mouse position still change; only the queue misses it.
void Input::PostEvent(int32_t kind, int32_t key, int32_t scan, int32_t flags, int32_t x, int32_t y) {
    InputEvent event = {};
    event.type = kind;
    event.key = key;
    BYTE state[256];
    if (!GetKeyboardState(state)) std::memset(state, 0, sizeof(state));
    // Bit 0x80 means the key is held down and bit 0x01 means it is toggled on, hence the different
    // masks for the lock keys.
    if (state[VK_SHIFT] & 0x80) flags |= InputShift;
    if (state[VK_CONTROL] & 0x80) flags |= InputCtrl;
    if (state[VK_MENU] & 0x80) flags |= InputAlt;
    if (state[VK_CAPITAL] & 0x01) flags |= InputCapsLock;
    if (state[VK_SCROLL] & 0x01) flags |= InputScrollLock;
    if (state[VK_NUMLOCK] & 0x01) flags |= InputNumLock;
    event.flags = flags;
    bool inTable = key >= 0 && key < 256;

    switch (kind) {
    case KeyDown:
        // Auto-repeat sets no press bit, so KeyPressed is true only in the frame where the key
        // went down, though lastKey and the queue still see each repeat. A press and release
        // within one frame leave 3.
        if (!(flags & InputRepeat) && inTable) keys[key] |= 1;
        event.chr = Translate(key, scan, state);
        lastKey = key;
        lastChar = event.chr;
        break;
    case KeyUp:
        if (inTable) keys[key] |= 2;
        event.chr = Translate(key, scan, state);
        break;
    case ButtonDown:
        if (inTable) keys[key] |= 1;
        // With the capture, the release reaches this window even when the cursor has left it.
        SetCapture(window);
        event.x = x;
        event.y = y;
        lastKey = key;
        lastChar = 0;
        break;
    case ButtonUp:
        if (inTable) keys[key] |= 2;
        ReleaseCapture();
        event.x = x;
        event.y = y;
        break;
    case Wheel:
        // The notches arrive in key, so event.key is cleared to keep them from being read as a key
        // code. Steps of 2 and -1 in one frame leave a wheel total of 1.
        event.wheel = key;
        event.key = 0;
        event.x = x;
        event.y = y;
        wheel += key;
        break;
    case MouseMove:
        event.x = x;
        event.y = y;
        mouseX = x;
        mouseY = y;
        break;
    default: break;
    }

    InputEvent* record = new (std::nothrow) InputEvent(event);
    if (!record) return;
    record->next = nullptr;
    if (!events) {
        events = record;
        return;
    }
    InputEvent* last = events;
    while (last->next) last = last->next;
    last->next = record;
}

void Input::ClearFrame() {
    while (events) {
        InputEvent* next = events->next;
        delete events;
        events = next;
    }
    std::memset(keys, 0, sizeof(keys));
    lastKey = 0;
    lastChar = 0;
    wheel = 0;
}
