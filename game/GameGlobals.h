// Game-wide handles to the engine objects and the screen frame, set up by the program entry
// and alive for the whole run, and the constants of the game's screen.
#pragma once

class App;
class Font;
class Graphics;
class Input;
class Random;
class ResourceLoader;
class Sprite;
class Timer;
struct RenderTarget;

const int ScreenWidth = 640;
const int ScreenHeight = 480;
// The App's frame-rate cap; motion and fades are counted in frames of this rate.
const int FrameRate = 100;
extern const char* const VersionText;  // "1.1"
extern const char* const GameTitle;    // the window title

extern App* app;
// Copies of the App's objects and of the engine's loader, taken right after App::Initiate.
extern Graphics* graphics;
extern Input* input;
extern Timer* timer;
// Not named "random": the C library declares a function random() in the global namespace
// (pulled in by <cmath>, <cstdlib> and others), and a variable of that name cannot coexist.
extern Random* gameRandom;
extern ResourceLoader* loader;

// Every scene draws into screenTarget; screenSprite shows it on the back buffer, and its vertex
// alpha carries the fade.
extern RenderTarget* screenTarget;
extern Sprite* screenSprite;
// The version and frames-per-second overlay.
extern Font* hudFont;
extern bool showFps;
// The screen mode last asked for with F11 (the device may have declined it).
extern bool fullscreen;
