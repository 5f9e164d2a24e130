// Keys from SDL as key messages with Windows codes, the keyboard state they leave, and the
// character translation of a US layout.
#include <gtest/gtest.h>

#include "platform/win32/Win32Links.h"
#include "tests/support/RecordingWindow.h"

namespace {

// The tests push SDL key events, call Pump, and then look at the messages in recorded or at the
// keyboard state.
class KeyboardTest : public RecordingWindowTest {
protected:
    KeyboardTest() : RecordingWindowTest(320, 240) {}
    // The range runs from WM_KEYDOWN (0x100) to WM_SYSKEYUP (0x105) and has WM_CHAR (0x102) inside
    // it, so that one is taken out by name. The result is a copy and outlives a later
    // recorded.clear().
    std::vector<Recorded> Keys() {
        std::vector<Recorded> result;
        for (const Recorded& r : recorded)
            if (r.message >= WM_KEYDOWN && r.message <= WM_SYSKEYUP && r.message != WM_CHAR) result.push_back(r);
        return result;
    }
};

TEST_F(KeyboardTest, ScancodesBecomeVirtualKeysWithScanCodeAndExtendedBit) {
    // down is the message expected for the press. F10, and Alt held without Ctrl, give the system
    // variant; Ctrl with Alt goes back to the plain one. Left and right keys share one virtual
    // key: the extended bit marks the right Ctrl, while the right Shift is told by its own scan
    // code, 0x36. The keypad's Enter has the extended bit as well.
    struct Case {
        SDL_Scancode scancode;
        Uint16 mods;
        UINT down;
        BYTE vk;
        BYTE scan;
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, WM_KEYDOWN, 'A', 0x1E, false},
        {SDL_SCANCODE_7, KMOD_NONE, WM_KEYDOWN, '7', 0x08, false},
        {SDL_SCANCODE_SPACE, KMOD_NONE, WM_KEYDOWN, VK_SPACE, 0x39, false},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, WM_KEYDOWN, VK_ESCAPE, 0x01, false},
        {SDL_SCANCODE_F5, KMOD_NONE, WM_KEYDOWN, VK_F5, 0x3F, false},
        {SDL_SCANCODE_F11, KMOD_NONE, WM_KEYDOWN, VK_F11, 0x57, false},
        {SDL_SCANCODE_F12, KMOD_NONE, WM_KEYDOWN, VK_F12, 0x58, false},
        {SDL_SCANCODE_F24, KMOD_NONE, WM_KEYDOWN, VK_F24, 0x76, false},
        {SDL_SCANCODE_F10, KMOD_NONE, WM_SYSKEYDOWN, VK_F10, 0x44, false},
        {SDL_SCANCODE_X, KMOD_LALT, WM_SYSKEYDOWN, 'X', 0x2D, false},
        {SDL_SCANCODE_X, KMOD_LALT | KMOD_LCTRL, WM_KEYDOWN, 'X', 0x2D, false},
        {SDL_SCANCODE_SEMICOLON, KMOD_NONE, WM_KEYDOWN, VK_OEM_1, 0x27, false},
        {SDL_SCANCODE_GRAVE, KMOD_NONE, WM_KEYDOWN, VK_OEM_3, 0x29, false},
        {SDL_SCANCODE_APOSTROPHE, KMOD_NONE, WM_KEYDOWN, VK_OEM_7, 0x28, false},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, WM_KEYDOWN, VK_RIGHT, 0x4D, true},
        {SDL_SCANCODE_DELETE, KMOD_NONE, WM_KEYDOWN, VK_DELETE, 0x53, true},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, WM_KEYDOWN, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, WM_KEYDOWN, VK_DIVIDE, 0x35, true},
        {SDL_SCANCODE_RCTRL, KMOD_NONE, WM_KEYDOWN, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_LSHIFT, KMOD_NONE, WM_KEYDOWN, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, KMOD_NONE, WM_KEYDOWN, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_LALT, KMOD_NONE, WM_SYSKEYDOWN, VK_MENU, 0x38, false},
        {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, WM_KEYDOWN, VK_CAPITAL, 0x3A, false},
        {SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, WM_KEYDOWN, VK_SCROLL, 0x46, false},
    };
    for (const Case& c : cases) {
        // Drops the messages of the case before, so that exactly two are left to count.
        recorded.clear();
        PushKey(window, c.scancode, true, c.mods);
        PushKey(window, c.scancode, false, c.mods);
        Pump();
        auto keys = Keys();
        // Fatal, because the lines below index both messages.
        ASSERT_EQ(keys.size(), 2u) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(keys[0].message, c.down) << SDL_GetScancodeName(c.scancode);
        // Each release message is its press message plus one: WM_KEYDOWN 0x100 and WM_KEYUP 0x101,
        // WM_SYSKEYDOWN 0x104 and WM_SYSKEYUP 0x105.
        EXPECT_EQ(keys[1].message, c.down + 1) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(keys[0].wParam, c.vk) << SDL_GetScancodeName(c.scancode);
        // Bits 16 to 23 of lParam hold the scan code and bit 24 the extended flag: for the right
        // arrow they read 0x4D and 1.
        EXPECT_EQ((keys[0].lParam >> 16) & 0xFF, c.scan) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(((keys[0].lParam >> 24) & 1) != 0, c.extended) << SDL_GetScancodeName(c.scancode);
        // Key up: previous state and transition bits.
        EXPECT_EQ(static_cast<DWORD>(keys[1].lParam) >> 30, 3u);
    }
}

TEST_F(KeyboardTest, AutoRepeatSetsThePreviousStateBit) {
    PushKey(window, SDL_SCANCODE_B, true);
    // The last argument marks the event as a repeat of a key that is already down.
    PushKey(window, SDL_SCANCODE_B, true, KMOD_NONE, true);
    PushKey(window, SDL_SCANCODE_B, false);
    Pump();
    auto keys = Keys();
    ASSERT_EQ(keys.size(), 3u);
    // Bit 30 tells whether the key was down before the message: 0 for the first press, 1 for the
    // repeat, which otherwise arrives as another WM_KEYDOWN.
    EXPECT_EQ((keys[0].lParam >> 30) & 1, 0);
    EXPECT_EQ((keys[1].lParam >> 30) & 1, 1);
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(KeyboardTest, KeyboardStateFollowsTheKeyMessagesTaken) {
    BYTE state[256];
    PushKey(window, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    PushKey(window, SDL_SCANCODE_RSHIFT, true, KMOD_SHIFT);
    // Both Shift keys were down and the left one goes up. VK_SHIFT stands for either, so it must
    // not be cleared by the first release.
    PushKey(window, SDL_SCANCODE_LSHIFT, false, KMOD_RSHIFT);
    // The state follows messages that were taken, not events still waiting, so each check pumps
    // first.
    Pump();
    GetKeyboardState(state);
    EXPECT_TRUE(state[VK_SHIFT] & 0x80);  // the right one is still held
    EXPECT_FALSE(state[VK_LSHIFT] & 0x80);
    EXPECT_TRUE(state[VK_RSHIFT] & 0x80);
    PushKey(window, SDL_SCANCODE_RSHIFT, false);
    Pump();
    GetKeyboardState(state);
    EXPECT_FALSE(state[VK_SHIFT] & 0x80);

    // A lock key toggles its low bit on each press, not on repeats or releases.
    BYTE caps = state[VK_CAPITAL] & 1;
    PushKey(window, SDL_SCANCODE_CAPSLOCK, true);
    PushKey(window, SDL_SCANCODE_CAPSLOCK, true, KMOD_NONE, true);
    PushKey(window, SDL_SCANCODE_CAPSLOCK, false);
    Pump();
    GetKeyboardState(state);
    // Compared with the value read before, as Caps Lock may have been on or off: press, repeat and
    // release together flip the bit once.
    EXPECT_EQ(state[VK_CAPITAL] & 1, caps ^ 1);
    // A second press flips the bit back, which leaves Caps Lock as the test found it.
    PushKey(window, SDL_SCANCODE_CAPSLOCK, true);
    PushKey(window, SDL_SCANCODE_CAPSLOCK, false);
    Pump();
    GetKeyboardState(state);
    EXPECT_EQ(state[VK_CAPITAL] & 1, caps);

    // Numpad digits are the editing keys while Num Lock is off.
    bool numLock = state[VK_NUMLOCK] & 1;
    // Leaves the keypad key as the one key message for the checks below.
    recorded.clear();
    PushKey(window, SDL_SCANCODE_KP_7, true);
    Pump();
    ASSERT_EQ(Keys().size(), 1u);
    // Num Lock is taken as it was found, so the expected key depends on it: VK_NUMPAD7 when on,
    // VK_HOME when off.
    EXPECT_EQ(Keys()[0].wParam, static_cast<WPARAM>(numLock ? VK_NUMPAD7 : VK_HOME));
}

TEST(ToAsciiTest, UsLayoutWithShiftCapsLockAndCtrl) {
    // Single bits, so that they combine: S | L is 5, Shift with Caps Lock on.
    enum { S = 1, C = 2, L = 4, A = 8 };
    // Caps Lock acts on letters only and cancels out with Shift: 'A' with both gives 'a', while
    // '1' with Caps Lock stays '1'. Ctrl keeps the low five bits of the character: 'C' is 0x43 and
    // gives 0x03, '[' is 0x5B and gives 0x1B. Alt alone changes nothing, Ctrl with Alt gives no
    // character.
    struct Case {
        UINT vk;
        int modifiers;
        int expected;  // 0: no character
    } cases[] = {
        {'A', 0, 'a'},        {'A', S, 'A'},        {'A', L, 'A'},          {'A', S | L, 'a'},
        {'1', 0, '1'},        {'1', S, '!'},        {'1', L, '1'},          {'0', S, ')'},
        {VK_OEM_1, 0, ';'},   {VK_OEM_1, S, ':'},   {VK_OEM_PLUS, S, '+'},  {VK_OEM_MINUS, S, '_'},
        {VK_OEM_2, S, '?'},   {VK_OEM_3, S, '~'},   {VK_OEM_4, 0, '['},     {VK_OEM_5, S, '|'},
        {VK_OEM_6, S, '}'},   {VK_OEM_7, S, '"'},   {VK_OEM_COMMA, S, '<'}, {VK_OEM_PERIOD, 0, '.'},
        {VK_SPACE, 0, ' '},   {VK_RETURN, 0, '\r'}, {VK_TAB, 0, '\t'},      {VK_BACK, 0, '\b'},
        {VK_ESCAPE, 0, 0x1B}, {VK_NUMPAD5, 0, '5'}, {VK_MULTIPLY, 0, '*'},  {VK_DECIMAL, 0, '.'},
        {'C', C, 0x03},       {VK_OEM_4, C, 0x1B},  {'A', A, 'a'},          {'A', C | A, 0},
        {VK_F5, 0, 0},        {VK_SHIFT, S, 0},     {VK_LEFT, 0, 0},        {VK_F12, S, 0},
    };
    for (const Case& c : cases) {
        // Zeroed anew for each case, so no modifier carries over to the next.
        BYTE state[256] = {};
        // The high bit of an entry means that the key is held; for a lock key the low bit, 0x01,
        // means that it is switched on.
        if (c.modifiers & S) state[VK_SHIFT] = 0x80;
        if (c.modifiers & C) state[VK_CONTROL] = 0x80;
        if (c.modifiers & A) state[VK_MENU] = 0x80;
        if (c.modifiers & L) state[VK_CAPITAL] = 0x01;
        WORD chars = 0;
        int count = ToAscii(c.vk, 0, state, &chars, 0);
        // Without a character the count is all that is checked; chars is not looked at.
        if (c.expected == 0) {
            EXPECT_EQ(count, 0) << "vk " << c.vk << " modifiers " << c.modifiers;
        } else {
            EXPECT_EQ(count, 1) << "vk " << c.vk << " modifiers " << c.modifiers;
            EXPECT_EQ(chars, c.expected) << "vk " << c.vk << " modifiers " << c.modifiers;
        }
    }
    WORD chars;
    EXPECT_EQ(ToAscii('A', 0, nullptr, &chars, 0), 1);  // no state: nothing held
    EXPECT_EQ(chars, 'a');
    // With nowhere to put the character the call reports none.
    EXPECT_EQ(ToAscii('A', 0, nullptr, nullptr, 0), 0);
}

}  // namespace
