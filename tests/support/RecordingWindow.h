// A test window class whose procedure records every message before default processing, and
// helpers to feed SDL events through the layer's message queue.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Windows.h"
#include "tests/support/Display.h"

using testsupport::HaveDisplay;

struct Recorded {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

extern std::vector<Recorded> recorded;
extern const char* const TestClass;

// Registers TestClass (CS_DBLCLKS) once per process.
void RegisterTestClass();
// Test windows open off the screen, where no real pointer reaches them: other programs under
// test share the X display, and their clicks must land in their own windows.
const int TestWindowX = -3000;
const int TestWindowY = 40;

// A visible top-level window with a caption whose client area is width x height, outer corner
// at (TestWindowX, TestWindowY).
HWND CreateTestWindow(int width, int height);
// Takes and dispatches every waiting message; returns the messages taken, in order.
std::vector<MSG> Pump();
// Only the recorded messages of one kind.
std::vector<Recorded> RecordedOf(UINT message);

// Other programs under test share the X display; their focus changes and pointer moves reach
// our windows as real SDL events. Once called (after SDL video is up), only the input and focus
// events the test pushes itself get through.
void KeepOnlyPushedEvents();
void PushWindowEvent(HWND window, Uint8 event);
void PushMotion(HWND window, int x, int y);
void PushWheel(HWND window, float notches, Uint32 direction);

void PushKey(HWND window, SDL_Scancode scancode, bool down, Uint16 mods = KMOD_NONE, bool repeat = false);
void PushButton(HWND window, Uint8 button, bool down, Uint8 clicks, int x, int y);

// One recording test window of the given client size per test, on SDL video that lets only the
// test's own pushed events through; the messages of its creation are dropped.
class RecordingWindowTest : public ::testing::Test {
protected:
    RecordingWindowTest(int clientWidth, int clientHeight) : width(clientWidth), height(clientHeight) {}
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        GetSystemMetrics(SM_CXSCREEN);  // brings up SDL video
        KeepOnlyPushedEvents();
        window = CreateTestWindow(width, height);
        ASSERT_NE(window, nullptr);
        Pump();
        recorded.clear();
    }
    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        Pump();
    }
    int width;
    int height;
    HWND window = nullptr;
};
