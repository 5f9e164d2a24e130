// The one App the toolkit tests draw with (a real window, Graphics over OpenGL), and scratch
// files for the loaders. Names given to the engine are absolute paths in a scratch folder.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/GraphicsTypes.h"

class App;

// Started on first use; shut down when the test program ends.
App* TestApp();

// Absolute path of a scratch file (its folder exists).
std::string ScratchPath(const std::string& name);
void WriteScratchFile(const std::string& name, const std::string& bytes);
// A width x height 24-bit BMP in the scratch folder; returns its path.
std::string WriteScratchBmp(const std::string& name, int width, int height);
// Loads a width x height picture through Graphics (cached per size; freed at exit).
Texture TestTexture(int width, int height);

// Opens a scene on the screen for drawing into, and closes it again at the end of the block.
class ScopedScene {
public:
    ScopedScene();
    ~ScopedScene();
    bool open;
};
