// Engine-wide start-up and shut-down, and the state they keep for the whole process.
#pragma once

#include "platform/win32/Windows.h"

class ResourceLoader;

// Must succeed before any App is initiated. baseDirectory null means the program's own folder;
// a given one is used unchanged and must end with a path separator. module null means the
// running program. With soundEnabled the hidden sound window is made and Audio started on it.
bool EngineStartup(bool soundEnabled, const char* baseDirectory, HMODULE module);
// Releases what EngineStartup made; also safe after a failed EngineStartup.
void EngineShutdown();

extern HMODULE moduleInstance;
extern bool classRegistered;
extern ResourceLoader* resourceLoader;
extern bool soundEnabled;
extern HWND soundWindow;
extern CRITICAL_SECTION registryLock;

// The engine's one window class.
#define ENGINE_WINDOW_CLASS "ZULEN_WINDOW_CLASS"
