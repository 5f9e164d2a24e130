/*
 * Defines the game-wide handles, null until RunGame sets them and again after CloseGame, and the
 * two display flags.
 */
#include "game/GameGlobals.h"

const char* const VersionText = "1.1";
const char* const GameTitle = "Vorelin";

App* app = nullptr;
Graphics* graphics = nullptr;
Input* input = nullptr;
Timer* timer = nullptr;
Random* gameRandom = nullptr;
ResourceLoader* loader = nullptr;

RenderTarget* screenTarget = nullptr;
Sprite* screenSprite = nullptr;
Font* hudFont = nullptr;
bool showFps = false;
bool fullscreen = false;
