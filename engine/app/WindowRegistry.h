// The process-wide map from window handle to the App of that window. App::Initiate inserts,
// App::Shutdown removes, both under registryLock; the window procedure only looks up.
#pragma once

#include <cstdint>
#include <map>

#include "platform/win32/Windows.h"

class App;

// Handles are ordered by their value as an unsigned 32-bit number.
struct WindowHandleLess {
    bool operator()(HWND a, HWND b) const {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)) <
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b));
    }
};

class WindowRegistry {
public:
    // Never replaces an existing entry; false when the window is already registered.
    bool Insert(HWND window, App* app);
    // Removes every entry for the window.
    void Remove(HWND window);
    // Null when the window has no entry.
    App* Find(HWND window) const;

private:
    std::map<HWND, App*, WindowHandleLess> entries;
};

extern WindowRegistry windowRegistry;
