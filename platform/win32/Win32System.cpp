// Kernel services over POSIX: version, module handle and file name, clocks, sleep, critical
// sections and dynamic libraries.
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/Win32Links.h"
#include "platform/win32/Win32Private.h"

using namespace win32;

namespace {

// The running program's own module; any other module handle is a loaded library.
const HMODULE programModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));

struct ModuleObject : Object {
    ModuleObject() : Object(Kind::Module), library(nullptr) {}
    void* library;
};

int64_t MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ErrorInsufficientBuffer);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return programModule;
    SetLastError(ErrorModNotFound);
    return nullptr;
}

// The program's path from /proc/self/exe with backslashes. Like Windows, a path that does not
// fit is cut to size - 1 characters plus the zero and the result is size; callers that need
// the whole path compare the result with size.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (!fileName || size == 0) {
        SetLastError(ErrorInsufficientBuffer);
        return 0;
    }
    if (module != nullptr && module != programModule) {
        fileName[0] = 0;
        SetLastError(ErrorModNotFound);
        return 0;
    }
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        fileName[0] = 0;
        SetLastError(ErrorFileNotFound);
        return 0;
    }
    path[n] = 0;
    for (ssize_t i = 0; i < n; ++i)
        if (path[i] == '/') path[i] = '\\';
    if (static_cast<DWORD>(n) >= size) {
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = 0;
        SetLastError(ErrorInsufficientBuffer);
        return size;
    }
    std::memcpy(fileName, path, static_cast<size_t>(n) + 1);
    return static_cast<DWORD>(n);
}

// The performance counter counts nanoseconds of CLOCK_MONOTONIC.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = MonotonicNanoseconds();
    return TRUE;
}

// Milliseconds of CLOCK_MONOTONIC (time since boot), wrapping at 2^32 as on Windows.
DWORD WINAPI GetTickCount() { return static_cast<DWORD>(MonotonicNanoseconds() / 1000000); }

void WINAPI Sleep(DWORD milliseconds) {
    timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque),
              "critical section storage too small for the mutex");

static pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section) {
    return reinterpret_cast<pthread_mutex_t*>(section->opaque);
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(MutexOf(section), &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (section) pthread_mutex_lock(MutexOf(section));
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (section) pthread_mutex_unlock(MutexOf(section));
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (section) pthread_mutex_destroy(MutexOf(section));
}

// "name.dll" becomes "libname.so" in the same folder; a name without the ".dll" ending is
// opened as written. The search of the system's library path applies only to names without a
// folder.
HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
    (void)file;
    (void)flags;
    std::string path;
    if (!PosixPath(fileName, path) || path.empty()) {
        SetLastError(ErrorModNotFound);
        return nullptr;
    }
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
        name = "lib" + name.substr(0, name.size() - 4) + ".so";
    std::string soPath = folder + name;
    void* library = dlopen(soPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        SetLastError(ErrorModNotFound);
        return nullptr;
    }
    ModuleObject* module = new ModuleObject;
    module->library = library;
    uintptr_t handle = AddHandle(module);
    if (!handle) {
        dlclose(library);
        delete module;
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(handle);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    ModuleObject* object = Lookup<ModuleObject>(module, Kind::Module);
    if (!object || !procName || IS_INTRESOURCE(procName)) {
        SetLastError(object ? ErrorProcNotFound : ErrorInvalidHandle);
        return nullptr;
    }
    void* symbol = dlsym(object->library, procName);
    if (!symbol) SetLastError(ErrorProcNotFound);
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    Object* object = RemoveHandle(reinterpret_cast<uintptr_t>(module), Kind::Module);
    if (!object) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    dlclose(static_cast<ModuleObject*>(object)->library);
    delete object;
    return TRUE;
}
