/*
 * Forwards insert, erase and lookup to one ordered map of plain App pointers, leaving all locking
 * to callers.
 */
#include "engine/app/WindowRegistry.h"

WindowRegistry windowRegistry;

bool WindowRegistry::Insert(HWND window, App* app) { return entries.emplace(window, app).second; }

void WindowRegistry::Remove(HWND window) { entries.erase(window); }

App* WindowRegistry::Find(HWND window) const {
    auto it = entries.find(window);
    return it == entries.end() ? nullptr : it->second;
}
