// The best score of all games, kept in "shoot.bst" in the current directory: 8 bytes, the tag
// "BST" and a zero byte, then the score as a little-endian signed 32-bit integer.
#pragma once

#include <cstdint>

// The stored score; 0 when the file is missing, unreadable, foreign or shorter than 8 bytes.
int32_t ReadBestScore();

// Replaces the file with one holding score. The new file is written under a fresh temporary
// name beside the old one, flushed to the disk and then renamed over it, so a failure at any
// point (full disk, crash, power cut) leaves the old file or the new one, never a torn one; a
// failed save removes its temporary file, and a successful one removes those that saves cut
// short left behind. A file that exists but cannot be opened for writing (read-only) is left
// alone, as a failed save. Through a symbolic link the link's target is replaced and the link
// stays. Failures are not reported.
void WriteBestScore(int32_t score);

// The same operations on a named file, for callers and tests that keep it elsewhere.
int32_t ReadBestScoreFrom(const char* fileName);
// False when the file could not be replaced; the old file is then unchanged.
bool WriteBestScoreTo(const char* fileName, int32_t score);
