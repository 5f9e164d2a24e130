// The recording test window class and the SDL events pushed through the Windows-call layer.
#include "tests/support/RecordingWindow.h"

#include <cstdlib>

#include "platform/win32/Win32Links.h"

// Feeds SDL events made by the tests through the Windows-call layer and records the messages that
// reach the test window. Each Push function fills an event, stamps it with the mark and queues it;
// the filter drops input and focus events without that mark. Pump takes and dispatches the waiting
// messages, and the window procedure appends what it receives to one shared list, which RecordedOf
// searches. That list grows until a test clears it.
std::vector<Recorded> recorded;
const char* const TestClass = "WIN32_TEST_CLASS";

namespace {

// Spare bytes of the pushed events carry this mark.
const Uint8 Mark = 0x5A;

// SDL runs this filter on events from the system and on those given to SDL_PushEvent, and a zero
// result drops the event. Motion and wheel events carry the mark in which, the mouse id; the
// others carry it in padding. Kinds not named here pass unmarked.
int SDLCALL OnlyPushed(void*, SDL_Event* e) {
    switch (e->type) {
    case SDL_WINDOWEVENT:
        switch (e->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_CLOSE: return e->window.padding1 == Mark;
        default: return 1;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e->key.padding2 == Mark;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e->button.padding1 == Mark;
    case SDL_MOUSEMOTION: return e->motion.which == Mark;
    case SDL_MOUSEWHEEL: return e->wheel.which == Mark;
    default: return 1;
    }
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded first, so messages sent from within the default processing are listed after the one
    // that caused them.
    recorded.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

void RegisterTestClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = TestClass;
    // Set only on success, so a failed registration is tried again at the next call.
    done = RegisterClassA(&wc) != 0;
}

HWND CreateTestWindow(int width, int height) {
    RegisterTestClass();
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    // CreateWindowExA takes the outer size, so the borders are added to the client size: with a
    // frame of 3 and a caption of 19, 200 x 100 becomes 206 x 125.
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    return CreateWindowExA(0, TestClass, "test", style, TestWindowX, TestWindowY, width + 2 * frame,
                           height + 2 * frame + caption, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

std::vector<MSG> Pump() {
    std::vector<MSG> taken;
    MSG msg;
    // Runs until the queue is empty, so messages posted while dispatching are taken too. WM_QUIT
    // is returned but not dispatched, as it belongs to no window, and does not end the loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
        if (msg.message == WM_QUIT) continue;
        DispatchMessageA(&msg);
    }
    return taken;
}

std::vector<Recorded> RecordedOf(UINT message) {
    std::vector<Recorded> result;
    for (const Recorded& r : recorded)
        if (r.message == message) result.push_back(r);
    return result;
}

void KeepOnlyPushedEvents() {
    // The filter goes in before the pump, so foreign events collected by it are already stopped;
    // the flush then empties the queue, including events a test pushed earlier.
    SDL_SetEventFilter(OnlyPushed, nullptr);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushWindowEvent(HWND window, Uint8 event) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    e.window.event = event;
    e.window.padding1 = Mark;
    SDL_PushEvent(&e);
}

void PushMotion(HWND window, int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    e.motion.which = Mark;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushWheel(HWND window, float notches, Uint32 direction) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    e.wheel.which = Mark;
    // The whole-notch field truncates towards zero: 0.5 notches give y = 0, with the fraction kept
    // only in preciseY.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = direction;
    SDL_PushEvent(&e);
}

void PushKey(HWND window, SDL_Scancode scancode, bool down, Uint16 mods, bool repeat) {
    SDL_Event e = {};
    e.key.padding2 = Mark;
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    // The key symbol follows from the scancode through SDL's current keyboard layout.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
}

void PushButton(HWND window, Uint8 button, bool down, Uint8 clicks, int x, int y) {
    SDL_Event e = {};
    e.button.padding1 = Mark;
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(Win32_SdlWindow(window));
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
