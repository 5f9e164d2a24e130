// The message queue over SDL2: SDL's events translated into messages, the queue and its
// Peek/Post/Send/Dispatch calls, and the default window procedure.
//
// PeekMessageA first turns SDL's pending events into posted messages for the windows they
// concern, then hands out the oldest message of the calling thread; when none waits, a window
// that needs painting yields WM_PAINT until its window procedure validates it (DefWindowProcA).
//
// MsgWaitForMultipleObjects waits on SDL's event wait, which sleeps on the display connection,
// so an event wakes it at once; a message posted from another thread pushes an SDL event to
// wake it. SDL's wait counts in milliseconds: the part of a timer's wait below a millisecond is
// slept without watching for events.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/win32/Win32Private.h"

using namespace win32;

namespace win32 {

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = TheWindowState();
    std::thread::id receiver;
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        // The window is looked up under the lock that its destruction takes to purge its
        // messages, so a message posted from another thread either comes before that purge or
        // is refused.
        auto owner = s.messageThreads.find(window);
        if (owner == s.messageThreads.end()) return false;
        QueuedMessage q;
        q.thread = owner->second;
        q.msg = MSG{window, message, wParam, lParam, GetTickCount(), s.pointer};
        s.queue.push_back(q);
        receiver = q.thread;
    }
    // A thread waiting for its messages in SDL's event wait learns of one from another thread.
    if (receiver != std::this_thread::get_id() && s.videoReady) {
        SDL_Event wake;
        SDL_zero(wake);
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
    return true;
}

// Delivers at once (calls made by the program) or through the queue (SDL's events).
void Deliver(bool post, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (post)
        Post(window, message, wParam, lParam);
    else
        SendMessageA(window, message, wParam, lParam);
}

}  // namespace win32

namespace {

WPARAM MouseKeys() {
    WPARAM keys = TheWindowState().buttons;
    SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mods & KMOD_CTRL) keys |= MK_CONTROL;
    return keys;
}

// The focus window, else the window SDL names, else the active window. SDL names no window
// when keys are sent to one of ours while the X focus is elsewhere; they then go to the
// first SDL window of the program, the only one a program of this engine has.
WindowObject* KeyboardTarget(Uint32 sdlId) {
    WindowState& s = TheWindowState();
    if (WindowObject* w = Find(s.focusWindow)) return w;
    if (WindowObject* w = FromSdlId(sdlId)) return w;
    if (WindowObject* w = Find(s.activeWindow)) return w;
    for (auto& entry : s.bySdlId)
        if (WindowObject* w = Find(entry.second)) return w;
    return nullptr;
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    WindowObject* w = KeyboardTarget(key.windowID);
    if (!w) return;
    KeyInfo info = KeyFromScancode(key.keysym.scancode);
    if (info.vk == 0) return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || (info.vk == VK_MENU && down);
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt (without Ctrl) and F10 make system keys; so does the Alt key's own release.
    bool system = ((alt || info.vk == VK_MENU) && !ctrl) || info.vk == VK_F10;
    LPARAM lParam = 1 | (static_cast<LPARAM>(info.scan) << 16);
    if (info.extended) lParam |= 1L << 24;
    if (alt) lParam |= 1L << 29;
    if (!down || key.repeat) lParam |= 1L << 30;
    if (!down) lParam |= static_cast<LPARAM>(1u << 31);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(w->self, message, info.vk, static_cast<LPARAM>(static_cast<DWORD>(lParam)));
}

// The capture window, else the visible child under the pointer (one level down), else the
// SDL window's own window. Child positions are converted to the child's client pixels.
WindowObject* MouseTarget(Uint32 sdlId, int& x, int& y) {
    WindowState& s = TheWindowState();
    WindowObject* top = FromSdlId(sdlId);
    WindowObject* target = Find(s.captureWindow);
    if (!target && top) {
        POINT p = MapToClient(top, x, y);
        for (auto& entry : s.windows) {
            WindowObject* c = entry.second;
            if (c->parent != top->self || !(c->style & WS_CHILD) || !c->visible) continue;
            if (p.x >= c->clientX && p.y >= c->clientY && p.x < c->clientX + c->clientWidth &&
                p.y < c->clientY + c->clientHeight)
                target = c;
        }
    }
    if (!target) target = top;
    if (target && top && target != top && (target->style & WS_CHILD) && target->parent == top->self) {
        POINT p = MapToClient(top, x, y);
        // Back to window pixels of the child: the child's mapping is the identity.
        x = p.x - target->clientX;
        y = p.y - target->clientY;
    }
    return target;
}

void TranslateButton(const SDL_MouseButtonEvent& button) {
    int bx = button.x, by = button.y;
    WindowObject* w = MouseTarget(button.windowID, bx, by);
    if (!w || button.which == SDL_TOUCH_MOUSEID) return;
    int index;
    WPARAM bit;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        index = 0;
        bit = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        index = 1;
        bit = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        index = 2;
        bit = MK_MBUTTON;
        break;
    default: return;
    }
    static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT doubles[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    POINT p = MapToClient(w, bx, by);
    LPARAM position = MAKELPARAM(p.x, p.y);
    UINT message;
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        TheWindowState().buttons |= static_cast<Uint32>(bit);
        // SDL counts a run of clicks 1, 2, 3, ...; Windows makes every second one a double click.
        bool dbl = (w->classStyle & CS_DBLCLKS) && button.clicks >= 2 && button.clicks % 2 == 0;
        message = dbl ? doubles[index] : downs[index];
        HWND top = TopLevel(w->self);
        if (top != TheWindowState().activeWindow)
            Post(w->self, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, message));
    } else {
        TheWindowState().buttons &= ~static_cast<Uint32>(bit);
        message = ups[index];
    }
    Post(w->self, message, MouseKeys(), position);
}

void TranslateMotion(const SDL_MouseMotionEvent& motion) {
    int mx = motion.x, my = motion.y;
    if (WindowObject* top = FromSdlId(motion.windowID)) {
        std::lock_guard<std::mutex> guard(TheWindowState().queueLock);
        TheWindowState().pointer.x = top->clientX + motion.x;
        TheWindowState().pointer.y = top->clientY + motion.y;
    }
    WindowObject* w = MouseTarget(motion.windowID, mx, my);
    if (!w || motion.which == SDL_TOUCH_MOUSEID) return;
    POINT p = MapToClient(w, mx, my);
    bool inside = p.x >= 0 && p.y >= 0 && p.x < w->clientWidth && p.y < w->clientHeight;
    if (!TheWindowState().captureWindow && inside)
        Post(w->self, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->self), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Post(w->self, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(p.x, p.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel) {
    WindowObject* w = KeyboardTarget(wheel.windowID);
    if (!w || wheel.which == SDL_TOUCH_MOUSEID) return;
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    long delta = std::lround(notches * WHEEL_DELTA);
    if (delta == 0) return;
    int sx = 0, sy = 0;
    SDL_GetGlobalMouseState(&sx, &sy);
    Post(w->self, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), delta), MAKELPARAM(sx, sy));
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    WindowObject* w = FromSdlId(event.windowID);
    if (!w) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(w->self, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!w->minimized) Activate(true, w);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Deactivate(true, w); break;
    case SDL_WINDOWEVENT_MINIMIZED: Minimize(true, w); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: Restore(true, w); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: ReportSdlSize(true, w); break;
    case SDL_WINDOWEVENT_EXPOSED: w->needsPaint = true; break;
    case SDL_WINDOWEVENT_MOVED:
        w->clientX = event.data1;
        w->clientY = event.data2;
        Post(w->self, WM_MOVE, 0, MAKELPARAM(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_ENTER:
        if (!TheWindowState().captureWindow)
            Post(w->self, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->self), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        break;
    default: break;
    }
}

// SDL reports SIGINT and SIGTERM (a terminal's Ctrl+C, a session ending) as a quit request. It
// becomes the close command of every shown window, as if the user had closed each one, so the
// program leaves its loop the ordinary way and saves what it saves on close.
void CloseOnQuit() {
    WindowState& s = TheWindowState();
    for (const auto& entry : s.windows) {
        WindowObject* w = entry.second;
        if (w->sdl && !w->destroying && w->owner == std::this_thread::get_id())
            Post(w->self, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void PumpSdl() {
    WindowState& s = TheWindowState();
    if (!s.videoReady || std::this_thread::get_id() != s.videoThread) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEMOTION: TranslateMotion(event.motion); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        case SDL_QUIT: CloseOnQuit(); break;
        default: break;
        }
    }
}

struct TimerObject : Object {
    TimerObject() : Object(Kind::Timer) {}
    std::mutex lock;
    bool manualReset = false;
    bool set = false;  // signalled once due has passed
    int64_t due = 0;   // nanoseconds of CLOCK_MONOTONIC
};

int64_t MonotonicNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepNanoseconds(int64_t ns) {
    if (ns <= 0) return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(ns / 1000000000);
    wait.tv_nsec = static_cast<long>(ns % 1000000000);
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

bool InRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    PumpSdl();
    WindowState& s = TheWindowState();
    std::thread::id self = std::this_thread::get_id();
    POINT pointer;
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        pointer = s.pointer;
        bool found = false;
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (it->thread != self || !InRange(it->msg.message, filterMin, filterMax)) continue;
            if (window && it->msg.message != WM_QUIT && !IsChildOf(it->msg.hwnd, window)) continue;
            *msg = it->msg;
            if (removeMsg & PM_REMOVE) s.queue.erase(it);
            found = true;
            break;
        }
        if (found) {
            if (removeMsg & PM_REMOVE) TrackKeyMessage(*msg);
            return TRUE;
        }
    }
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        for (auto& entry : s.windows) {
            WindowObject* w = entry.second;
            if (w->owner != self || !w->needsPaint || !w->visible) continue;
            if (window && !IsChildOf(w->self, window)) continue;
            msg->hwnd = w->self;
            msg->message = WM_PAINT;
            msg->wParam = 0;
            msg->lParam = 0;
            msg->time = GetTickCount();
            msg->pt = pointer;
            return TRUE;
        }
    }
    return FALSE;
}

HANDLE WINAPI CreateWaitableTimerA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, LPCSTR name) {
    (void)security;
    if (name) {
        SetLastError(ErrorInvalidParameter);
        return nullptr;
    }
    TimerObject* timer = new TimerObject;
    timer->manualReset = manualReset != FALSE;
    uintptr_t handle = AddHandle(timer);
    if (!handle) {
        delete timer;
        SetLastError(ErrorNotEnoughMemory);
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI SetWaitableTimer(HANDLE handle, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion,
                             LPVOID argument, BOOL resume) {
    (void)argument;
    (void)resume;
    TimerObject* timer = static_cast<TimerObject*>(LookupHandle(reinterpret_cast<uintptr_t>(handle), Kind::Timer));
    if (!timer) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    if (!dueTime || period != 0 || completion) {
        SetLastError(ErrorInvalidParameter);
        return FALSE;
    }
    int64_t now = MonotonicNow();
    int64_t due;
    if (dueTime->QuadPart < 0) {
        int64_t wait = -dueTime->QuadPart;
        due = wait > (INT64_MAX - now) / 100 ? INT64_MAX : now + wait * 100;
    } else {
        // FILETIME: 100-nanosecond units since 1601; the Unix epoch is 11644473600 s later.
        timespec real;
        clock_gettime(CLOCK_REALTIME, &real);
        int64_t realNow = static_cast<int64_t>(real.tv_sec) * 1000000000 + real.tv_nsec;
        // A time already past (as 0 is) makes the timer due at once.
        int64_t realNow100 = realNow / 100 + 116444736000000000LL;
        int64_t ahead = dueTime->QuadPart - realNow100;
        due = ahead <= 0 ? now : ahead > (INT64_MAX - now) / 100 ? INT64_MAX : now + ahead * 100;
    }
    std::lock_guard<std::mutex> guard(timer->lock);
    timer->due = due;
    timer->set = true;
    return TRUE;
}

BOOL WINAPI CancelWaitableTimer(HANDLE handle) {
    TimerObject* timer = static_cast<TimerObject*>(LookupHandle(reinterpret_cast<uintptr_t>(handle), Kind::Timer));
    if (!timer) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(timer->lock);
    timer->set = false;
    return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                       DWORD wakeMask) {
    if (waitAll || (count > 0 && !handles) || count > 64) {
        SetLastError(ErrorInvalidParameter);
        return WAIT_FAILED;
    }
    const int64_t start = MonotonicNow();
    const int64_t end = milliseconds == INFINITE ? INT64_MAX : start + int64_t(milliseconds) * 1000000;
    WindowState& s = TheWindowState();
    for (;;) {
        if (wakeMask) {
            MSG waiting;
            if (PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) return WAIT_OBJECT_0 + count;
        }
        int64_t now = MonotonicNow();
        int64_t until = end;
        for (DWORD i = 0; i < count; ++i) {
            TimerObject* timer =
                static_cast<TimerObject*>(LookupHandle(reinterpret_cast<uintptr_t>(handles[i]), Kind::Timer));
            if (!timer) {
                SetLastError(ErrorInvalidHandle);
                return WAIT_FAILED;
            }
            std::lock_guard<std::mutex> guard(timer->lock);
            if (!timer->set) continue;
            if (timer->due <= now) {
                if (!timer->manualReset) timer->set = false;
                return WAIT_OBJECT_0 + i;
            }
            until = std::min(until, timer->due);
        }
        if (now >= end) return WAIT_TIMEOUT;
        int64_t wait = until - now;
        bool watchEvents = wakeMask && s.videoReady && std::this_thread::get_id() == s.videoThread;
        if (watchEvents && wait >= 1000000) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(wait / 1000000, INT_MAX)));
        } else if (watchEvents || !wakeMask) {
            SleepNanoseconds(wait);
        } else {
            // Messages posted from elsewhere are looked for every millisecond.
            SleepNanoseconds(std::min<int64_t>(wait, 1000000));
        }
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = Find(window);
    if (!w || !w->proc) {
        SetLastError(ErrorInvalidWindowHandle);
        return 0;
    }
    return w->proc(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) {
        WindowState& s = TheWindowState();
        QueuedMessage q;
        q.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> guard(s.queueLock);
        q.msg = MSG{nullptr, message, wParam, lParam, GetTickCount(), s.pointer};
        s.queue.push_back(q);
        return TRUE;
    }
    if (!Post(window, message, wParam, lParam)) {
        SetLastError(ErrorInvalidWindowHandle);
        return FALSE;
    }
    return TRUE;
}

// The quit message takes its place in the queue: messages posted before it come out first.
void WINAPI PostQuitMessage(int exitCode) { PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = Find(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close.
        if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessageA(TopLevel(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_PAINT: w->needsPaint = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return SetWindowTextA(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            if (w->classCursor) SetCursor(w->classCursor);
        } else {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
        return TRUE;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(lParam);
        HICON previous;
        if (wParam == ICON_BIG) {
            previous = w->bigIcon;
            w->bigIcon = icon;
        } else {
            previous = w->smallIcon;
            w->smallIcon = icon;
        }
        IconObject* shown = Lookup<IconObject>(w->bigIcon, Kind::Icon);
        if (!shown || !shown->surface) shown = Lookup<IconObject>(w->smallIcon, Kind::Icon);
        if (w->sdl && shown && shown->surface) SDL_SetWindowIcon(w->sdl, shown->surface);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    default: return 0;
    }
}
