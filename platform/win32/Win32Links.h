// Links between the Windows-call layer and the other platform services that sit on the same
// SDL window. For platform code only: the engine and the game never include this header.
#pragma once

#include <cstddef>

#include "platform/win32/Windows.h"

struct SDL_Window;

// The SDL window behind a window handle: a child window draws into its top-level window's SDL
// window. Null for windows without one (the hidden sound window) and for handles that are not
// windows. When a window is destroyed while an OpenGL context is current on its SDL window,
// that SDL window is only hidden and lives on until the end of the process, so the context
// can still release what was made on it.
SDL_Window* Win32_SdlWindow(HWND window);

// When the presented picture is scaled into a larger window (fullscreen), positions in window
// pixels map back to back-buffer pixels as (p - offset) / scale before they become mouse
// messages, and the client rectangle reports the back-buffer size. Scale 1, offset 0 (the
// default) is the identity.
void Win32_SetClientMapping(HWND window, float scale, float offsetX, float offsetY);

// The one way another service changes a window's place: true makes the SDL window a borderless
// window over its whole display and raises it (again, if something moved it meanwhile); false
// gives it back its border and the outer rectangle the window layer holds for it. While the
// window covers the display, SetWindowPos and SetWindowLongA only record what they are asked
// for and GetWindowRect reports the recorded rectangle, so the program's own bookkeeping of a
// fullscreen window moves nothing. Either change sets the client mapping back to the identity.
// A child window stands for its top-level window, whose SDL window it draws into.
void Win32_CoverDisplay(HWND window, bool cover);

// Converts a path as the Windows calls take it (either separator) into a POSIX path: every
// backslash becomes a slash. False when the result does not fit size bytes.
bool Win32_ToPosixPath(const char* path, char* out, size_t size);

// Registers bytes compiled into the program as the resource with this number; LoadIconA of the
// program's module finds icons here. The data must live as long as the process.
void Win32_RegisterResource(unsigned id, const unsigned char* data, size_t size);

// Closes SDL at the end of the process, after the program's WinMain has returned.
void Win32_Exit();
