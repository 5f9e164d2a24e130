#include "game/SafeFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/win32/Windows.h"

namespace {

// Name buffers hold a path of 260 characters with its terminating zero.
const size_t PathSize = 260;
// Temporary files are "<file>.<8 hex digits>.tmp" beside the file they replace; the name of
// earlier versions, "<file>.tmp", is removed too when it is a leftover file.
const char TemporaryPattern[] = "%s.%08x.tmp";
const char TemporaryWildcard[] = ".*.tmp";
const char OldTemporarySuffix[] = ".tmp";
const int TemporaryAttempts = 64;

bool CopyName(const char* name, char* out) {
    size_t length = std::strlen(name);
    if (length >= PathSize) return false;
    std::memcpy(out, name, length + 1);
    return true;
}

// The file a save replaces: through a symbolic link, the link's target, so that the link
// stays and the player's file is the one written. False when the name exists but cannot be
// opened for writing (read-only, a folder): that file is left alone.
bool SaveTarget(const char* fileName, char* target) {
    HANDLE existing = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND && CopyName(fileName, target);
    DWORD length = GetFinalPathNameByHandleA(existing, target, PathSize, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(existing);
    return length > 0 && length < PathSize;
}

// Creates a temporary file of a name no other file has, beside target; its name goes to
// temporary (PathSize bytes).
HANDLE CreateTemporary(const char* target, char* temporary) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    static uint32_t calls = 0;
    uint32_t number = static_cast<uint32_t>(now.QuadPart) * 2654435761u ^ (++calls << 24);
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt, number = number * 1664525u + 1013904223u) {
        int length = std::snprintf(temporary, PathSize, TemporaryPattern, target, number);
        if (length < 0 || static_cast<size_t>(length) >= PathSize) return INVALID_HANDLE_VALUE;
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Removes the temporary files that saves cut short (a killed program) left beside target.
// Folders of those names are not the game's and stay.
void RemoveLeftovers(const char* target) {
    char path[PathSize];
    int length = std::snprintf(path, sizeof path, "%s%s", target, OldTemporarySuffix);
    if (length > 0 && static_cast<size_t>(length) < sizeof path) DeleteFileA(path);

    length = std::snprintf(path, sizeof path, "%s%s", target, TemporaryWildcard);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) return;
    const char* slash = std::strrchr(target, '\\');
    const char* other = std::strrchr(target, '/');
    if (!slash || (other && other > slash)) slash = other;
    const size_t folderLength = slash ? static_cast<size_t>(slash - target) + 1 : 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char leftover[PathSize];
        size_t nameLength = std::strlen(found.cFileName);
        if (folderLength + nameLength >= sizeof leftover) continue;
        std::memcpy(leftover, target, folderLength);
        std::memcpy(leftover + folderLength, found.cFileName, nameLength + 1);
        DeleteFileA(leftover);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

}  // namespace

bool ReplaceFileSafely(const char* fileName, const void* bytes, size_t size) {
    if (!fileName || size > 0xFFFFFFFFu) return false;
    char target[PathSize];
    if (!SaveTarget(fileName, target)) return false;

    // The new content goes into a new file beside the old one; only a complete file flushed to
    // the disk is renamed over it (and the rename flushed too), so no failure or power cut
    // leaves a torn best score behind: the old score or the new one.
    char temporary[PathSize];
    HANDLE file = CreateTemporary(target, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool complete = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    complete = FlushFileBuffers(file) && complete;
    complete = CloseHandle(file) && complete;
    if (complete && MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        RemoveLeftovers(target);
        return true;
    }
    DeleteFileA(temporary);
    return false;
}
