/*
 * Stores one score as a small tagged record and reads it back. Reading falls back to 0 on any
 * mismatch, and writing builds the whole record in memory before ReplaceFileSafely sees it.
 */
#include "game/BestScoreFile.h"

#include <cstdio>
#include <cstring>

#include "game/SafeFile.h"

namespace {

const char BestScoreName[] = "shoot.bst";
const unsigned char Tag[4] = {'B', 'S', 'T', 0};
const size_t FileSize = 8;
}  // namespace

int32_t ReadBestScoreFrom(const char* fileName) {
    if (!fileName) return 0;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return 0;
    unsigned char bytes[FileSize];
    size_t got = std::fread(bytes, 1, FileSize, file);
    // Closed before the check, so both outcomes leave no open file.
    std::fclose(file);
    // A short file is treated like a foreign one: no partial score is pieced together.
    if (got != FileSize || std::memcmp(bytes, Tag, sizeof Tag) != 0) return 0;
    uint32_t value = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
                     (static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    return static_cast<int32_t>(value);
}

bool WriteBestScoreTo(const char* fileName, int32_t score) {
    unsigned char bytes[FileSize];
    std::memcpy(bytes, Tag, sizeof Tag);
    // Negative scores survive the round trip through the unsigned type; 300 is stored as 2C 01 00
    // 00.
    uint32_t value = static_cast<uint32_t>(score);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(value >> (8 * i));
    return ReplaceFileSafely(fileName, bytes, FileSize);
}

int32_t ReadBestScore() { return ReadBestScoreFrom(BestScoreName); }

void WriteBestScore(int32_t score) { WriteBestScoreTo(BestScoreName, score); }
