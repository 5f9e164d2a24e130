// Replacing a small file of the player's (the best score, the practice settings, the learning
// record) so that no failure leaves a torn or lost file behind.
#pragma once

#include <cstddef>

// Replaces fileName with a file holding the size bytes. The new content is written under a fresh
// temporary name beside the old file ("<file>.<8 hex digits>.tmp"), flushed to the disk and
// renamed over it, with the folder flushed before and after the rename, so a failure at any point
// (full disk, crash, power cut) leaves the old file or the new one, never a torn one. A failed
// save removes its temporary file; a successful one removes the temporary files that saves cut
// short left behind. A file that exists but cannot be opened for writing (read-only, a folder)
// is left alone, as a failed save. Through a symbolic link the link's target is replaced and the
// link stays. False when the file was not replaced; it is then unchanged.
bool ReplaceFileSafely(const char* fileName, const void* bytes, size_t size);
