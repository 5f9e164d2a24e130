// The game's run from start-up to shut-down, and the callbacks through which the App drives it.
#pragma once

// Starts the engine and the App, loads the assets, shows the splash, runs the main loop until
// the window closes, and tears everything down again. Always 0.
int RunGame();

// The end of a run, after the assets are freed: hudFont, screenSprite and screenTarget go, the
// App is shut down and deleted, the game-wide handles are cleared and the engine is shut down.
// Only what exists is released, so it also ends a start-up that failed part-way.
void CloseGame();

// F5 toggles the overlay, F11 the screen mode, F12 takes a snapshot (all handled when pressed
// together, in this order), then the director's frame. Always false: the game never stops the
// loop itself.
bool GameFrame();
// The scene and transition into screenTarget, then screenSprite and the overlay onto the back
// buffer. False.
bool GameRender();
// Saves the score if it beats the best, then lets the window close: true.
bool GameExit();
// After a device reset screenTarget has a new texture; screenSprite is pointed at it.
void GameRestore();
