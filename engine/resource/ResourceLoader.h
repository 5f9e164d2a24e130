// The engine's gateway to data files: whole files read relative to a base directory (by default
// the program's own folder), and wildcard enumeration of files and folders.
//
// MakePath writes one process-wide path buffer and the enumerations share one search per loader,
// so none of them is reentrant. Used on the main-loop thread only.
#pragma once

#include <cstdint>

#include "platform/win32/Windows.h"

class ResourceLoader {
public:
    // directory null: the program's folder, ending with a backslash. A given directory is copied
    // unchanged and must end with a separator.
    explicit ResourceLoader(const char* directory);
    ~ResourceLoader();

    // The whole file in a new heap buffer that the caller returns with Free; size (if given)
    // receives the byte count. Null when the file cannot be read or the path does not fit.
    void* Load(const char* name, uint32_t* size);
    static void Free(void* buffer);

    // The disk path of a name in the shared buffer, valid until the next call. Null when the
    // path would not fit the buffer.
    const char* MakePath(const char* name);

    // With a pattern: start a new search; with null: the next match. Null when there is none.
    // The returned name lives in findData until the next enumeration call.
    const char* EnumerateFiles(const char* pattern);
    // As EnumerateFiles for folders, never returning "." or "..".
    const char* EnumerateFolders(const char* pattern);

    char baseDirectory[MAX_PATH];
    HANDLE searchHandle;
    WIN32_FIND_DATAA findData;

private:
    const char* Enumerate(const char* pattern, bool folders);

    // baseDirectory holds a usable folder; false when the folder did not fit the buffer.
    bool baseValid;
};
