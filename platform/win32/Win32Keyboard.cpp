// The keyboard as Windows presents it: SDL scancodes to virtual-key and set-1 scan codes, the
// thread's keyboard state as of the key messages taken out of its queue, and the character
// translation of a US layout.
#include <cstring>

#include "platform/win32/Win32Private.h"

using namespace win32;

namespace {

// Keeps 256 bytes of key state per thread and translates SDL scancodes to virtual keys and virtual
// keys to characters. KeyFromScancode searches keyTable and consults Num Lock in that state;
// TrackKeyMessage updates the state from messages, and SyncLockKeys sets its lock bits from SDL.
// GetKeyboardState hands out a copy, and ToAscii works from the state passed to it, not from the
// thread's own. In a key's byte 0x80 means held and 0x01 is the toggle. Calls meant to see the
// same keys must run on the same thread.
thread_local BYTE keyState[256];

// The extended flag tells apart keys that share the other two codes: Return and keypad Enter are
// both VK_RETURN with 0x1C, and only the keypad one is extended.
struct ScancodeEntry {
    SDL_Scancode scancode;
    BYTE vk;
    BYTE scan;
    bool extended;
};

// Numpad rows hold the codes for Num Lock on; KeyFromScancode converts them when it is off. Left
// and right modifiers carry the same generic code, which SidedKey later splits by scan code or
// extended flag, so those two columns must stay correct for them.
const ScancodeEntry keyTable[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},
    {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0x64, false},
    {SDL_SCANCODE_F14, VK_F14, 0x65, false},
    {SDL_SCANCODE_F15, VK_F15, 0x66, false},
    {SDL_SCANCODE_F16, VK_F16, 0x67, false},
    {SDL_SCANCODE_F17, VK_F17, 0x68, false},
    {SDL_SCANCODE_F18, VK_F18, 0x69, false},
    {SDL_SCANCODE_F19, VK_F19, 0x6A, false},
    {SDL_SCANCODE_F20, VK_F20, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F21, 0x6C, false},
    {SDL_SCANCODE_F22, VK_F22, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F23, 0x6E, false},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
};

// Numpad keys with Num Lock off act as the editing keys they are labelled with.
BYTE NumpadWithoutNumLock(BYTE vk) {
    switch (vk) {
    case VK_NUMPAD0: return VK_INSERT;
    case VK_NUMPAD1: return VK_END;
    case VK_NUMPAD2: return VK_DOWN;
    case VK_NUMPAD3: return VK_NEXT;
    case VK_NUMPAD4: return VK_LEFT;
    case VK_NUMPAD5: return VK_CLEAR;
    case VK_NUMPAD6: return VK_RIGHT;
    case VK_NUMPAD7: return VK_HOME;
    case VK_NUMPAD8: return VK_UP;
    case VK_NUMPAD9: return VK_PRIOR;
    case VK_DECIMAL: return VK_DELETE;
    default: return vk;
    }
}

// The left or right code of a generic modifier key message, from its scan code and extended bit.
BYTE SidedKey(BYTE vk, LPARAM lParam) {
    // Bits 16 to 23 of lParam are the scan code and bit 24 the extended flag: VK_MENU with
    // 0x01380001 gives 0x38 and extended, hence VK_RMENU.
    BYTE scan = static_cast<BYTE>((lParam >> 16) & 0xFF);
    bool extended = (lParam >> 24) & 1;
    switch (vk) {
    // Neither Shift key is extended in keyTable, so the scan code has to decide; 0x36 is the right
    // one.
    case VK_SHIFT: return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
    }
}

// The toggle flips only when the key goes from up to down, so auto-repeat leaves it alone. From
// 0x00, a press gives 0x81, a repeat 0x81, the release 0x01, and the next press 0x80.
void SetDown(BYTE vk, bool down) {
    if (down) {
        if (!(keyState[vk] & 0x80)) keyState[vk] ^= 0x01;
        keyState[vk] |= 0x80;
    } else {
        keyState[vk] &= 0x7F;
    }
}

// Mouse buttons share the array with the keys but keep no toggle bit here.
void Button(BYTE vk, bool down) {
    if (down)
        keyState[vk] |= 0x80;
    else
        keyState[vk] &= 0x7F;
}

// Indexed by the digit itself, so it starts with the character above 0: Shift+2 takes index 2,
// '@'.
const char shiftedDigits[] = ")!@#$%^&*(";

struct OemEntry {
    BYTE vk;
    char plain;
    char shifted;
};
// US layout characters without and with Shift. VK_OEM_102, the extra key of non-US keyboards,
// types the same as VK_OEM_5.
const OemEntry oemTable[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},
};

}  // namespace

namespace win32 {

// Returns the first matching row, or vk 0 for a key the table lacks. The answer depends on the
// calling thread's state.
KeyInfo KeyFromScancode(SDL_Scancode scancode) {
    for (const ScancodeEntry& entry : keyTable) {
        if (entry.scancode != scancode) continue;
        KeyInfo info = {entry.vk, entry.scan, entry.extended};
        // Only the virtual key changes. The scan code and the extended flag stay, so keypad 4
        // without Num Lock is VK_LEFT but not extended, unlike the real arrow key. The state
        // starts at zero, so Num Lock counts as off until SyncLockKeys or a key message sets it.
        if (!(keyState[VK_NUMLOCK] & 1)) info.vk = NumpadWithoutNumLock(info.vk);
        return info;
    }
    KeyInfo none = {0, 0, false};
    return none;
}

// Applies one message to the calling thread's state, so the state reflects the messages passed in
// here, not the keyboard at this instant. Messages other than keys and buttons are ignored.
void TrackKeyMessage(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        BYTE vk = static_cast<BYTE>(msg.wParam & 0xFF);
        BYTE sided = SidedKey(vk, msg.lParam);
        // They differ only for generic Shift, Ctrl and Alt, which need both the sided and the
        // generic byte updated.
        if (sided != vk) {
            SetDown(sided, down);
            BYTE left = 0, right = 0;
            if (vk == VK_SHIFT) left = VK_LSHIFT, right = VK_RSHIFT;
            if (vk == VK_CONTROL) left = VK_LCONTROL, right = VK_RCONTROL;
            if (vk == VK_MENU) left = VK_LMENU, right = VK_RMENU;
            // The generic key stays down while either side is held. With both Shifts down,
            // releasing the left clears VK_LSHIFT, but VK_RSHIFT still has 0x80 and VK_SHIFT
            // remains down.
            bool any = ((keyState[left] | keyState[right]) & 0x80) != 0;
            // Has to run before the next line sets the held bit, or the first press would look
            // like a repeat. Pressing the second side does not flip the toggle again.
            if (down && !(keyState[vk] & 0x80)) keyState[vk] ^= 0x01;
            keyState[vk] = static_cast<BYTE>((keyState[vk] & 0x7F) | (any ? 0x80 : 0));
        } else {
            SetDown(vk, down);
        }
        break;
    }
    case WM_LBUTTONDOWN:
    // A double-click message stands in for the second press, so it must mark the button down too.
    case WM_LBUTTONDBLCLK: Button(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: Button(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: Button(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: Button(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: Button(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: Button(VK_MBUTTON, false); break;
    default: break;
    }
}

// Replaces only the toggle bit and keeps 0x80, so a lock key that is being held stays held. It
// corrects changes the thread got no key message for.
void SyncLockKeys(SDL_Keymod mods) {
    auto sync = [](BYTE vk, bool on) { keyState[vk] = static_cast<BYTE>((keyState[vk] & 0xFE) | (on ? 1 : 0)); };
    sync(VK_CAPITAL, (mods & KMOD_CAPS) != 0);
    sync(VK_NUMLOCK, (mods & KMOD_NUM) != 0);
    sync(VK_SCROLL, (mods & KMOD_SCROLL) != 0);
}

}  // namespace win32

// The caller must provide room for 256 bytes; later messages do not alter the copy.
BOOL WINAPI GetKeyboardState(PBYTE state) {
    if (!state) return FALSE;
    std::memcpy(state, keyState, sizeof(keyState));
    return TRUE;
}

// Returns 1 and stores one character, or returns 0 and leaves chars untouched. Dead keys and
// two-character results do not occur.
int WINAPI ToAscii(UINT virtKey, UINT scanCode, const BYTE* state, LPWORD chars, UINT flags) {
    (void)scanCode;
    (void)flags;
    if (!chars) return 0;
    static const BYTE noKeys[256] = {};
    // Without a state no modifier is down and Caps Lock is off, so 'A' gives 'a'.
    if (!state) state = noKeys;
    // Reads the generic modifier bytes, which TrackKeyMessage keeps in step with the left and
    // right ones.
    bool shift = (state[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (state[VK_CONTROL] & 0x80) != 0;
    bool alt = (state[VK_MENU] & 0x80) != 0;
    bool caps = (state[VK_CAPITAL] & 0x01) != 0;
    UINT vk = virtKey & 0xFF;
    // 0 stands for no character, so a NUL cannot be reported as a result.
    int c = 0;
    if (ctrl && alt) {
        c = 0;  // AltGr gives nothing on a US layout
    } else if (ctrl) {
        // Ctrl with a letter gives the control codes 1 to 26: for 'C' it is 67 - 65 + 1 = 3. Shift
        // makes no difference in this branch, and keys not listed, digits among them, give
        // nothing.
        if (vk >= 'A' && vk <= 'Z')
            c = static_cast<int>(vk - 'A' + 1);
        else if (vk == VK_OEM_4)
            c = 0x1B;
        else if (vk == VK_OEM_5 || vk == VK_OEM_102)
            c = 0x1C;
        else if (vk == VK_OEM_6)
            c = 0x1D;
        else if (vk == VK_SPACE)
            c = ' ';
        else if (vk == VK_RETURN)
            c = '\n';
        else if (vk == VK_BACK)
            c = 0x7F;
        else if (vk == VK_ESCAPE)
            c = 0x1B;
        else if (vk == VK_CANCEL)
            c = 0x03;
    } else if (vk >= 'A' && vk <= 'Z') {
        // Shift and Caps Lock cancel each other. Virtual keys of letters are the capitals, and
        // adding 32 makes them small: 65 becomes 97.
        c = (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk + 32);
    } else if (vk >= '0' && vk <= '9') {
        // Caps Lock does not affect digits, only Shift does.
        c = shift ? shiftedDigits[vk - '0'] : static_cast<int>(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        // Gives the digit whatever Shift says; with Num Lock off these codes do not arrive from
        // KeyFromScancode.
        c = static_cast<int>('0' + (vk - VK_NUMPAD0));
    } else {
        switch (vk) {
        case VK_SPACE: c = ' '; break;
        case VK_RETURN: c = '\r'; break;
        case VK_TAB: c = '\t'; break;
        case VK_BACK: c = '\b'; break;
        case VK_ESCAPE: c = 0x1B; break;
        case VK_MULTIPLY: c = '*'; break;
        case VK_ADD: c = '+'; break;
        case VK_SUBTRACT: c = '-'; break;
        case VK_DECIMAL: c = '.'; break;
        case VK_DIVIDE: c = '/'; break;
        default:
            // A key found neither above nor in the table, such as an arrow or F1, leaves c at 0.
            for (const OemEntry& entry : oemTable)
                if (entry.vk == vk) c = shift ? entry.shifted : entry.plain;
            break;
        }
    }
    if (c == 0) return 0;
    *chars = static_cast<WORD>(c);
    return 1;
}
