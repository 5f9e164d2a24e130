/*
 * Picks the next free numbered file name by listing the snapshot folder, then has the graphics
 * object write the picture there. TakeSnapshot asks NextSnapshotPath for the path, which puts each
 * listed name through SnapshotNumber and takes the highest result plus one. No counter is kept
 * between calls, so the folder's contents alone decide the number.
 */
#include "game/Snapshot.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "game/GameGlobals.h"
#include "platform/win32/Windows.h"

namespace {

const char* const FolderName = "snapshot";
const char* const Prefix = "snapshot";

// snprintf into a buffer, false when the text did not fit.
template <typename... Args>
bool Format(char* out, size_t size, const char* format, Args... args) {
    int n = std::snprintf(out, size, format, args...);
    // snprintf returns the length the whole text needs without its terminator, so n equal to size
    // already means a lost character.
    return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace

int SnapshotNumber(const char* fileName) {
    const char* at = std::strstr(fileName, Prefix);
    if (!at) return -1;
    const char* p = at + std::strlen(Prefix);
    if (*p != '_') return -1;
    ++p;
    if (*p < '0' || *p > '9') return -1;
    // Accumulated by hand so that an absurdly long number saturates instead of overflowing.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

bool NextSnapshotPath(ResourceLoader& resources, char* path, size_t size) {
    char folder[MAX_PATH];
    if (!Format(folder, sizeof(folder), "%s%s", resources.baseDirectory, FolderName)) return false;
    if (!resources.EnumerateFolders(folder)) CreateDirectoryA(folder, nullptr);

    char pattern[MAX_PATH];
    if (!Format(pattern, sizeof(pattern), "%s\\%s_*", folder, Prefix)) return false;
    // Starting at 0 gives an empty folder snapshot_1, and names that yield -1 never win.
    int highest = 0;
    for (const char* name = resources.EnumerateFiles(pattern); name; name = resources.EnumerateFiles(nullptr)) {
        int number = SnapshotNumber(name);
        if (number > highest) highest = number;
    }
    // One more would overflow int.
    if (highest == INT_MAX) return false;
    return Format(path, size, "%s\\%s_%d.bmp", folder, Prefix, highest + 1);
}

void TakeSnapshot() {
    if (!loader || !graphics) return;
    char path[MAX_PATH];
    if (NextSnapshotPath(*loader, path, sizeof(path))) graphics->SaveSnapshot(path);
}
