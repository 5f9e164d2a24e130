// Shared state of the Windows-call layer's own files: the handle table, the last-error code,
// the window objects and the helpers that the window, keyboard and icon files share.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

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

enum class Kind { Window, Icon, Cursor, File, Find, Module };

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

}  // namespace win32
