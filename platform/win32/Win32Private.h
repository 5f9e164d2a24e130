// Shared state of the Windows-call layer's own files: the handle table, the last-error code,
// the window objects and their message queue, and the helpers that the window, message,
// keyboard and icon files share. Private to platform/win32: its own files, and the tests that
// examine their parts.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Windows.h"

namespace win32 {

// Error codes that GetLastError reports.
enum : DWORD {
    ErrorSuccess = 0,
    ErrorFileNotFound = 2,
    ErrorPathNotFound = 3,
    ErrorAccessDenied = 5,
    ErrorInvalidHandle = 6,
    ErrorNotEnoughMemory = 8,
    ErrorNoMoreFiles = 18,
    ErrorFileExists = 80,
    ErrorInvalidParameter = 87,
    ErrorInsufficientBuffer = 122,
    ErrorAlreadyExists = 183,
    ErrorFilenameTooLong = 206,
    ErrorClassAlreadyExists = 1410,
    ErrorClassDoesNotExist = 1411,
    ErrorInvalidWindowHandle = 1400,
    ErrorModNotFound = 126,
    ErrorProcNotFound = 127,
};

void SetLastError(DWORD code);
// The Windows error code for an errno value.
DWORD ErrorFromErrno(int error);

enum class Kind { Window, Icon, Cursor, File, Find, Module, Timer };

// Every object behind a handle. The table owns the objects; RemoveHandle hands one back for
// the caller to delete.
struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() {}
    Kind kind;
};

// Handle values are multiples of 4 from 0x10000 up, below 2^32, never reused.
uintptr_t AddHandle(Object* object);
Object* LookupHandle(uintptr_t handle, Kind kind);
Object* RemoveHandle(uintptr_t handle, Kind kind);

template <typename T>
T* Lookup(const void* handle, Kind kind) {
    return static_cast<T*>(LookupHandle(reinterpret_cast<uintptr_t>(handle), kind));
}

// Converts into a POSIX path in a std::string; false when the text is null or too long.
bool PosixPath(const char* path, std::string& out);

// Brings up SDL's video subsystem on first use; false when there is no display.
bool EnsureVideo();

// 8-bit window text (code page 936) as UTF-8 for SDL. ASCII passes unchanged.
std::string TextToUtf8(const char* text);

struct IconObject : Object {
    IconObject() : Object(Kind::Icon), surface(nullptr), stock(false) {}
    ~IconObject() override {
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;  // RGBA pixels of the largest image; null for the stock icon
    bool stock;            // IDI_APPLICATION: DestroyIcon leaves it alone
};

// Decodes an icon file (.ico with 32-bit BMP DIB or PNG entries) into a new icon object;
// null for anything that is not a well-formed icon file.
IconObject* DecodeIcon(const unsigned char* data, size_t size);

// The keyboard translation of an SDL key: virtual-key code, set-1 scan code, extended flag.
struct KeyInfo {
    BYTE vk;
    BYTE scan;
    bool extended;
};
KeyInfo KeyFromScancode(SDL_Scancode scancode);
// Records a key or button message taken out of the queue in the thread's keyboard state.
void TrackKeyMessage(const MSG& msg);
// Sets the lock-key toggles from the state SDL reports.
void SyncLockKeys(SDL_Keymod mods);

// Window classes, windows and the message queue, shared by the window and message files.

struct ClassInfo {
    WNDCLASSA wc;
    std::string name;
    ATOM atom;
};

struct WindowObject : Object {
    WindowObject() : Object(Kind::Window) {}
    HWND self = nullptr;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    SDL_Window* sdl = nullptr;
    std::string title;
    // Client origin (screen pixels; for a child, relative to the parent's client area) and
    // client size, as last reported to the window.
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool sizeReported = false;
    bool visible = false;
    bool needsPaint = false;
    bool minimized = false;
    bool destroying = false;
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // While the window covers the display (Win32_CoverDisplay), SetWindowPos and SetWindowLongA
    // only record what they are asked for: the outer rectangle (first the one the window had),
    // GetWindowRect reports it, and giving the window back puts the SDL window there. The SDL
    // border to give back: the recorded style's, once a style was set while covering.
    bool covering = false;
    RECT recordedRect = {0, 0, 0, 0};
    bool borderedBefore = true;
    bool styleWhileCovering = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::thread::id owner;
};

struct QueuedMessage {
    std::thread::id thread;
    MSG msg;
};

// Everything here but the queue belongs to the thread that makes the windows, as the window
// calls do (Windows.h). The queue is what PostMessageA and PostQuitMessage reach from any thread:
// queueLock guards it, the thread each window's messages go to, and the pointer position
// stamped on every message.
struct WindowState {
    std::mutex queueLock;
    std::deque<QueuedMessage> queue;
    std::map<HWND, std::thread::id> messageThreads;  // an entry from creation to destruction
    POINT pointer = {0, 0};                          // screen position of the last pointer event, for MSG::pt

    std::map<std::string, ClassInfo> classes;  // by lower-case name
    ATOM nextAtom = 0xC000;
    std::map<uintptr_t, WindowObject*> windows;
    std::map<Uint32, HWND> bySdlId;
    HWND activeWindow = nullptr;
    HWND focusWindow = nullptr;
    HWND captureWindow = nullptr;
    Uint32 buttons = 0;  // MK_ bits of the mouse buttons held, from SDL's events
    // SDL windows of destroyed windows on which an OpenGL context was still current: hidden,
    // and kept until the end of the process so that the context stays usable for releasing
    // what the graphics layer made on it.
    std::vector<SDL_Window*> retired;
    bool videoTried = false;
    bool videoReady = false;
    std::thread::id videoThread;
};

// The one window state of the process. Never destroyed, so windows may still be destroyed by
// static destructors at exit.
WindowState& TheWindowState();

// The window object behind a handle, null for any other handle.
WindowObject* Find(HWND window);
// The top-level window of a window (the window itself when it is one).
HWND TopLevel(HWND window);
// True when window is ancestor or one of its descendants.
bool IsChildOf(HWND window, HWND ancestor);
// The window made for an SDL window id, null for none.
WindowObject* FromSdlId(Uint32 id);

// Puts a message at the end of the queue of the thread that made the window; false when the
// handle is no window. Safe from any thread.
bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers at once (calls made by the program) or through the queue (SDL's events).
void Deliver(bool post, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A client size as the window reports it: window pixels mapped back through the client
// mapping (the back-buffer size while a scaled picture fills the window).
void LogicalSize(const WindowObject* w, int pixelWidth, int pixelHeight, int& width, int& height);
// Records a client size and sends WM_SIZE when it differs from the one last reported.
void ReportSize(bool post, WindowObject* w, int width, int height, WPARAM kind);
// Reports the SDL window's size, mapped, unless the window is minimised.
void ReportSdlSize(bool post, WindowObject* w);
// Activation within the program, with the focus changes it brings.
void Activate(bool post, WindowObject* w);
void Deactivate(bool post, WindowObject* w);
// Minimising reports a 0 x 0 client area and deactivates the window, minimised flag set.
void Minimize(bool post, WindowObject* w);
void Restore(bool post, WindowObject* w);
// Window pixels to client pixels through the client mapping.
POINT MapToClient(const WindowObject* w, int x, int y);

}  // namespace win32
