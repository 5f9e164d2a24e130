// The App on a real window: creation, the window procedure's table driven by messages sent,
// posted and typed through SDL, the main loop, title and icon, start-up and shut-down.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/Timer.h"
#include "engine/app/WindowRegistry.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/win32/Win32Links.h"
#include "tests/support/RecordingWindow.h"

namespace {

// Shared by the callbacks, which are plain functions without arguments and so have nowhere else to
// record a call. SetUp assigns a new Counts, so that no test sees the numbers of the one before.
struct Counts {
    int frames = 0;
    int renders = 0;
    int lost = 0;
    int gained = 0;
    int exits = 0;
    // What OnExit answers: false refuses the close and the window stays.
    bool allowExit = true;
    // OnFrame returns true from this frame on, and true from the frame callback ends the main
    // loop.
    int stopAfter = 3;
};
Counts counts;
// Lets the frame callbacks below reach the App under test; set by SetUp and cleared by TearDown
// once the App is deleted.
App* current = nullptr;

bool OnRender() { return ++counts.renders, false; }
bool OnLost() { return ++counts.lost, false; }
bool OnGained() { return ++counts.gained, false; }
bool OnExit() { return ++counts.exits, counts.allowExit; }
bool OnFrame() { return ++counts.frames >= counts.stopAfter; }

// Empties the message queue up to the first WM_QUIT and removes that one too, so a second call
// finds no quit unless another was posted. Messages taken out on the way are dropped without being
// dispatched.
bool QuitWaiting() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) return true;
    return false;
}

// Fixes the button to the left one and the point to (40, 30), the coordinates the double-click
// test expects back.
void PushButton(HWND window, bool down, Uint8 clicks) { PushButton(window, SDL_BUTTON_LEFT, down, clicks, 40, 30); }

// The queued events, moves left out unless asked for.
std::vector<InputEvent> Events(const Input* input, bool moves = false) {
    // The events are copied by value, so the checks work on a snapshot and not on the live queue.
    std::vector<InputEvent> list;
    for (InputEvent* e = input->events; e; e = e->next)
        if (moves || e->type != MouseMove) list.push_back(*e);
    return list;
}

class AppWindowTest : public ::testing::Test {
protected:
    // Everything set on the App here must precede Initiate, which takes the size and may already
    // call back while the window is made.
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display";
        counts = Counts();
        ASSERT_TRUE(EngineStartup(false, nullptr, nullptr));
        KeepOnlyPushedEvents();
        app = new App();
        current = app;
        app->SetTitle("AppWindowTest");
        app->width = 640;
        app->height = 480;
        app->renderCallback = OnRender;
        app->focusLostCallback = OnLost;
        app->focusGainedCallback = OnGained;
        app->exitCallback = OnExit;
        app->frameCallback = OnFrame;
    }
    // Runs after a skipped SetUp as well, when app is still null. The App goes first, while the
    // engine it was started on is still up, and EngineShutdown comes last.
    void TearDown() override {
        if (app) {
            app->Shutdown();
            delete app;
        }
        current = nullptr;
        Pump();
        // The result is ignored: the call is there to remove a WM_QUIT left by a closed window,
        // which would otherwise end the main loop of the next test at once.
        QuitWaiting();
        EngineShutdown();
    }
    // Initiates, then moves the window off the screen, where no real pointer reaches it: other
    // programs under test share the X display. created keeps the outer rectangle it had.
    void Initiate() {
        ASSERT_TRUE(app->Initiate());
        GetWindowRect(app->window, &created);
        SetWindowPos(app->window, nullptr, -3000, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
        // Drops whatever input the creation and the move have queued, so that tests can count
        // exactly the events they send.
        app->input->ClearFrame();
    }
    App* app = nullptr;
    RECT created = {0, 0, 0, 0};
};

TEST_F(AppWindowTest, InitiateCentresTheClientAreaAndStaysInactiveUntilStart) {
    Initiate();
    // Fatal, because a failed assertion inside Initiate only leaves that helper, and the lines
    // below need a window.
    ASSERT_NE(app->window, nullptr);
    EXPECT_EQ(windowRegistry.Find(app->window), app);
    // The activation of the creation came before the registry entry.
    EXPECT_FALSE(app->active);
    EXPECT_EQ(counts.gained, 0);
    EXPECT_NE(app->input, nullptr);
    EXPECT_NE(app->timer, nullptr);
    EXPECT_NE(app->random, nullptr);

    RECT outer = created, client;
    GetClientRect(app->window, &client);
    int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The requested 640 x 480 is the client area; the frame is added on both sides and the caption
    // once on top.
    EXPECT_EQ(outer.right - outer.left, 640 + 2 * frame);
    EXPECT_EQ(outer.bottom - outer.top, 480 + 2 * frame + caption);
    // Centred by the outer size: on a screen 1920 wide with a frame of 3, the window is 646 wide
    // and starts at 637.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (640 + 2 * frame)) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (480 + 2 * frame + caption)) / 2);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(GetWindowLongA(app->window, GWL_STYLE),
              static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
}

TEST_F(AppWindowTest, ResizableWindowHasSizingBorderAndLargeWindowStartsOffScreen) {
    app->resizable = true;
    app->width = 3000;
    Initiate();
    RECT outer = created;
    int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(outer.right - outer.left, 3000 + 2 * frame);
    // Centring is not clamped to the screen: with 1920 pixels and a frame of 4, (1920 - 3008) / 2
    // is -544. The check needs a screen narrower than the window.
    EXPECT_LT(outer.left, 0);
    EXPECT_TRUE(GetWindowLongA(app->window, GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(AppWindowTest, ActivationMinimiseAndRestoreCallBackOnChangesOnly) {
    Initiate();
    HWND w = app->window;
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    // A second activation of an already active window must not call back again, hence one gain for
    // two messages.
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
    EXPECT_TRUE(app->active);
    EXPECT_EQ(counts.gained, 1);
    // Minimised: inactive even though the low word says active; 0 x 0 client.
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    SendMessageA(w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_FALSE(app->active);
    EXPECT_EQ(counts.lost, 1);
    EXPECT_EQ(app->width, 0);
    EXPECT_EQ(app->height, 0);
    SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_EQ(counts.gained, 2);
    EXPECT_EQ(app->width, 640);
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(counts.lost, 2);
    // Through the layer: minimising the real window deactivates it at once; restoring
    // activates it again. (Later focus events of the shared display may change activity.)
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_FALSE(app->active);
    EXPECT_EQ(app->width, 0);
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(app->active);
    EXPECT_EQ(app->width, 640);
    EXPECT_EQ(app->height, 480);
    // Handles the events the real minimise and restore left behind; none of them may bring back
    // the 0 x 0 size.
    Pump();
    EXPECT_EQ(app->width, 640);
}

TEST_F(AppWindowTest, RefusedCloseKeepsEverythingAcceptedCloseQuitsWithoutFocusLoss) {
    Initiate();
    HWND w = app->window;
    SendMessageA(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    counts.allowExit = false;
    // The refusal has to stop the command before anything is torn down: window, activity and
    // registry entry are all checked to be intact, and no quit may be posted.
    EXPECT_EQ(SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(counts.exits, 1);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(app->active);
    EXPECT_EQ(windowRegistry.Find(w), app);
    EXPECT_FALSE(QuitWaiting());

    counts.allowExit = true;
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The callback is asked anew for each close, so an earlier refusal is not remembered.
    EXPECT_EQ(counts.exits, 2);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(app->active);
    EXPECT_EQ(counts.lost, 0);  // active was cleared before the window let go
    EXPECT_TRUE(QuitWaiting());
    app->Shutdown();  // the window is gone already: only the registry entry goes
    EXPECT_EQ(windowRegistry.Find(w), nullptr);
    EXPECT_EQ(app->window, nullptr);
}

TEST_F(AppWindowTest, AltF4AsksTheExitCallbackAndAltReachesInput) {
    Initiate();
    counts.allowExit = false;
    PushKey(app->window, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(app->window, SDL_SCANCODE_F4, true, KMOD_LALT);
    Pump();
    EXPECT_EQ(counts.exits, 1);
    EXPECT_TRUE(IsWindow(app->window));
    auto events = Events(app->input);
    ASSERT_EQ(events.size(), 1u);  // Alt as an ordinary key; F4 went to the close command
    EXPECT_EQ(events[0].type, KeyDown);
    EXPECT_EQ(events[0].key, VK_MENU);
    EXPECT_TRUE(events[0].flags & InputAlt);
    PushKey(app->window, SDL_SCANCODE_F4, false, KMOD_LALT);
    PushKey(app->window, SDL_SCANCODE_LALT, false, KMOD_NONE);
    Pump();
    // The press of F4 never reached the input queue, but its release does, so a release can come
    // without a press before it.
    EXPECT_TRUE(app->input->KeyReleased(VK_F4));
    EXPECT_TRUE(app->input->KeyReleased(VK_MENU));
}

TEST_F(AppWindowTest, DoubleClickGivesDownUpRepeatedDownUp) {
    Initiate();
    // A marker that differs from the 40 the buttons carry, so the last check can tell whether a
    // button event wrote the mouse position.
    app->input->mouseX = -1;
    PushButton(app->window, true, 1);
    PushButton(app->window, false, 1);
    // A click count of 2 makes this press a double click, which must still arrive as a ButtonDown,
    // told apart only by InputRepeat.
    PushButton(app->window, true, 2);
    PushButton(app->window, false, 2);
    Pump();
    auto events = Events(app->input);
    ASSERT_EQ(events.size(), 4u);
    int expectedTypes[] = {ButtonDown, ButtonUp, ButtonDown, ButtonUp};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].type, expectedTypes[i]) << i;
        EXPECT_EQ(events[i].key, VK_LBUTTON);
        EXPECT_EQ(events[i].x, 40);
        EXPECT_EQ(events[i].y, 30);
    }
    EXPECT_FALSE(events[0].flags & InputRepeat);
    EXPECT_TRUE(events[2].flags & InputRepeat);
    EXPECT_TRUE(app->input->KeyPressed(VK_LBUTTON));
    EXPECT_EQ(app->input->mouseX, -1);  // buttons do not move the mouse
}

// The signed high word divided by 120 gives the notches, rounded towards zero: -240 gives -2,
// while 60 and -60 both give 0. Events of zero notches are queued all the same.
TEST_F(AppWindowTest, WheelCountsWholeNotchesWithScreenCoordinates) {
    Initiate();
    SendMessageA(app->window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(700, 500));
    SendMessageA(app->window, WM_MOUSEWHEEL, MAKEWPARAM(0, -240), MAKELPARAM(-3, 2));
    SendMessageA(app->window, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(0, 0));
    SendMessageA(app->window, WM_MOUSEWHEEL, MAKEWPARAM(0, -60), MAKELPARAM(0, 0));
    auto events = Events(app->input);
    ASSERT_EQ(events.size(), 4u);
    int notches[] = {1, -2, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].type, Wheel);
        EXPECT_EQ(events[i].wheel, notches[i]) << i;
    }
    EXPECT_EQ(events[0].x, 700);
    // The coordinates are signed 16-bit halves; read as unsigned, -3 would come out as 65533.
    EXPECT_EQ(events[1].x, -3);
    // The total for the frame adds up the events: 1 - 2 + 0 + 0.
    EXPECT_EQ(app->input->wheel, -1);
}

TEST_F(AppWindowTest, AutoRepeatedKeyIsQueuedWithoutPressing) {
    Initiate();
    LPARAM first = MAKELPARAM(1, 0x1E);
    // Bit 30 of a key message says the key was already down, which marks the message as an
    // auto-repeat.
    LPARAM repeated = first | (1L << 30);
    SendMessageA(app->window, WM_KEYDOWN, 'A', first);
    EXPECT_TRUE(app->input->KeyPressed('A'));
    // Ends the frame of the real press, so that KeyPressed below can only become true through the
    // repeats.
    app->input->ClearFrame();
    SendMessageA(app->window, WM_KEYDOWN, 'A', repeated);
    SendMessageA(app->window, WM_KEYDOWN, 'A', repeated);
    EXPECT_FALSE(app->input->KeyPressed('A'));
    auto events = Events(app->input);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].flags & InputRepeat);
    EXPECT_EQ(app->input->lastKey, 'A');
    // A release carries bit 31 as well as bit 30; bit 30 must not make it count as a repeat.
    SendMessageA(app->window, WM_KEYUP, 'A', repeated | (1L << 31));
    EXPECT_TRUE(app->input->KeyReleased('A'));
}

TEST_F(AppWindowTest, ShiftFromTheKeyboardStateMakesCapitals) {
    Initiate();
    PushKey(app->window, SDL_SCANCODE_A, true, KMOD_NONE);
    PushKey(app->window, SDL_SCANCODE_A, false, KMOD_NONE);
    PushKey(app->window, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    PushKey(app->window, SDL_SCANCODE_A, true, KMOD_LSHIFT);
    PushKey(app->window, SDL_SCANCODE_LSHIFT, false, KMOD_NONE);
    Pump();
    auto events = Events(app->input);
    // In order: A down, A up, Shift down, A down, Shift up. Index 3 is therefore the A typed with
    // Shift held.
    ASSERT_EQ(events.size(), 5u);
    // The machine's Caps Lock may be on, and it swaps the case of both letters, so the expected
    // characters follow it.
    bool caps = events[0].flags & InputCapsLock;
    EXPECT_EQ(events[0].chr, caps ? 'A' : 'a');
    EXPECT_FALSE(events[0].flags & InputShift);
    EXPECT_EQ(events[3].key, 'A');
    EXPECT_TRUE(events[3].flags & InputShift);
    EXPECT_EQ(events[3].chr, caps ? 'a' : 'A');
    EXPECT_EQ(app->input->lastChar, events[3].chr);
}

TEST_F(AppWindowTest, CursorByHitTestAndHiddenOnlyOverActiveClientArea) {
    Initiate();
    struct Case {
        WORD hit;
        LPCSTR cursor;
    } cases[] = {{HTCLIENT, IDC_ARROW},       {HTCAPTION, IDC_ARROW},        {HTLEFT, IDC_SIZEWE},
                 {HTRIGHT, IDC_SIZEWE},       {HTTOP, IDC_SIZENS},           {HTBOTTOM, IDC_SIZENS},
                 {HTTOPLEFT, IDC_SIZENWSE},   {HTBOTTOMRIGHT, IDC_SIZENWSE}, {HTTOPRIGHT, IDC_SIZENESW},
                 {HTBOTTOMLEFT, IDC_SIZENESW}};
    app->hideCursor = true;
    app->active = false;  // inactive: the cursor shows even with hideCursor
    for (const Case& c : cases) {
        // The low word carries the hit-test code, which selects the cursor.
        EXPECT_EQ(SendMessageA(app->window, WM_SETCURSOR, 0, MAKELPARAM(c.hit, WM_MOUSEMOVE)), 0);
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.hit;
    }
    app->active = true;
    SendMessageA(app->window, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
    // Hiding applies to the client area alone: over the border the active window still shows the
    // sizing cursor.
    SendMessageA(app->window, WM_SETCURSOR, 0, MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEWE));
}

TEST_F(AppWindowTest, PaintRendersAndMouseActivationFocuses) {
    Initiate();
    // Creation may have painted already, so the count is compared with its value here and not with
    // 0.
    int before = counts.renders;
    SendMessageA(app->window, WM_PAINT, 0, 0);
    EXPECT_EQ(counts.renders, before + 1);
    // Takes the focus away first; otherwise the last check could pass without WM_MOUSEACTIVATE
    // doing anything.
    SetFocus(nullptr);
    EXPECT_EQ(SendMessageA(app->window, WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
    EXPECT_EQ(GetFocus(), app->window);
}

TEST_F(AppWindowTest, LoopRunsFramesUntilTheFrameCallbackStops) {
    Initiate();
    // A rate of 0 gives a frame interval of 0, so the three frames are not spaced out.
    app->SetFrameRate(0);
    counts.stopAfter = 3;
    app->Start();
    EXPECT_EQ(counts.frames, 3);
    EXPECT_GE(counts.renders, 3);  // one per frame, and one for the first paint
    EXPECT_TRUE(app->active);
    EXPECT_TRUE(IsWindow(app->window));  // the window stays until Shutdown
    // The first tick publishes 1, and the later frames fall within the same second, so the figure
    // stands.
    EXPECT_EQ(app->timer->Fps(), 1);
}

// Posts a key in the first frame and looks for it in the second, which proves that the loop
// handles waiting messages between two frames. Returning true then ends the loop.
bool PostKeyThenCheck() {
    ++counts.frames;
    if (counts.frames == 1) {
        // Arrives during the frame: handled before the next one.
        PostMessageA(current->window, WM_KEYDOWN, VK_F5, MAKELPARAM(1, 0x3F));
        return false;
    }
    EXPECT_TRUE(current->input->KeyPressed(VK_F5));
    return true;
}

TEST_F(AppWindowTest, MessagesOfAFrameAreHandledBeforeTheNextAndInputIsClearedAfter) {
    Initiate();
    app->frameCallback = PostKeyThenCheck;
    app->Start();
    EXPECT_EQ(counts.frames, 2);
    EXPECT_FALSE(app->input->KeyPressed(VK_F5));  // cleared after the last frame, too
    EXPECT_EQ(app->input->events, nullptr);
}

// Sent, not posted, the deactivation takes effect inside the first frame. The loop then has no
// frame to run, so the reactivation has to come from another thread as a posted message.
bool PauseThenMeasure() {
    ++counts.frames;
    if (counts.frames == 1) {
        SendMessageA(current->window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        HWND window = current->window;
        // The handle is copied into the thread, which is detached and so must not touch current or
        // the App.
        std::thread([window] {
            Sleep(150);
            PostMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        }).detach();
        return false;
    }
    // A little under the 150 ms slept, to allow for timer granularity.
    EXPECT_GE(current->timer->FrameTime(), 0.14f);  // the frame time spans the pause
    return true;
}

TEST_F(AppWindowTest, NoFramesRunWhileInactiveUnlessAskedTo) {
    Initiate();
    app->frameCallback = PauseThenMeasure;
    app->Start();
    EXPECT_EQ(counts.frames, 2);
    EXPECT_EQ(counts.lost, 1);
    // The one gain belongs to the end of the pause; Start makes the window active without calling
    // back.
    EXPECT_EQ(counts.gained, 1);
}

TEST_F(AppWindowTest, QuitEndsTheLoopWhenTheWindowIsClosed) {
    Initiate();
    // With no frame callback nothing can ask the loop to stop, so Start returns only through the
    // quit that the accepted close posts.
    app->frameCallback = nullptr;
    PostMessageA(app->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    app->Start();
    EXPECT_EQ(counts.exits, 1);
    EXPECT_FALSE(IsWindow(app->window));
}

TEST_F(AppWindowTest, TitleIsCutAt255BytesWithoutSplittingACharacter) {
    std::string exact(255, 't');
    app->SetTitle(exact.c_str());
    EXPECT_EQ(std::string(app->title), exact);
    app->SetTitle(std::string(300, 'u').c_str());
    EXPECT_EQ(std::strlen(app->title), 255u);
    // 254 ASCII bytes and a double-byte character: the character does not fit whole.
    std::string gbk = std::string(254, 'v') + "\xD6\xD0";
    // 254 + 2 bytes is one more than the 255 that fit. Cutting at 255 would leave a lone lead
    // byte, so the title ends before the character.
    app->SetTitle(gbk.c_str());
    EXPECT_EQ(std::strlen(app->title), 254u);
    Initiate();
    // The earlier titles were set before there was a window and only filled the buffer; this one
    // must reach the existing window, both in the Win32 layer and in SDL.
    app->SetTitle("Vorelin");
    char text[32];
    GetWindowTextA(app->window, text, sizeof(text));
    EXPECT_STREQ(text, "Vorelin");
    EXPECT_STREQ(SDL_GetWindowTitle(Win32_SdlWindow(app->window)), "Vorelin");
}

// Names in the temporary-files folder that GetTempPathA reports.
std::vector<std::string> TemporaryFiles() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    // The reported folder ends with a separator, so the pattern can be appended directly. The
    // entries for the folder itself and its parent are left out as directories.
    HANDLE find = FindFirstFileA((std::string(folder) + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

TEST_F(AppWindowTest, IconFromResourcesFileAndMemory) {
    Initiate();
    auto shown = [&](WPARAM which) { return reinterpret_cast<HICON>(SendMessageA(app->window, WM_GETICON, which, 0)); };
    app->SetIcon(MAKEINTRESOURCEA(101), 0, true);
    ASSERT_NE(app->icon, nullptr);
    EXPECT_EQ(shown(ICON_BIG), app->icon);
    EXPECT_EQ(shown(ICON_SMALL), app->icon);

    // A temporary-files folder of this test's own.
    char privateTemp[] = "/tmp/app_icon_XXXXXX";
    ASSERT_NE(mkdtemp(privateTemp), nullptr);
    const char* savedTemp = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string restore = savedTemp ? savedTemp : "";
    setenv("TMPDIR", privateTemp, 1);
    // Kept so that DestroyIcon can be tried on it later: it fails on a handle that was destroyed
    // already.
    HICON previous = app->icon;
    app->SetIcon("data/icon/vorelin.ico", 0, false);
    ASSERT_NE(app->icon, nullptr);
    EXPECT_FALSE(DestroyIcon(previous));    // replaced and destroyed
    EXPECT_TRUE(TemporaryFiles().empty());  // the temporary copy is gone again
    if (savedTemp)
        setenv("TMPDIR", restore.c_str(), 1);
    else
        unsetenv("TMPDIR");
    rmdir(privateTemp);

    uint32_t size = 0;
    void* data = resourceLoader->Load("data/icon/vorelin.ico", &size);
    ASSERT_NE(data, nullptr);
    app->SetIcon(static_cast<const char*>(data), size, false);
    EXPECT_NE(app->icon, nullptr);
    // Not an icon: no icon, and the null icon is what the window is given.
    app->SetIcon(static_cast<const char*>(data) + 100, 64, false);
    EXPECT_EQ(app->icon, nullptr);
    EXPECT_EQ(shown(ICON_BIG), nullptr);
    resourceLoader->Free(data);
    // A file the loader cannot read: nothing is sent, nothing set.
    app->SetIcon("data/icon/missing.ico", 0, false);
    EXPECT_EQ(app->icon, nullptr);
}

TEST_F(AppWindowTest, ChildWindowFillsItsParent) {
    Initiate();
    // Keeps its default 800 x 600, so the 640 x 480 found afterwards can only come from the
    // parent's client area.
    App child;
    child.parentWindow = app->window;
    ASSERT_TRUE(child.Initiate());
    EXPECT_EQ(child.width, 640);
    EXPECT_EQ(child.height, 480);
    EXPECT_TRUE(GetWindowLongA(child.window, GWL_STYLE) & WS_CHILD);
    // Shut down here because the child is a local object, and its parent window goes only in
    // TearDown.
    child.Shutdown();
}

// A plain test without the fixture, since it has to call EngineStartup and EngineShutdown itself,
// in orders the fixture would not allow.
TEST(AppLifecycleTest, ShutdownReleasesOnlyWhatExists) {
    App never;
    never.Shutdown();  // nothing was made
    EXPECT_EQ(never.window, nullptr);

    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(EngineStartup(false, nullptr, nullptr));
    // A second start-up fails at the class registration; shut-down then releases the first.
    EXPECT_FALSE(EngineStartup(false, nullptr, nullptr));
    App orphan;
    orphan.parentWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0000));
    EXPECT_FALSE(orphan.Initiate());  // no such parent
    // Shutdown must also cope with an App whose Initiate failed partway.
    orphan.Shutdown();
    EngineShutdown();
    EXPECT_EQ(resourceLoader, nullptr);
    EXPECT_FALSE(classRegistered);
    EngineShutdown();  // twice is harmless

    // With true, start-up also makes the sound window. It has no SDL window behind it, which is
    // why the lookup gives null although the handle is valid.
    ASSERT_TRUE(EngineStartup(true, nullptr, nullptr));
    ASSERT_NE(soundWindow, nullptr);
    EXPECT_EQ(Win32_SdlWindow(soundWindow), nullptr);
    char title[16];
    GetWindowTextA(soundWindow, title, sizeof(title));
    EXPECT_STREQ(title, "For Bass");
    EngineShutdown();
    EXPECT_EQ(soundWindow, nullptr);
}

}  // namespace
