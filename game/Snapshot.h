// Numbered BMP snapshots of the screen in the folder "snapshot" beside the program:
// snapshot_1.bmp, snapshot_2.bmp, ... Each new file takes the highest number present plus one,
// so gaps left by deleted files are not filled and nothing is overwritten.
#pragma once

#include <cstddef>

class ResourceLoader;

// The number in a file name: the digits behind the first "snapshot_" in it (case-sensitive),
// leading zeros allowed. -1 when the name holds no such number.
int SnapshotNumber(const char* fileName);

// Makes sure the snapshot folder exists under the loader's base directory and writes the path
// of the next free file into path. False when the path does not fit or no number is left.
bool NextSnapshotPath(ResourceLoader& loader, char* path, size_t size);

// Writes the back buffer to the next free file; failures are not reported.
void TakeSnapshot();
