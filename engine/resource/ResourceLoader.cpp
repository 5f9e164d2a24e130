#include "engine/resource/ResourceLoader.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The one path buffer that MakePath writes, shared by every loader.
char pathBuffer[MAX_PATH];

bool IsAbsolute(const char* name) { return name[0] == '\\' || name[0] == '/' || (name[0] != 0 && name[1] == ':'); }

}  // namespace

// A base directory that does not fit the buffer (given, or the program's path cut by
// GetModuleFileNameA) leaves baseDirectory empty and baseValid false: relative names are then
// refused instead of being read from whatever folder is current.
ResourceLoader::ResourceLoader(const char* directory) : searchHandle(INVALID_HANDLE_VALUE), baseValid(false) {
    baseDirectory[0] = 0;
    std::memset(&findData, 0, sizeof(findData));
    if (directory) {
        size_t length = std::strlen(directory);
        if (length < MAX_PATH) {
            std::memcpy(baseDirectory, directory, length + 1);
            baseValid = true;
        }
        return;
    }
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char* slash = std::strrchr(path, '\\');
    if (!slash) return;
    slash[1] = 0;
    std::memcpy(baseDirectory, path, static_cast<size_t>(slash - path) + 2);
    baseValid = true;
}

ResourceLoader::~ResourceLoader() {
    if (searchHandle != INVALID_HANDLE_VALUE) FindClose(searchHandle);
}

const char* ResourceLoader::MakePath(const char* name) {
    if (!name) return nullptr;
    size_t nameLength = std::strlen(name);
    if (IsAbsolute(name)) {
        if (nameLength >= MAX_PATH) return nullptr;
        std::memcpy(pathBuffer, name, nameLength + 1);
    } else {
        if (!baseValid) return nullptr;
        size_t baseLength = std::strlen(baseDirectory);
        if (baseLength + nameLength >= MAX_PATH) return nullptr;
        std::memcpy(pathBuffer, baseDirectory, baseLength);
        std::memcpy(pathBuffer + baseLength, name, nameLength + 1);
    }
    for (char* p = pathBuffer; *p; ++p)
        if (*p == '/') *p = '\\';
    return pathBuffer;
}

void* ResourceLoader::Load(const char* name, uint32_t* size) {
    const char* path = MakePath(name);
    if (!path) return nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD fileSize = GetFileSize(file, &high);
    // Files of 4 GB or more are refused rather than read in part.
    if (high != 0 || (fileSize == INVALID_FILE_SIZE && GetLastError() != 0)) {
        CloseHandle(file);
        return nullptr;
    }
    // An empty file still gives a buffer (of size 0), never null.
    void* buffer = std::malloc(fileSize ? fileSize : 1);
    if (!buffer) {
        CloseHandle(file);
        return nullptr;
    }
    DWORD read = 0;
    if (!ReadFile(file, buffer, fileSize, &read, nullptr)) {
        CloseHandle(file);
        std::free(buffer);
        return nullptr;
    }
    CloseHandle(file);
    if (size) *size = read;
    return buffer;
}

void ResourceLoader::Free(void* buffer) { std::free(buffer); }

const char* ResourceLoader::EnumerateFiles(const char* pattern) { return Enumerate(pattern, false); }

const char* ResourceLoader::EnumerateFolders(const char* pattern) { return Enumerate(pattern, true); }

// Files and folders share the one search: a call with a pattern ends any search before it.
const char* ResourceLoader::Enumerate(const char* pattern, bool folders) {
    auto accepted = [&]() {
        bool isFolder = (findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!folders) return !isFolder;
        return isFolder && std::strcmp(findData.cFileName, ".") != 0 && std::strcmp(findData.cFileName, "..") != 0;
    };
    if (pattern) {
        if (searchHandle != INVALID_HANDLE_VALUE) {
            FindClose(searchHandle);
            searchHandle = INVALID_HANDLE_VALUE;
        }
        const char* path = MakePath(pattern);
        if (!path) return nullptr;
        searchHandle = FindFirstFileA(path, &findData);
        if (searchHandle == INVALID_HANDLE_VALUE) return nullptr;
        if (accepted()) return findData.cFileName;
    }
    if (searchHandle == INVALID_HANDLE_VALUE) return nullptr;
    while (FindNextFileA(searchHandle, &findData))
        if (accepted()) return findData.cFileName;
    FindClose(searchHandle);
    searchHandle = INVALID_HANDLE_VALUE;
    return nullptr;
}
