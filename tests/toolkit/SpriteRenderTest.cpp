// What sprites put on the screen: drawn into the back buffer and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Sprite.h"
#include "tests/support/ToolkitApp.h"

namespace {

const uint32_t Red = 0xFFFF0000u;
const uint32_t Blue = 0xFF0000FFu;
const uint32_t Black = 0xFF000000u;

// A 200 x 100 picture (on a 256 x 128 surface): the left half red, the right half blue.
Texture HalvesTexture() {
    static Texture texture = [] {
        const std::string path =
            WriteScratchBmp("halves.bmp", 200, 100, [](int x, int) { return x < 100 ? 0xFF0000u : 0x0000FFu; });
        return TestApp()->graphics->LoadTexture(path.c_str(), 0, false);
    }();
    return texture;
}

}  // namespace

TEST(SpriteRender, PictureOnALargerSurface) {
    Texture t = HalvesTexture();
    ASSERT_NE(t, nullptr);
    Sprite s(TestApp(), t, 0, 0, 200, 100);
    ExpectFrame([&] { s.Draw(10, 10); },
                {{20, 20, Red}, {105, 60, Red}, {115, 60, Blue}, {205, 100, Blue}, {215, 60, Black}, {100, 115, Black}},
                "whole picture");
    s.SetMirror(true, false, false);
    ExpectFrame([&] { s.Draw(10, 10); }, {{20, 20, Blue}, {205, 100, Red}}, "mirrored");
    s.SetSourceRect(100, 0, 100, 100);
    ExpectFrame([&] { s.Draw(10, 10); }, {{15, 15, Blue}, {105, 105, Blue}, {115, 60, Black}}, "right half, mirrored");
}

TEST(SpriteRender, TurnedAboutItsCentre) {
    Texture t = HalvesTexture();
    ASSERT_NE(t, nullptr);
    Sprite s(TestApp(), t, 0, 0, 200, 100);
    s.SetAnchor(100, 50);
    // A quarter turn clockwise: the left (red) half ends on top, the picture stands 100 wide
    // and 200 tall around (320, 240).
    ExpectFrame([&] { s.DrawTransformed(320, 240, static_cast<float>(M_PI / 2), 1.0f); },
                {{320, 150, Red},
                 {280, 230, Red},
                 {320, 330, Blue},
                 {360, 250, Blue},
                 {380, 240, Black},
                 {260, 240, Black},
                 {320, 130, Black}},
                "quarter turn");
    // Half size, untextured and tinted: an 100 x 50 green block around the point.
    Sprite block(TestApp(), nullptr, 0, 0, 200, 100);
    block.SetAnchor(100, 50);
    block.SetVertexColor(0xFF00FF00u);
    ExpectFrame([&] { block.DrawTransformed(320, 240, 0.0f, 0.5f); },
                {{272, 217, 0xFF00FF00u}, {368, 263, 0xFF00FF00u}, {265, 240, Black}, {320, 210, Black}}, "half size");
}
