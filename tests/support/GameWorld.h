// A real game world for the game's tests: the engine started and an App window of 640 x 480
// with its Graphics, Input, Timer and Random, the game-wide handles set as the program entry
// sets them, and on request the screen target and sprite, the game's assets and the game's
// frame rate. One per test program, started before its first test and closed after its last.
#pragma once

namespace testsupport {

struct GameWorldOptions {
    bool frameRate = false;     // the App paces at the game's FrameRate
    bool screenTarget = false;  // screenTarget and screenSprite as the entry makes them
    bool assets = false;        // LoadGameAssets
};

// Adds a test failure and leaves app null when the engine or the window does not start.
// Without an X display nothing is started.
void StartGameWorld(const GameWorldOptions& options);
// Frees the assets when they were loaded and closes the game as the entry does.
void StopGameWorld(const GameWorldOptions& options);

}  // namespace testsupport
