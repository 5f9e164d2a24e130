/*
 * Sets up and tears down the process-wide state behind the App windows: the window class, the
 * resource loader, optional sound and the window registry's lock. EngineStartup stops at the first
 * step that fails and leaves earlier results in the globals for EngineShutdown to release. The
 * lock functions do nothing until start-up has reached its last step.
 */
#include "engine/app/Engine.h"

#include <cstring>
#include <new>

#include "engine/app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/resource/ResourceLoader.h"

HMODULE moduleInstance = nullptr;
bool classRegistered = false;
ResourceLoader* resourceLoader = nullptr;
bool soundEnabled = false;
HWND soundWindow = nullptr;
CRITICAL_SECTION registryLock;

namespace {
bool registryLockReady = false;
}  // namespace

void LockRegistry() {
    if (registryLockReady) EnterCriticalSection(&registryLock);
}

void UnlockRegistry() {
    if (registryLockReady) LeaveCriticalSection(&registryLock);
}

bool EngineStartup(bool soundOn, const char* baseDirectory, HMODULE module) {
    OSVERSIONINFOA version;
    std::memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version) || version.dwMajorVersion < 5) return false;

    moduleInstance = module ? module : GetModuleHandleA(nullptr);

    if (!RegisterEngineClass()) return false;
    classRegistered = true;

    resourceLoader = new (std::nothrow) ResourceLoader(baseDirectory);
    if (!resourceLoader) return false;

    soundEnabled = soundOn;
    // The flag is already set here, so a failure in either step below still makes EngineShutdown
    // run its sound branch.
    if (soundEnabled) {
        soundWindow = CreateSoundWindow();
        if (!soundWindow) return false;
        if (!Audio::Init(soundWindow, resourceLoader, nullptr, 44100)) return false;
    }

    InitializeCriticalSection(&registryLock);
    registryLockReady = true;
    return true;
}

void EngineShutdown() {
    if (registryLockReady) {
        DeleteCriticalSection(&registryLock);
        registryLockReady = false;
    }
    // Audio was started with the sound window and the loader, so it stops before either goes. The
    // window must also go before the class, which Windows will not unregister while a window of it
    // exists.
    if (soundEnabled) {
        Audio::Done();
        if (soundWindow) {
            DestroyWindow(soundWindow);
            soundWindow = nullptr;
        }
        soundEnabled = false;
    }
    delete resourceLoader;
    resourceLoader = nullptr;
    if (classRegistered) {
        UnregisterClassA(ENGINE_WINDOW_CLASS, moduleInstance);
        classRegistered = false;
    }
}
