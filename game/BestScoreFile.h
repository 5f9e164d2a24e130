// The best score of all games, kept in "shoot.bst" in the current directory: 8 bytes, the tag
// "BST" and a zero byte, then the score as a little-endian signed 32-bit integer.
#pragma once

#include <cstdint>

// The stored score; 0 when the file is missing, unreadable, foreign or shorter than 8 bytes.
int32_t ReadBestScore();

// Replaces the file with one holding score. The new file is written beside the old one and then
// renamed over it, so a failure at any point (full disk, crash) leaves the old file as it was.
// Failures are not reported.
void WriteBestScore(int32_t score);

// The same operations on a named file, for callers and tests that keep it elsewhere.
int32_t ReadBestScoreFrom(const char* fileName);
// False when the file could not be replaced; the old file is then unchanged.
bool WriteBestScoreTo(const char* fileName, int32_t score);
