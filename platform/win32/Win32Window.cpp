// Window classes and windows over SDL2.
//
// Each visible top-level window with a client area is an SDL window made for OpenGL; its SDL
// size is the client size, and the outer rectangle adds the frame and caption sizes of
// GetSystemMetrics. Child windows and windows without a client area (the hidden sound window)
// have no SDL window and only keep their rectangle.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Links.h"
#include "platform/win32/Win32Private.h"

using namespace win32;

namespace {

// Connection attempts to a busy X display at start-up.
const int VideoAttempts = 5;

// Frame sizes as a classic Windows XP theme reports them.
const int FixedFrame = 3;
const int SizingFrame = 4;
const int CaptionHeight = 19;

std::string Lower(const char* text) {
    std::string result = text ? text : "";
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return result;
}

void FrameOf(DWORD style, int& frameX, int& frameY, int& caption) {
    if (style & WS_THICKFRAME)
        frameX = frameY = SizingFrame;
    else if (style & (WS_DLGFRAME | WS_CAPTION))
        frameX = frameY = FixedFrame;
    else if (style & WS_BORDER)
        frameX = frameY = 1;
    else
        frameX = frameY = 0;
    caption = (style & WS_CAPTION) == WS_CAPTION ? CaptionHeight : 0;
}

}  // namespace

namespace win32 {

WindowState& TheWindowState() {
    // Never destroyed, so windows may still be destroyed by static destructors at exit.
    static WindowState* state = new WindowState;
    return *state;
}

WindowObject* Find(HWND window) { return Lookup<WindowObject>(window, Kind::Window); }

HWND TopLevel(HWND window) {
    WindowObject* w = Find(window);
    while (w && (w->style & WS_CHILD) && w->parent) {
        WindowObject* parent = Find(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w ? w->self : nullptr;
}

bool IsChildOf(HWND window, HWND ancestor) {
    for (WindowObject* w = Find(window); w; w = Find(w->parent))
        if (w->self == ancestor) return true;
    return false;
}

// A client size as the window reports it: window pixels mapped back through the client
// mapping (the back-buffer size while a scaled picture fills the window).
void LogicalSize(const WindowObject* w, int pixelWidth, int pixelHeight, int& width, int& height) {
    width = static_cast<int>(std::lround((pixelWidth - 2.0f * w->offsetX) / w->scale));
    height = static_cast<int>(std::lround((pixelHeight - 2.0f * w->offsetY) / w->scale));
    width = std::max(width, 0);
    height = std::max(height, 0);
}

void ReportSize(bool post, WindowObject* w, int width, int height, WPARAM kind) {
    if (w->sizeReported && w->clientWidth == width && w->clientHeight == height) return;
    w->clientWidth = width;
    w->clientHeight = height;
    w->sizeReported = true;
    Deliver(post, w->self, WM_SIZE, kind, MAKELPARAM(width, height));
}

void ReportSdlSize(bool post, WindowObject* w) {
    if (!w->sdl || w->minimized) return;
    int pw = 0, ph = 0;
    SDL_GetWindowSize(w->sdl, &pw, &ph);
    int width, height;
    LogicalSize(w, pw, ph, width, height);
    ReportSize(post, w, width, height, SIZE_RESTORED);
}

void Activate(bool post, WindowObject* w) {
    WindowState& s = TheWindowState();
    if (s.activeWindow == w->self) return;
    HWND previous = s.activeWindow;
    s.activeWindow = w->self;
    if (WindowObject* old = Find(previous)) {
        Deliver(post, old->self, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0),
                reinterpret_cast<LPARAM>(w->self));
        if (s.focusWindow && IsChildOf(s.focusWindow, old->self)) {
            Deliver(post, s.focusWindow, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w->self), 0);
            s.focusWindow = nullptr;
        }
    }
    Deliver(post, w->self, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized ? 1 : 0),
            reinterpret_cast<LPARAM>(previous));
    if (!s.focusWindow) {
        s.focusWindow = w->self;
        Deliver(post, w->self, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
}

void Deactivate(bool post, WindowObject* w) {
    WindowState& s = TheWindowState();
    if (s.activeWindow != w->self) return;
    s.activeWindow = nullptr;
    Deliver(post, w->self, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, w->minimized ? 1 : 0), 0);
    if (s.focusWindow && IsChildOf(s.focusWindow, w->self)) {
        HWND focus = s.focusWindow;
        s.focusWindow = nullptr;
        Deliver(post, focus, WM_KILLFOCUS, 0, 0);
    }
}

// Minimising reports a 0 x 0 client area and deactivates the window, minimised flag set.
void Minimize(bool post, WindowObject* w) {
    if (w->minimized) return;
    w->minimized = true;
    ReportSize(post, w, 0, 0, SIZE_MINIMIZED);
    if (TheWindowState().activeWindow == w->self) {
        TheWindowState().activeWindow = nullptr;
        Deliver(post, w->self, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    }
}

void Restore(bool post, WindowObject* w) {
    if (!w->minimized) {
        ReportSdlSize(post, w);
        return;
    }
    w->minimized = false;
    ReportSdlSize(post, w);
    w->needsPaint = true;
    Activate(post, w);
}

WindowObject* FromSdlId(Uint32 id) {
    auto it = TheWindowState().bySdlId.find(id);
    return it == TheWindowState().bySdlId.end() ? nullptr : Find(it->second);
}

// Window pixels to client pixels through the client mapping.
POINT MapToClient(const WindowObject* w, int x, int y) {
    POINT p;
    p.x = static_cast<LONG>(std::floor((x - w->offsetX) / w->scale));
    p.y = static_cast<LONG>(std::floor((y - w->offsetY) / w->scale));
    return p;
}

bool EnsureVideo() {
    WindowState& s = TheWindowState();
    if (s.videoTried) return s.videoReady;
    s.videoTried = true;
    // The program closes its windows itself; SDL must not turn the last close into a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Every poll reads the display connection anew, also after a wait for events
    // (MsgWaitForMultipleObjects) has left events in SDL's queue.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    // With an X display named and no driver asked for by name, only the X11 driver is tried:
    // falling back to another driver (Wayland, which then complains about XDG_RUNTIME_DIR) hid
    // why the display could not be opened behind that driver's error.
    const char* display = std::getenv("DISPLAY");
    const bool x11 = !std::getenv("SDL_VIDEODRIVER") && display && display[0];
    if (x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // An X server at its limit of clients ("Maximum number of clients reached") refuses new
    // connections until another client leaves: a busy virtual display is tried a few times,
    // over about three seconds, before the start-up fails.
    Uint32 pause = 100;
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt, pause *= 2) {
        if (!x11 || attempt == VideoAttempts) {
            std::fprintf(stderr, "Cannot open the display: %s\n", SDL_GetError());
            return false;
        }
        SDL_Delay(pause);
    }
    // Without a display SDL falls back to drawing nowhere; a window nobody can see is a failure
    // to open one, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !std::getenv("SDL_VIDEODRIVER") &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "Cannot open the display: there is none (only SDL's %s video driver)\n", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.videoReady = true;
    s.videoThread = std::this_thread::get_id();
    SyncLockKeys(SDL_GetModState());
    return true;
}

std::string TextToUtf8(const char* text) {
    if (!text) return std::string();
    size_t length = std::strlen(text);
    bool ascii = true;
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) ascii = false;
    if (ascii) return std::string(text, length);
    char* converted = SDL_iconv_string("UTF-8", "CP936", text, length + 1);
    if (converted) {
        std::string result = converted;
        SDL_free(converted);
        return result;
    }
    std::string result(text, length);
    for (char& c : result)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return result;
}

}  // namespace win32

// ---------------------------------------------------------------------------------------------
// Links for the other platform services

SDL_Window* Win32_SdlWindow(HWND window) {
    WindowObject* w = Find(window);
    if (w && !w->sdl && (w->style & WS_CHILD)) w = Find(TopLevel(window));
    return w ? w->sdl : nullptr;
}

void Win32_SetClientMapping(HWND window, float scale, float offsetX, float offsetY) {
    WindowObject* w = Find(window);
    if (!w) return;
    w->scale = (scale > 0.0f && std::isfinite(scale)) ? scale : 1.0f;
    w->offsetX = std::isfinite(offsetX) ? offsetX : 0.0f;
    w->offsetY = std::isfinite(offsetY) ? offsetY : 0.0f;
    ReportSdlSize(true, w);
}

// Fullscreen is a borderless window over the whole display, whose picture the device scales:
// the display mode itself never changes, and this works with or without a window manager.
void Win32_CoverDisplay(HWND window, bool cover) {
    WindowObject* w = Find(window);
    if (w && !w->sdl && (w->style & WS_CHILD)) w = Find(TopLevel(window));
    if (!w || !w->sdl) return;
    if (!cover) {
        if (!w->covering) return;
        w->covering = false;
        // Window pixels are client pixels again; the device sets a new mapping when it scales.
        w->scale = 1.0f;
        w->offsetX = w->offsetY = 0.0f;
        if (w->destroying) return;  // a window on its way out is not put back anywhere
        bool bordered = w->styleWhileCovering ? (w->style & WS_CAPTION) != 0 : w->borderedBefore;
        SDL_SetWindowBordered(w->sdl, bordered ? SDL_TRUE : SDL_FALSE);
        RECT r = w->recordedRect;
        SetWindowPos(w->self, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        return;
    }
    if (!w->covering) {
        GetWindowRect(w->self, &w->recordedRect);
        w->borderedBefore = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_BORDERLESS) == 0;
        w->styleWhileCovering = false;
        w->covering = true;
        w->scale = 1.0f;
        w->offsetX = w->offsetY = 0.0f;
    }
    int display = SDL_GetWindowDisplayIndex(w->sdl);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    SDL_GetWindowSize(w->sdl, &width, &height);
    if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_BORDERLESS) && x == bounds.x && y == bounds.y && width == bounds.w &&
        height == bounds.h)
        return;
    SDL_SetWindowBordered(w->sdl, SDL_FALSE);
    SDL_SetWindowPosition(w->sdl, bounds.x, bounds.y);
    SDL_SetWindowSize(w->sdl, bounds.w, bounds.h);
    SDL_RaiseWindow(w->sdl);
}

// ---------------------------------------------------------------------------------------------
// Classes

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || IS_INTRESOURCE(wndClass->lpszClassName) || !wndClass->lpfnWndProc) {
        SetLastError(ErrorInvalidParameter);
        return 0;
    }
    WindowState& s = TheWindowState();
    std::string key = Lower(wndClass->lpszClassName);
    if (s.classes.count(key)) {
        SetLastError(ErrorClassAlreadyExists);
        return 0;
    }
    ClassInfo info;
    info.wc = *wndClass;
    info.name = wndClass->lpszClassName;
    info.wc.lpszClassName = nullptr;
    info.wc.lpszMenuName = nullptr;
    info.atom = s.nextAtom++;
    s.classes[key] = info;
    return info.atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    (void)instance;
    WindowState& s = TheWindowState();
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        bool match = IS_INTRESOURCE(className)
                         ? it->second.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))
                         : it->first == Lower(className);
        if (match) {
            s.classes.erase(it);
            return TRUE;
        }
    }
    SetLastError(ErrorClassDoesNotExist);
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Windows

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowState& s = TheWindowState();
    auto it = s.classes.end();
    if (IS_INTRESOURCE(className)) {
        for (auto c = s.classes.begin(); c != s.classes.end(); ++c)
            if (c->second.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))) it = c;
    } else if (className) {
        it = s.classes.find(Lower(className));
    }
    if (it == s.classes.end()) {
        SetLastError(ErrorClassDoesNotExist);
        return nullptr;
    }
    ClassInfo info = it->second;
    bool child = (style & WS_CHILD) != 0;
    if (child && !Find(parent)) {
        SetLastError(ErrorInvalidWindowHandle);
        return nullptr;
    }
    if (parent && !Find(parent)) parent = nullptr;

    WindowObject* w = new WindowObject;
    w->proc = info.wc.lpfnWndProc;
    w->classStyle = info.wc.style;
    w->classCursor = info.wc.hCursor;
    w->style = style;
    w->exStyle = exStyle;
    w->parent = parent;
    w->title = windowName ? windowName : "";
    w->visible = (style & WS_VISIBLE) != 0;
    w->owner = std::this_thread::get_id();
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    int clientWidth = width, clientHeight = height;
    if (child) {
        w->clientX = x;
        w->clientY = y;
    } else {
        int frameX, frameY, caption;
        FrameOf(style, frameX, frameY, caption);
        clientWidth = std::max(width - 2 * frameX, 0);
        clientHeight = std::max(height - 2 * frameY - caption, 0);
        w->clientX = x + frameX;
        w->clientY = y + frameY + caption;
        if (clientWidth > 0 && clientHeight > 0) {
            if (!EnsureVideo()) {
                delete w;
                SetLastError(ErrorInvalidParameter);
                return nullptr;
            }
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            // A device may draw straight into the window's framebuffer, depth test included.
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            Uint32 flags = SDL_WINDOW_OPENGL | (w->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
            if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
            w->sdl = SDL_CreateWindow(TextToUtf8(windowName).c_str(), w->clientX, w->clientY, clientWidth, clientHeight,
                                      flags);
            if (!w->sdl) {
                std::fprintf(stderr, "Cannot create the window: %s\n", SDL_GetError());
                delete w;
                SetLastError(ErrorInvalidParameter);
                return nullptr;
            }
        }
    }
    uintptr_t handle = AddHandle(w);
    if (!handle) {
        if (w->sdl) SDL_DestroyWindow(w->sdl);
        delete w;
        return nullptr;
    }
    HWND self = reinterpret_cast<HWND>(handle);
    w->self = self;
    s.windows[handle] = w;
    if (w->sdl) s.bySdlId[SDL_GetWindowID(w->sdl)] = self;
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        s.messageThreads[self] = w->owner;
    }

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (!SendMessageA(self, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(self);
        return nullptr;
    }
    if (!IsWindow(self)) return nullptr;
    if (w->visible && !child) Activate(false, w);
    if (!IsWindow(self)) return nullptr;
    ReportSize(false, w, clientWidth, clientHeight, SIZE_RESTORED);
    if (!IsWindow(self)) return nullptr;
    SendMessageA(self, WM_MOVE, 0, MAKELPARAM(w->clientX, w->clientY));
    if (!IsWindow(self)) return nullptr;
    w->needsPaint = w->visible;
    return self;
}

BOOL WINAPI DestroyWindow(HWND window) {
    WindowObject* w = Find(window);
    if (!w) {
        SetLastError(ErrorInvalidWindowHandle);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    WindowState& s = TheWindowState();
    std::vector<HWND> children;
    for (auto& entry : s.windows)
        if (entry.second->parent == window) children.push_back(entry.second->self);
    for (HWND c : children) DestroyWindow(c);
    if (s.activeWindow == window) Deactivate(false, w);
    if (s.focusWindow == window) s.focusWindow = nullptr;
    if (s.captureWindow == window) ReleaseCapture();
    SendMessageA(window, WM_DESTROY, 0, 0);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> guard(s.queueLock);
        s.messageThreads.erase(window);
        s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                     [&](const QueuedMessage& q) { return q.msg.hwnd == window; }),
                      s.queue.end());
    }
    s.windows.erase(reinterpret_cast<uintptr_t>(window));
    if (w->sdl) s.bySdlId.erase(SDL_GetWindowID(w->sdl));
    if (s.activeWindow == window) s.activeWindow = nullptr;
    if (s.focusWindow == window) s.focusWindow = nullptr;
    RemoveHandle(reinterpret_cast<uintptr_t>(window), Kind::Window);
    if (w->sdl) {
        if (SDL_GL_GetCurrentWindow() == w->sdl) {
            SDL_HideWindow(w->sdl);
            s.retired.push_back(w->sdl);
        } else {
            SDL_DestroyWindow(w->sdl);
        }
    }
    delete w;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    WindowObject* w = Find(window);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    bool child = (w->style & WS_CHILD) != 0;
    switch (command) {
    case SW_HIDE:
        if (!w->visible) break;
        w->visible = false;
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (w->sdl) SDL_HideWindow(w->sdl);
        Deactivate(false, w);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (w->sdl) SDL_MinimizeWindow(w->sdl);
        Minimize(false, w);
        break;
    default:
        if (!w->visible) {
            w->visible = true;
            w->style |= WS_VISIBLE;
            w->needsPaint = true;
            if (w->sdl) SDL_ShowWindow(w->sdl);
        }
        if (w->minimized) {
            if (w->sdl) SDL_RestoreWindow(w->sdl);
            Restore(false, w);
        } else if (!child) {
            Activate(false, w);
        }
        break;
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND window) {
    WindowObject* w = Find(window);
    if (!w) return FALSE;
    if (w->needsPaint && w->visible) SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// Geometry, text, focus, capture

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    WindowObject* w = Find(window);
    if (!w || !rect) return FALSE;
    rect->left = rect->top = 0;
    rect->right = w->minimized ? 0 : w->clientWidth;
    rect->bottom = w->minimized ? 0 : w->clientHeight;
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    WindowObject* w = Find(window);
    if (!w || !rect) return FALSE;
    if (w->covering) {
        *rect = w->recordedRect;
        return TRUE;
    }
    int frameX, frameY, caption;
    FrameOf(w->style, frameX, frameY, caption);
    int x = w->clientX, y = w->clientY;
    if (w->style & WS_CHILD) {
        POINT origin = {0, 0};
        ClientToScreen(w->parent, &origin);
        x += origin.x;
        y += origin.y;
    }
    rect->left = x - frameX;
    rect->top = y - frameY - caption;
    rect->right = x + w->clientWidth + frameX;
    rect->bottom = y + w->clientHeight + frameY;
    return TRUE;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    WindowObject* w = Find(window);
    if (!w) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
    SetLastError(ErrorInvalidParameter);
    return 0;
}

// Styles are recorded; unless the window covers the display, a change of the caption also
// changes SDL's border.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    WindowObject* w = Find(window);
    if (!w) return 0;
    LONG previous;
    if (index == GWL_STYLE) {
        previous = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        if (w->covering)
            w->styleWhileCovering = true;
        else if (w->sdl)
            SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    } else if (index == GWL_EXSTYLE) {
        previous = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
    } else {
        SetLastError(ErrorInvalidParameter);
        return 0;
    }
    return previous;
}

// x, y, cx, cy are the outer rectangle. While the window covers the display only the values
// are recorded: the window layer gives the window that rectangle back when it stops covering.
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowObject* w = Find(window);
    if (!w) return FALSE;
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    if (w->covering) {
        RECT current = w->recordedRect;
        if (!(flags & SWP_NOMOVE)) {
            current.right += x - current.left;
            current.bottom += y - current.top;
            current.left = x;
            current.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            current.right = current.left + cx;
            current.bottom = current.top + cy;
        }
        w->recordedRect = current;
        return TRUE;
    }
    int frameX, frameY, caption;
    FrameOf(w->style, frameX, frameY, caption);
    if (w->style & WS_CHILD) frameX = frameY = caption = 0;
    if (!(flags & SWP_NOMOVE)) {
        w->clientX = x + frameX;
        w->clientY = y + frameY + caption;
        if (w->sdl) SDL_SetWindowPosition(w->sdl, w->clientX, w->clientY);
    }
    if (!(flags & SWP_NOSIZE) && !w->minimized) {
        int width = std::max(cx - 2 * frameX, 0);
        int height = std::max(cy - 2 * frameY - caption, 0);
        if (w->sdl && width > 0 && height > 0) {
            SDL_SetWindowSize(w->sdl, width, height);
            LogicalSize(w, width, height, width, height);
        }
        ReportSize(false, w, width, height, SIZE_RESTORED);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    if (!(flags & SWP_NOMOVE) && IsWindow(window)) SendMessageA(window, WM_MOVE, 0, MAKELPARAM(w->clientX, w->clientY));
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    WindowObject* w = Find(window);
    if (!w) return FALSE;
    w->title = text ? text : "";
    if (w->sdl) SDL_SetWindowTitle(w->sdl, TextToUtf8(w->title.c_str()).c_str());
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    WindowObject* w = Find(window);
    if (!text || maxCount <= 0) return 0;
    text[0] = 0;
    if (!w) return 0;
    size_t n = std::min(w->title.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, w->title.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

// Focusing a window activates its top-level window within the program first. The X keyboard
// focus is left alone: as on Windows, a program does not take the keyboard from another one;
// the window manager (or, without one, the pointer) decides which window gets the keys.
HWND WINAPI SetFocus(HWND window) {
    WindowState& s = TheWindowState();
    HWND previous = s.focusWindow;
    if (!window) {
        s.focusWindow = nullptr;
        if (previous) SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    WindowObject* w = Find(window);
    if (!w) return nullptr;
    if (WindowObject* top = Find(TopLevel(window)))
        if (s.activeWindow != top->self) Activate(false, top);
    if (s.focusWindow != window) {
        HWND old = s.focusWindow;
        s.focusWindow = window;
        if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return previous;
}

HWND WINAPI GetFocus() { return TheWindowState().focusWindow; }

HWND WINAPI SetCapture(HWND window) {
    WindowState& s = TheWindowState();
    HWND previous = s.captureWindow;
    if (!Find(window)) return previous;
    s.captureWindow = window;
    if (s.videoReady) SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL WINAPI ReleaseCapture() {
    WindowState& s = TheWindowState();
    s.captureWindow = nullptr;
    if (s.videoReady) SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND WINAPI GetCapture() { return TheWindowState().captureWindow; }

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    point->x = point->y = 0;
    if (!TheWindowState().videoReady) return FALSE;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    WindowObject* w = Find(window);
    if (!w || !point) return FALSE;
    POINT origin = {0, 0};
    if (w->style & WS_CHILD) {
        ScreenToClient(w->parent, point);
        point->x -= w->clientX;
        point->y -= w->clientY;
        return TRUE;
    }
    origin.x = w->clientX;
    origin.y = w->clientY;
    POINT mapped = MapToClient(w, point->x - origin.x, point->y - origin.y);
    *point = mapped;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    WindowObject* w = Find(window);
    if (!w || !point) return FALSE;
    if (w->style & WS_CHILD) {
        point->x += w->clientX;
        point->y += w->clientY;
        return ClientToScreen(w->parent, point);
    }
    point->x = static_cast<LONG>(point->x * w->scale + w->offsetX) + w->clientX;
    point->y = static_cast<LONG>(point->y * w->scale + w->offsetY) + w->clientY;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Metrics, stock objects, message box

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION: return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return FixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return SizingFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

HGDIOBJ WINAPI GetStockObject(int object) {
    if (object < WHITE_BRUSH || object > NULL_BRUSH) return nullptr;
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x100 + object));
}

namespace {

// The process that shows a message box while the box is up, 0 otherwise.
std::atomic<pid_t> boxOwner{0};

// SDL shows an X11 message box from a child process it forks. That child would inherit the
// program's signal handling (a termination signal only queues a quit it never reads) and
// outlive the program when the program is killed. In it, the termination signals are made to
// end the process, and the program's death ends it too.
void PrepareBoxChild() {
    pid_t owner = boxOwner.load();
    if (owner == 0) return;
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner) _exit(1);  // the program died before the line above
}

}  // namespace

// The box is shown only on a display the program has opened; without one (no display, or one
// that refused the program) the text goes to standard error. While the box is up a termination
// signal ends the program at once (there is no message loop to turn it into a close), and the
// process showing the box ends with it.
int WINAPI MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type) {
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    std::string title = TextToUtf8(caption ? caption : "Error");
    std::string message = TextToUtf8(text ? text : "");
    WindowState& s = TheWindowState();
    if (!s.videoReady) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        return 0;
    }
    static const int registered = pthread_atfork(nullptr, nullptr, PrepareBoxChild);
    (void)registered;
    struct sigaction ending = {}, oldTerm, oldInt, oldHup;
    ending.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &ending, &oldTerm);
    sigaction(SIGINT, &ending, &oldInt);
    sigaction(SIGHUP, &ending, &oldHup);
    boxOwner = getpid();
    int shown = SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), Win32_SdlWindow(window));
    boxOwner = 0;
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    if (shown != 0) {
        // The display would not show it: the text still reaches whoever started the program.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        return 0;
    }
    return IDOK;
}

#ifdef VORELIN_SANITIZE
namespace {

// Sanitizer builds: the OpenGL drivers (Mesa's "*_dri.so") stay loaded to the end of the
// process. Closing the display unloads them, and LeakSanitizer, which reports at exit, then
// cannot name the library the blocks they keep come from, so its suppression by name fails.
void KeepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace
#endif

void Win32_Exit() {
    WindowState& s = TheWindowState();
#ifdef VORELIN_SANITIZE
    KeepGlDriversLoaded();
#endif
    if (s.videoReady) {
        s.videoReady = false;
        for (SDL_Window* sdl : s.retired) SDL_DestroyWindow(sdl);
        s.retired.clear();
        SDL_Quit();
    }
}
