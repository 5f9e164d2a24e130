// Fullscreen: a window over the whole display with the picture scaled into it, and the device
// lost while another window has the focus. These tests move the focus and cover the screen, so
// they run alone (other programs' tests on the same display would see them).
#include <SDL.h>

#include "platform/win32/Win32Links.h"
#include "tests/support/GraphicsFixture.h"

namespace {

int restoreCalls = 0;
void CountRestore() { restoreCalls++; }

class FullscreenTest : public GraphicsTest {
protected:
    void SetUp() override { Open(640, 480); }
};

TEST_F(FullscreenTest, FullscreenAndBackRestoresTheWindow) {
    RECT before;
    GetWindowRect(window, &before);
    LONG styleBefore = GetWindowLongA(window, GWL_STYLE);
    graphics->SetFullscreen(true);
    EXPECT_FALSE(graphics->windowed);
    graphics->SetFullscreen(true);  // already in force: nothing happens
    DrawFrame({MakeQuad(0, 0, 640, 480, 0.5f, 0xff00ff00)});
    EXPECT_EQ(Hex(Pixel(ReadBackBuffer(), 639, 479)), Hex(0xff00ff00)) << "the back buffer keeps its size";
    // The window covers the 1024 x 768 display; the picture is scaled into it.
    int w = 0, h = 0;
    SDL_GetWindowSize(Win32_SdlWindow(window), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // The window layer was told the scale, so the client area is reported in back-buffer pixels.
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    graphics->SetFullscreen(false);
    EXPECT_TRUE(graphics->windowed);
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), styleBefore);
    DrawFrame({MakeQuad(0, 0, 640, 480, 0.5f, 0xff0000ff)});
    EXPECT_EQ(Hex(Pixel(ReadBackBuffer(), 320, 240)), Hex(0xff0000ff));
}

void PumpFor(int milliseconds) {
    MSG msg;
    for (int waited = 0; waited < milliseconds; waited += 10) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        SDL_Delay(10);
    }
}

TEST_F(FullscreenTest, FocusTakenByAnotherWindowLosesTheDeviceUntilItComesBack) {
    graphics->SetFullscreen(true);
    SDL_Window* own = Win32_SdlWindow(window);
    SDL_SetWindowInputFocus(own);
    PumpFor(300);
    DrawFrame({});
    restoreCalls = 0;
    graphics->restoreCallback = CountRestore;

    HWND other = CreateWindowExA(0, "GRAPHICS_TEST_CLASS", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SDL_SetWindowInputFocus(Win32_SdlWindow(other));
    PumpFor(300);
    if (SDL_GetWindowFlags(own) & SDL_WINDOW_INPUT_FOCUS) {
        DestroyWindow(other);
        GTEST_SKIP() << "the focus cannot be moved on this display";
    }
    EXPECT_FALSE(graphics->BeginScene(nullptr)) << "frames are skipped while another window has the focus";
    EXPECT_EQ(restoreCalls, 0);

    SDL_SetWindowInputFocus(own);
    PumpFor(300);
    ASSERT_TRUE(graphics->BeginScene(nullptr));
    graphics->EndScene();
    EXPECT_EQ(restoreCalls, 1);
    EXPECT_FALSE(graphics->windowed);
    DestroyWindow(other);
}

}  // namespace
