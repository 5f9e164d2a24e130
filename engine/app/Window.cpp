/*
 * Registers the window class, creates the windows and turns their messages into App state,
 * callbacks and Input events. App::Start dispatches a message, EngineWindowProc looks up the App
 * in windowRegistry, and key and mouse messages go on through Post or PostKey to Input::PostEvent.
 * Windows without a registry entry, such as the sound window, get default processing only. The
 * App's title and icon operations are here too; they store their result in the App and pass it to
 * the window if it exists.
 */
#include "engine/app/Window.h"

#include <cstring>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/app/Input.h"
#include "engine/app/WindowRegistry.h"
#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"

bool RegisterEngineClass() {
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    // CS_DBLCLKS is what makes Windows send the double-click messages handled below; without it
    // the second press would arrive as an ordinary button-down. The two redraw styles repaint the
    // whole client area after a size change.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = EngineWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = moduleInstance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = ENGINE_WINDOW_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND CreateAppWindow(App* app) {
    if (app->parentWindow) {
        RECT client;
        if (!GetClientRect(app->parentWindow, &client)) return nullptr;
        // The parent's client area overrides whatever size the App was given, so width and height
        // match the child window from the start.
        app->width = client.right - client.left;
        app->height = client.bottom - client.top;
        return CreateWindowExA(0, ENGINE_WINDOW_CLASS, app->title, WS_CHILD | WS_VISIBLE, 0, 0, app->width, app->height,
                               app->parentWindow, nullptr, moduleInstance, nullptr);
    }
    int frameX, frameY;
    if (app->resizable) {
        frameX = GetSystemMetrics(SM_CXFRAME);
        frameY = GetSystemMetrics(SM_CYFRAME);
    } else {
        frameX = GetSystemMetrics(SM_CXDLGFRAME);
        frameY = GetSystemMetrics(SM_CYDLGFRAME);
    }
    // Grows the wanted client size by the borders and caption. With 640 x 480, borders of 3 and a
    // caption of 19, the outer size is 646 x 505; on a 1024 x 768 screen that puts the window at
    // 189, 131.
    int outerWidth = app->width + 2 * frameX;
    int outerHeight = app->height + 2 * frameY + GetSystemMetrics(SM_CYCAPTION);
    // Integer division truncates toward zero: a window larger than the screen starts left of
    // or above it.
    int x = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (app->resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    return CreateWindowExA(0, ENGINE_WINDOW_CLASS, app->title, style, x, y, outerWidth, outerHeight, nullptr, nullptr,
                           moduleInstance, nullptr);
}

HWND CreateSoundWindow() {
    return CreateWindowExA(0, ENGINE_WINDOW_CLASS, "For Bass", 0, 0, 0, 0, 0, nullptr, nullptr, moduleInstance,
                           nullptr);
}

namespace {

void Post(App* app, int32_t kind, int32_t key, int32_t scan, int32_t flags, LPARAM lParam) {
    // Input is null while Initiate is still building the objects and again in Shutdown, which
    // deletes it before destroying the window, yet the registry entry exists at both times.
    if (!app->input) return;
    // These macros sign-extend, which matters while the mouse is captured: a low word of 0xFFFB
    // means x = -5, a point left of the client area.
    int32_t x = GET_X_LPARAM(lParam);
    int32_t y = GET_Y_LPARAM(lParam);
    app->input->PostEvent(kind, key, scan, flags, x, y);
}

void PostKey(App* app, int32_t kind, WPARAM wParam, LPARAM lParam, int32_t flags) {
    if (!app->input) return;
    int32_t scan = static_cast<int32_t>((lParam >> 16) & 0xFF);
    app->input->PostEvent(kind, static_cast<int32_t>(wParam), scan, flags, 0, 0);
}

// WM_SETCURSOR is not passed on to default processing, which would otherwise choose the sizing
// arrows, so they are picked here from the hit-test code.
LPCSTR CursorFor(WORD hitTest) {
    switch (hitTest) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

}  // namespace

LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    App* app = windowRegistry.Find(window);
    if (!app) return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    // The quit message ends the loop in App::Start. Destroying the sound window does not get here,
    // because it has no registry entry.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        // Minimising reports a size of 0 x 0, which is stored as it is; the check for positive
        // sizes below keeps it from reaching Graphics::Resize.
        app->width = LOWORD(lParam);
        app->height = HIWORD(lParam);
        // A child window's back buffer follows its client area.
        if (app->parentWindow && app->graphics && app->width > 0 && app->height > 0 &&
            (app->width != app->graphics->width || app->height != app->graphics->height))
            app->graphics->Resize(app->width, app->height);
        return 0;
    case WM_ACTIVATE: {
        // A nonzero high word means the window is minimised, which counts as inactive even if it
        // is being activated. The callbacks run only when the state changes.
        bool now = LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0;
        if (now != app->active) {
            app->active = now;
            if (now && app->focusGainedCallback) app->focusGainedCallback();
            if (!now && app->focusLostCallback) app->focusLostCallback();
        }
        return 0;
    }
    case WM_PAINT:
        // Rendering can therefore also happen outside App::Frame. The default processing
        // afterwards validates the update region; without that Windows would keep sending
        // WM_PAINT.
        if (app->renderCallback) app->renderCallback();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_SETCURSOR:
        if (app->active && LOWORD(lParam) == HTCLIENT && app->hideCursor)
            SetCursor(nullptr);
        else
            SetCursor(LoadCursorA(nullptr, CursorFor(LOWORD(lParam))));
        return 0;
    // A click does not by itself give a child window the keyboard focus, so it is taken here;
    // otherwise key messages would go elsewhere.
    case WM_MOUSEACTIVATE: SetFocus(app->window); return MA_ACTIVATE;
    // Bit 30 of lParam is set when the key was already down, which marks an auto-repeat.
    case WM_KEYDOWN: PostKey(app, KeyDown, wParam, lParam, (lParam & (1L << 30)) ? InputRepeat : 0); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: PostKey(app, KeyUp, wParam, lParam, 0); return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 goes on to default processing, which turns it into the close command.
        if (wParam == VK_F4) return DefWindowProcA(window, message, wParam, lParam);
        PostKey(app, KeyDown, wParam, lParam, (lParam & (1L << 30)) ? InputRepeat : 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
        // still compares equal to SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            // An exitCallback that returns false cancels the close. Otherwise default processing
            // sends WM_CLOSE, which destroys the window and leads to WM_DESTROY above.
            if (app->exitCallback && !app->exitCallback()) return 0;
            // Cleared first, so the deactivation while the window closes calls no
            // focusLostCallback.
            app->active = false;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE: Post(app, MouseMove, 0, 0, 0, lParam); return 0;
    case WM_LBUTTONDOWN: Post(app, ButtonDown, VK_LBUTTON, 0, 0, lParam); return 0;
    case WM_LBUTTONUP: Post(app, ButtonUp, VK_LBUTTON, 0, 0, lParam); return 0;
    // A double-click message replaces the second button-down, so it is posted as a press.
    // InputRepeat only marks the event; PostEvent still sets the press bit for buttons.
    case WM_LBUTTONDBLCLK: Post(app, ButtonDown, VK_LBUTTON, 0, InputRepeat, lParam); return 0;
    case WM_RBUTTONDOWN: Post(app, ButtonDown, VK_RBUTTON, 0, 0, lParam); return 0;
    case WM_RBUTTONUP: Post(app, ButtonUp, VK_RBUTTON, 0, 0, lParam); return 0;
    case WM_RBUTTONDBLCLK: Post(app, ButtonDown, VK_RBUTTON, 0, InputRepeat, lParam); return 0;
    case WM_MBUTTONDOWN: Post(app, ButtonDown, VK_MBUTTON, 0, 0, lParam); return 0;
    case WM_MBUTTONUP: Post(app, ButtonUp, VK_MBUTTON, 0, 0, lParam); return 0;
    case WM_MBUTTONDBLCLK: Post(app, ButtonDown, VK_MBUTTON, 0, InputRepeat, lParam); return 0;
    // A delta of 240 posts 2 and -120 posts -1. A step that truncates to 0 is still queued as an
    // event.
    case WM_MOUSEWHEEL:
        // Whole notches, truncated toward zero: a high-resolution step of 60 gives 0.
        Post(app, Wheel, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0, 0, lParam);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// App operations on the window: title and icon

namespace {

// Length of the longest prefix of text that fits limit bytes without splitting a double-byte
// character of code page 936 (lead bytes 0x81-0xFE).
size_t FitText(const char* text, size_t limit) {
    size_t i = 0;
    while (text[i]) {
        // A lead byte right before the terminator counts as one byte, so the scan cannot step over
        // the end. With a limit of 255, a double-byte character starting at offset 254 is left out
        // whole and the result is 254.
        size_t width = (static_cast<unsigned char>(text[i]) >= 0x81 && text[i + 1]) ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

}  // namespace

void App::SetTitle(const char* text) {
    if (!text) text = "";
    size_t length = FitText(text, sizeof(title) - 1);
    std::memcpy(title, text, length);
    title[length] = 0;
    if (window) SetWindowTextA(window, title);
}

void App::SetIcon(const char* name, uint32_t size, bool fromResources) {
    if (icon) {
        DestroyIcon(icon);
        icon = nullptr;
    }
    if (fromResources) {
        icon = LoadIconA(moduleInstance, name);
    } else {
        // Only a buffer obtained from the loader is kept in loaded and released on the way out;
        // bytes passed in by the caller stay theirs.
        const void* data = name;
        void* loaded = nullptr;
        if (size == 0) {
            if (!resourceLoader) return;
            loaded = resourceLoader->Load(name, &size);
            if (!loaded) return;
            data = loaded;
        }
        // LoadImageA reads an icon file from a path, not from memory, so the bytes take a detour
        // through a temporary file.
        char folder[MAX_PATH];
        char file[MAX_PATH];
        DWORD folderLength = GetTempPathA(MAX_PATH, folder);
        // A length of MAX_PATH or more means the folder did not fit the buffer. With 0 as its
        // number, GetTempFileNameA creates the file itself, which is why CREATE_ALWAYS is used to
        // reopen it.
        if (folderLength == 0 || folderLength >= MAX_PATH || GetTempFileNameA(folder, "ico_", 0, file) == 0) {
            ResourceLoader::Free(loaded);
            return;
        }
        // Written in binary through the file calls, which take the layer's own path form.
        HANDLE out = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            ResourceLoader::Free(loaded);
            return;
        }
        DWORD written = 0;
        WriteFile(out, data, size, &written, nullptr);
        CloseHandle(out);
        icon = static_cast<HICON>(LoadImageA(moduleInstance, file, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        // The loaded icon no longer depends on the file, so it can be deleted at once, whether or
        // not loading succeeded.
        DeleteFileA(file);
        ResourceLoader::Free(loaded);
    }
    if (window) {
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}
