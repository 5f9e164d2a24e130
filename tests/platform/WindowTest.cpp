// Windows over SDL: creation messages and geometry, the sound-window kind without an SDL
// window, destruction, the close command and Alt+F4, painting, fullscreen bookkeeping, titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/Win32Links.h"
#include "tests/support/RecordingWindow.h"

namespace {

// Drives the window calls against real SDL windows and checks two things: the messages the window
// procedure saw, and the geometry, flags and title that SDL reports. The fixture starts a test
// with an empty `recorded` list, and a test keeps its handle in `window` so that TearDown can
// destroy what is left. Sent messages are in `recorded` as soon as the call returns, while posted
// messages and pushed SDL events need a Pump() first. Several tests clear `recorded` after
// creation so that the creation messages do not count.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and leaves out the test body, but TearDown still runs, then
        // with a null `window`.
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        GetSystemMetrics(SM_CXSCREEN);  // brings up SDL video
        KeepOnlyPushedEvents();
        // Delivers what an earlier test left in the queue, so that the clear below drops it
        // instead of counting it here.
        Pump();
        recorded.clear();
    }
    void TearDown() override {
        // Some tests destroy the window themselves and leave the old handle in `window`, hence the
        // IsWindow check.
        if (window && IsWindow(window)) DestroyWindow(window);
        Pump();
    }
    // Position of the first such message. An absent one gives recorded.size(), which is greater
    // than the index of a message that did arrive, so order checks with "less than" also catch a
    // missing message.
    size_t IndexOf(UINT message) {
        for (size_t i = 0; i < recorded.size(); ++i)
            if (recorded[i].message == message) return i;
        return recorded.size();
    }
    HWND window = nullptr;
};

TEST_F(WindowTest, CreationSendsCreateActivateSizeAndKeepsClientSize) {
    window = CreateTestWindow(640, 480);
    ASSERT_NE(window, nullptr);
    // Sent during CreateWindowExA, in this order.
    size_t create = IndexOf(WM_CREATE), activate = IndexOf(WM_ACTIVATE), size = IndexOf(WM_SIZE);
    // The chain ends at recorded.size(), which proves that all three messages arrived and makes
    // the indexing below valid.
    ASSERT_LT(create, activate);
    ASSERT_LT(activate, size);
    ASSERT_LT(size, recorded.size());
    EXPECT_EQ(LOWORD(recorded[activate].wParam), WA_ACTIVE);
    // The high word of WM_ACTIVATE's wParam is the minimised flag.
    EXPECT_EQ(HIWORD(recorded[activate].wParam), 0);
    EXPECT_EQ(recorded[size].lParam, MAKELPARAM(640, 480));

    RECT client, outer;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    ASSERT_TRUE(GetWindowRect(window, &outer));
    int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(outer.left, TestWindowX);
    EXPECT_EQ(outer.top, TestWindowY);
    // The frame counts on both sides, the caption once. With a frame of 3 and a caption of 19, a
    // 640x480 client area would give an outer size of 646x505.
    EXPECT_EQ(outer.right - outer.left, 640 + 2 * frame);
    EXPECT_EQ(outer.bottom - outer.top, 480 + 2 * frame + caption);

    SDL_Window* sdl = Win32_SdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
}

TEST_F(WindowTest, HiddenZeroSizeWindowHasNoSdlWindowAndIsNeverActivated) {
    RegisterTestClass();
    window =
        CreateWindowExA(0, TestClass, "For Bass", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Win32_SdlWindow(window), nullptr);
    EXPECT_TRUE(RecordedOf(WM_ACTIVATE).empty());
    // Even with no SDL window behind it, creation reports a size, here 0 by 0.
    ASSERT_EQ(RecordedOf(WM_SIZE).size(), 1u);
    EXPECT_EQ(RecordedOf(WM_SIZE)[0].lParam, MAKELPARAM(0, 0));

    HWND stale = window;
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(RecordedOf(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(stale));
    // A stale handle is refused, not followed.
    EXPECT_FALSE(DestroyWindow(stale));
    EXPECT_EQ(SendMessageA(stale, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0));
}

TEST_F(WindowTest, UnknownOrDuplicateClassIsRefused) {
    RegisterTestClass();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "win32_test_class";  // names compare without regard to case
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(CreateWindowExA(0, "NO_SUCH_CLASS", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, CloseCommandDestroysWindowWithDestroyMessage) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    recorded.clear();
    // SendMessageA returns after the procedure has run, so the close and destroy messages nested
    // in it are recorded without a Pump().
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    size_t close = IndexOf(WM_CLOSE), destroy = IndexOf(WM_DESTROY);
    // If WM_CLOSE were missing, its index would be recorded.size() and this check would fail; the
    // next one does the same for WM_DESTROY.
    EXPECT_LT(close, destroy);
    EXPECT_LT(destroy, recorded.size());
    // The active window is deactivated before it goes.
    EXPECT_LT(IndexOf(WM_ACTIVATE), destroy);
}

TEST_F(WindowTest, AltF4FromTheKeyboardBecomesTheCloseCommand) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    Pump();
    recorded.clear();
    PushKey(window, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(window, SDL_SCANCODE_F4, true, KMOD_LALT);
    Pump();
    auto keys = RecordedOf(WM_SYSKEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(VK_F4));
    // Bit 29 of lParam is the context code, set while Alt is held down.
    EXPECT_TRUE(keys[1].lParam & (1L << 29));
    auto commands = RecordedOf(WM_SYSCOMMAND);
    // Default processing of the F4 key press raises the command, and default processing of the
    // command destroys the window, all within the one Pump().
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, QuitMessageComesAfterMessagesPostedBeforeIt) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    Pump();
    PostMessageA(window, WM_USER, 1, 0);
    PostQuitMessage(7);
    PostMessageA(window, WM_USER + 1, 2, 0);
    std::vector<UINT> order;
    // The order is read from the messages Pump() returns, since WM_QUIT belongs to no window and
    // does not reach a window procedure. Pump() also has to go on past WM_QUIT to return the last
    // message.
    for (const MSG& m : Pump())
        if (m.message == WM_USER || m.message == WM_QUIT || m.message == WM_USER + 1) {
            order.push_back(m.message);
            if (m.message == WM_QUIT) {
                EXPECT_EQ(m.wParam, 7u);
            }
        }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_USER + 1}));
}

TEST_F(WindowTest, PaintIsDeliveredUntilValidated) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    // A new visible window needs painting; UpdateWindow paints it at once.
    recorded.clear();
    UpdateWindow(window);
    EXPECT_EQ(RecordedOf(WM_PAINT).size(), 1u);
    // Validated by default processing: UpdateWindow does not paint again.
    UpdateWindow(window);
    EXPECT_EQ(RecordedOf(WM_PAINT).size(), 1u);
    // An exposure makes the queue deliver one WM_PAINT, however often it is asked.
    Sleep(50);
    // Late events from creating the window are delivered here and then cleared, so the count below
    // starts from zero.
    Pump();
    recorded.clear();
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    Pump();
    // A second round would paint again if the first WM_PAINT had left the window marked as needing
    // it.
    Pump();
    EXPECT_EQ(RecordedOf(WM_PAINT).size(), 1u);
}

// While the display is covered there are two geometries: the rectangle and style the program sets
// and reads back, and the real size of SDL's window. The test changes the first, checks that the
// second stays put, then ends the covering and expects the recorded values to take effect.
TEST_F(WindowTest, PositionChangesWhileCoveringTheDisplayAreOnlyRecorded) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = Win32_SdlWindow(window);
    RECT before;
    GetWindowRect(window, &before);
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    Win32_CoverDisplay(window, true);
    Pump();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, bounds.w);
    EXPECT_EQ(h, bounds.h);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, before.left) << "the window's own rectangle until the program sets another";
    EXPECT_EQ(outer.right, before.right);

    ASSERT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 640, 480, SWP_FRAMECHANGED));
    SetWindowLongA(window, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right, 640);
    EXPECT_EQ(outer.bottom, 480);
    // HWND_TOPMOST in SetWindowPos shows up as an extended style bit, though the program never set
    // that style itself.
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Only recorded: SDL's window keeps covering the display.
    Pump();
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, bounds.w);
    EXPECT_EQ(h, bounds.h);

    // The picture scaled into the screen: sizes and mouse positions come back in its pixels.
    float scale = w / 640.0f;
    // Centres the scaled picture vertically. On a 1280x1024 display the scale is 2 and the offset
    // (1024 - 960) / 2 = 32; on 1920x1080 the scale is 3 and the offset is -180, so the picture
    // runs over the top and bottom.
    float offsetY = (h - 480 * scale) / 2;
    recorded.clear();
    Win32_SetClientMapping(window, scale, 0.0f, offsetY);
    Pump();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // back() on an empty vector is undefined, so this must stop the test first.
    ASSERT_FALSE(RecordedOf(WM_SIZE).empty());
    EXPECT_EQ(RecordedOf(WM_SIZE).back().lParam, MAKELPARAM(640, 480));

    // Given back: the recorded rectangle and style, window pixels again.
    Win32_CoverDisplay(window, false);
    SDL_GetWindowSize(sdl, &w, &h);
    // With a popup style there is no frame or caption, so the client area is as large as the
    // recorded 640x480 outer rectangle.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS) << "the style set while covering has no caption";
    // A position far left of the primary display must be stored as given, not moved back into
    // view.
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, -2000, 20, 400, 300, SWP_FRAMECHANGED));
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, -2000);
    EXPECT_EQ(outer.right - outer.left, 400);
}

TEST_F(WindowTest, TitlesInCodePage936ReachSdlAsUtf8) {
    window = CreateTestWindow(320, 240);
    ASSERT_NE(window, nullptr);
    const char gbk[] = "\xD6\xD0\xCE\xC4 1.1";  // "中文 1.1"
    ASSERT_TRUE(SetWindowTextA(window, gbk));
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_SdlWindow(window)), "\xE4\xB8\xAD\xE6\x96\x87 1.1");
    char back[8];
    // The title is 8 bytes long, two for each Chinese character and four for " 1.1". The buffer
    // holds 7 of them and the terminator, so the final "1" is cut off.
    EXPECT_EQ(GetWindowTextA(window, back, sizeof(back)), 7);
    EXPECT_EQ(std::memcmp(back, gbk, 7), 0);
    SetWindowTextA(window, "Vorelin");
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_SdlWindow(window)), "Vorelin");
}

}  // namespace
