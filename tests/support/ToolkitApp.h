// The one App the toolkit tests draw with (a real window, Graphics over OpenGL), and scratch
// files for the loaders. Names given to the engine are absolute paths in a scratch folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"

class App;

// Started on first use (the program stops when it cannot start); shut down when the test
// program ends.
App* TestApp();

// Absolute path of a scratch file (its folder exists).
std::string ScratchPath(const std::string& name);
void WriteScratchFile(const std::string& name, const std::string& bytes);
// A width x height 24-bit BMP in the scratch folder, grey or coloured by rgb(x, y) as 0xRRGGBB;
// returns its path.
std::string WriteScratchBmp(const std::string& name, int width, int height,
                            const std::function<uint32_t(int, int)>& rgb = nullptr);
// Loads a width x height picture through Graphics (cached per size; freed at exit).
Texture TestTexture(int width, int height);

// The back buffer as 0xAARRGGBB pixels, top row first, and its width.
std::vector<uint32_t> ReadBackBuffer(int* width);

// A pixel of the back buffer and the colour it must have.
struct Probe {
    int x, y;
    uint32_t expected;
};
// Draws one frame with draw() on black and compares the probed pixels exactly (opaque colours,
// probes away from edges).
void ExpectFrame(const std::function<void()>& draw, const std::vector<Probe>& probes, const char* what);

// Opens a scene on the screen for drawing into, and closes it again at the end of the block.
class ScopedScene {
public:
    ScopedScene();
    ~ScopedScene();
    bool open;
};
