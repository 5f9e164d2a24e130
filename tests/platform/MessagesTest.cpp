// SDL's mouse and window events as the messages a window procedure receives.
#include <gtest/gtest.h>

#include "platform/win32/Win32Links.h"
#include "tests/support/RecordingWindow.h"

namespace {

class MessagesTest : public RecordingWindowTest {
protected:
    MessagesTest() : RecordingWindowTest(640, 480) {}
    std::vector<Recorded> Only(std::initializer_list<UINT> kinds) {
        std::vector<Recorded> result;
        for (const Recorded& r : recorded)
            for (UINT k : kinds)
                if (r.message == k) result.push_back(r);
        return result;
    }
};

// SDL numbers a run of clicks 1, 2, 3: the second press is the double click, the third a plain
// press again.
TEST_F(MessagesTest, RunOfClicksGivesDownUpDoubleUpDownUp) {
    for (Uint8 clicks = 1; clicks <= 3; ++clicks) {
        PushButton(window, SDL_BUTTON_LEFT, true, clicks, 30, 40);
        PushButton(window, SDL_BUTTON_LEFT, false, clicks, 30, 40);
    }
    PushButton(window, SDL_BUTTON_RIGHT, true, 2, 5, 6);
    Pump();
    std::vector<UINT> order;
    for (const Recorded& r : Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK})) {
        order.push_back(r.message);
        if (r.message != WM_RBUTTONDBLCLK) {
            EXPECT_EQ(r.lParam, MAKELPARAM(30, 40));
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP, WM_RBUTTONDBLCLK}));
    // The button held is in wParam and in the keyboard state while it is down.
    auto downs = RecordedOf(WM_RBUTTONDBLCLK);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_TRUE(downs[0].wParam & MK_RBUTTON);
    BYTE state[256];
    GetKeyboardState(state);
    EXPECT_TRUE(state[VK_RBUTTON] & 0x80);
    EXPECT_FALSE(state[VK_LBUTTON] & 0x80);
}

TEST_F(MessagesTest, WheelGives120PerNotchInScreenCoordinates) {
    struct Case {
        float precise;
        Uint32 direction;
        int delta;
    } cases[] = {{1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
                 {-1.0f, SDL_MOUSEWHEEL_NORMAL, -120},
                 {0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
                 {1.0f, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const Case& c : cases) PushWheel(window, c.precise, c.direction);
    Pump();
    auto wheels = RecordedOf(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 4u);
    POINT screen;
    GetCursorPos(&screen);
    for (size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[i].wParam), cases[i].delta) << i;
        EXPECT_EQ(GET_X_LPARAM(wheels[i].lParam), screen.x);
        EXPECT_EQ(GET_Y_LPARAM(wheels[i].lParam), screen.y);
    }
}

TEST_F(MessagesTest, MotionAsksForTheCursorThenMovesInMappedClientPixels) {
    // The move at the given client position, and whether WM_SETCURSOR came just before it.
    auto moveAt = [&](int x, int y, bool& cursorFirst) {
        for (size_t i = 0; i < recorded.size(); ++i)
            if (recorded[i].message == WM_MOUSEMOVE && recorded[i].lParam == MAKELPARAM(x, y)) {
                cursorFirst =
                    i > 0 && recorded[i - 1].message == WM_SETCURSOR && LOWORD(recorded[i - 1].lParam) == HTCLIENT;
                return true;
            }
        return false;
    };
    PushMotion(window, 100, 60);
    Pump();
    bool cursorFirst = false;
    EXPECT_TRUE(moveAt(100, 60, cursorFirst));
    EXPECT_TRUE(cursorFirst);

    // A picture shown at twice its size 10 pixels in: window (100, 60) is client (45, 25).
    Win32_SetClientMapping(window, 2.0f, 10.0f, 10.0f);
    recorded.clear();
    PushMotion(window, 100, 60);
    // Outside the picture the position is negative, as outside a client area, and the
    // cursor is not asked for.
    PushMotion(window, 4, 60);
    Pump();
    EXPECT_TRUE(moveAt(45, 25, cursorFirst));
    EXPECT_TRUE(moveAt(-3, 25, cursorFirst));
    EXPECT_FALSE(cursorFirst);
}

TEST_F(MessagesTest, FocusMinimiseRestoreAndCloseEvents) {
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    Pump();
    auto seen = Only({WM_ACTIVATE, WM_SIZE, WM_SYSCOMMAND});
    struct Expected {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } expected[] = {
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
        {WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
        {WM_SYSCOMMAND, SC_CLOSE, 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0},  // the closing window lets go
    };
    ASSERT_EQ(seen.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].message, expected[i].message) << i;
        EXPECT_EQ(seen[i].wParam, expected[i].wParam) << i;
        if (seen[i].message != WM_ACTIVATE) {
            EXPECT_EQ(seen[i].lParam, expected[i].lParam) << i;
        }
    }
    // The close command reached default processing, which destroyed the window.
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessagesTest, ClickIntoInactiveWindowAsksForMouseActivationFirst) {
    PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    PushButton(window, SDL_BUTTON_LEFT, true, 1, 3, 4);
    Pump();
    auto seen = Only({WM_MOUSEACTIVATE, WM_LBUTTONDOWN});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_MOUSEACTIVATE));
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

}  // namespace
