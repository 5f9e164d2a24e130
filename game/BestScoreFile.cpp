#include "game/BestScoreFile.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/Windows.h"

namespace {

const char BestScoreName[] = "shoot.bst";
const unsigned char Tag[4] = {'B', 'S', 'T', 0};
const size_t FileSize = 8;
// Name buffers hold a path of 260 characters with its terminating zero.
const size_t PathSize = 260;
const char TemporarySuffix[] = ".tmp";

}  // namespace

int32_t ReadBestScoreFrom(const char* fileName) {
    if (!fileName) return 0;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return 0;
    unsigned char bytes[FileSize];
    size_t got = std::fread(bytes, 1, FileSize, file);
    std::fclose(file);
    // A short file is treated like a foreign one: no partial score is pieced together.
    if (got != FileSize || std::memcmp(bytes, Tag, sizeof Tag) != 0) return 0;
    uint32_t value = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
                     (static_cast<uint32_t>(bytes[6]) << 16) |
                     (static_cast<uint32_t>(bytes[7]) << 24);
    return static_cast<int32_t>(value);
}

bool WriteBestScoreTo(const char* fileName, int32_t score) {
    if (!fileName) return false;
    char temporary[PathSize];
    int length = std::snprintf(temporary, sizeof temporary, "%s%s", fileName, TemporarySuffix);
    if (length < 0 || static_cast<size_t>(length) >= sizeof temporary) return false;

    unsigned char bytes[FileSize];
    std::memcpy(bytes, Tag, sizeof Tag);
    uint32_t value = static_cast<uint32_t>(score);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(value >> (8 * i));

    // The new content goes into a file beside the old one; only a complete, flushed file is
    // renamed over it, so no failure leaves a torn best score behind.
    std::FILE* file = std::fopen(temporary, "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes, 1, FileSize, file) == FileSize;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && MoveFileExA(temporary, fileName, MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileA(temporary);
    return false;
}

int32_t ReadBestScore() {
    return ReadBestScoreFrom(BestScoreName);
}

void WriteBestScore(int32_t score) {
    WriteBestScoreTo(BestScoreName, score);
}
