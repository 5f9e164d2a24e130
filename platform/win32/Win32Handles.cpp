// The handle table and the last-error code.
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/win32/Win32Private.h"

namespace win32 {
namespace {

// Maps integer handles to Object pointers for the whole process under one mutex, and keeps a
// last-error code per thread. AddHandle issues a number, LookupHandle resolves it, and
// RemoveHandle takes it out and returns the pointer. The table deletes no object, so disposal is
// left to whoever removes the handle.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, Object*> objects;
    uintptr_t next = 0x10000;
};

HandleTable& Table() {
    // Never destroyed: handles may still be closed by static destructors at exit.
    static HandleTable* table = new HandleTable;
    return *table;
}

thread_local DWORD lastError = 0;

}  // namespace

void SetLastError(DWORD code) { lastError = code; }

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ErrorFileNotFound;
    case ENOTDIR: return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ErrorAccessDenied;
    case EEXIST: return ErrorAlreadyExists;
    case ENAMETOOLONG: return ErrorFilenameTooLong;
    case ENOMEM: return ErrorNotEnoughMemory;
    default: return ErrorInvalidParameter;
    }
}

uintptr_t AddHandle(Object* object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Numbers start at 0x10000, grow by 4 and are not reused; close to the 32-bit limit the table
    // returns 0 instead of issuing more.
    if (table.next > 0xFFFFFFF0u) return 0;
    uintptr_t handle = table.next;
    table.next += 4;
    table.objects[handle] = object;
    return handle;
}

Object* LookupHandle(uintptr_t handle, Kind kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(handle);
    // A handle of another kind counts as unknown, so a caller may cast the result to the type that
    // goes with kind.
    if (it == table.objects.end() || it->second->kind != kind) return nullptr;
    return it->second;
}

Object* RemoveHandle(uintptr_t handle, Kind kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(handle);
    if (it == table.objects.end() || it->second->kind != kind) return nullptr;
    Object* object = it->second;
    table.objects.erase(it);
    return object;
}

}  // namespace win32

DWORD WINAPI GetLastError() { return win32::lastError; }
