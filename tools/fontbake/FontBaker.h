#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Renders one face of a TrueType/OpenType font at a pixel size into an RGBA atlas and writes the
// letters' description as a "[VELFONT]" file beside it.
//
// Every letter's rectangle spans the same vertical band (the tallest ascent of the baked letters
// down to their deepest descent, plus what the outline and shadow add), with the glyph standing on
// its baseline inside it: printing puts each letter's top-left corner on the pen position and the
// line top, so equal bands keep the baseline straight. pre shift = the glyph's left bearing (minus
// the outline), post shift = advance - pre - width.

struct BakeOptions {
    std::string fontPath;  // the font file
    std::string outBase;   // output path without extension: <outBase>.fnt and <outBase>.png
    int pixelSize = 0;     // nominal pixel size (FreeType's pixel height of the em)
    int faceIndex = 0;     // face inside a collection file
    int first = 0x20;      // first character code baked
    int last = 0x7E;       // last character code baked (at most 0xFF: the format indexes bytes)
    int outline = 0;       // outline width in pixels, 0 for none
    int shadowX = 0;       // shadow offset in pixels, both 0 for none
    int shadowY = 0;
    float shadowAlpha = 0.6f;        // opacity of the shadow
    float embolden = 0.0f;           // extra stroke weight in pixels
    bool extraAdvanceSet = false;    // false: every advance grows by the outline width
    int extraAdvance = 0;            // pixels added to every advance (negative tightens the spacing)
    int padding = 2;                 // transparent pixels between atlas cells and around the atlas
    int atlasWidth = 0;              // 0: the smallest power of two that holds the letters squarely
    uint32_t fillTop = 0xFFFFFF;     // fill colour at the top of the band (0xRRGGBB)
    uint32_t fillBottom = 0xFFFFFF;  // fill colour at the baseline; equal to fillTop for a flat fill
    uint32_t outlineColor = 0x000000;
    uint32_t shadowColor = 0x000000;
};

struct BakedLetter {
    int code = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int pre = 0, post = 0;
};

struct BakeResult {
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<uint8_t> rgba;  // atlasWidth * atlasHeight * 4 bytes
    std::vector<BakedLetter> letters;
};

// Renders the letters. On failure returns false and puts a one-line reason into error.
bool BakeFont(const BakeOptions& options, BakeResult& result, std::string& error);

// Writes <outBase>.png and <outBase>.fnt. On failure returns false with a reason in error.
bool WriteBakedFont(const BakeOptions& options, const BakeResult& result, std::string& error);
