/*
 * Renders a range of character codes with FreeType, packs them into one RGBA atlas with gradient
 * fill, outline and shadow, and writes that as a PNG with a text table of letter metrics. BakeFont
 * renders the whole range into coverage masks first, because the shared ascent and descent must be
 * known before a cell can be sized. It then places the cells and composites each glyph into its
 * own; glyphs and result.letters run in parallel, matched by index. WriteBakedFont expects the
 * result of a successful bake together with the same options. Failures return false with a message
 * in error.
 */
#include "tools/fontbake/FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// One rendered glyph: its coverage bitmap and where it sits relative to the pen and baseline.
struct Glyph {
    int code = 0;
    // Both can be 0, as for a space; such a glyph has no coverage but still moves the pen by its
    // advance.
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap left bearing and height above the baseline
    int advance = 0;        // whole pixels
    // Values from 0 to 1, row by row from the top, width * rows of them with no padding between
    // rows.
    std::vector<float> coverage;
};

// A colour with channels from 0 to 1. Opacity is kept apart because it varies per pixel with the
// coverage.
struct Layer {
    float r, g, b;
};

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; higher bits are ignored.
// 0xFF8000 becomes 1, about 0.502, and 0.
Layer ToLayer(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

// Grey-level dilation of a coverage mask by a disk of the given radius: each pixel takes the
// strongest neighbour, weighted down over the last half pixel of the disk so the edge stays soft.
std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, int radius) {
    // Results go to a separate buffer; writing into the mask would let pixels already grown grow
    // again.
    std::vector<float> out(mask.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0.0f;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
                int sy = y + dy;
                if (sy < 0 || sy >= h) continue;
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    int sx = x + dx;
                    if (sx < 0 || sx >= w) continue;
                    float dist = std::sqrt(float(dx * dx + dy * dy));
                    // With radius 2, a neighbour at distance 1 counts fully, at 2 by half and at 3
                    // not at all. Nothing therefore spreads more than radius pixels along an axis,
                    // which is the margin BakeFont leaves for the outline.
                    float weight = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
                    // Taking the maximum instead of a sum keeps the result within 0 to 1.
                    best = std::max(best, mask[sy * w + sx] * weight);
                }
            }
            out[y * w + x] = best;
        }
    }
    return out;
}

// Fills glyph with its own copy of the pixels, because FreeType reuses the face's single slot for
// the next glyph. On failure it sets error and leaves closing the face to the caller.
bool RenderGlyph(FT_Face face, const BakeOptions& o, int code, Glyph& glyph, std::string& error) {
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    // FreeType returns index 0 for an unmapped character; going on would bake the font's
    // missing-glyph picture.
    if (index == 0) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "the font has no glyph for character 0x%02X", code);
        error = buffer;
        return false;
    }
    // Skipping embedded bitmaps makes FreeType use the outline where there is one, which
    // emboldening needs.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        error = "FreeType cannot load a glyph";
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    int emboldenPixels = 0;
    if (o.embolden > 0.0f && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // FreeType measures in 1/64 pixel, so a strength of 0.5 is passed as 32. The call leaves
        // the slot's advance alone, hence the whole pixels kept in emboldenPixels.
        FT_Outline_Embolden(&slot->outline, FT_Pos(std::lround(o.embolden * 64.0f)));
        emboldenPixels = int(std::lround(o.embolden));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        error = "FreeType cannot render a glyph";
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.code = code;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // Adding 32 before the shift rounds to the nearest pixel: 680 is 10.6 pixels and gives 712 >>
    // 6 = 11.
    glyph.advance = int((slot->advance.x + 32) >> 6) + emboldenPixels;
    glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.rows), 0.0f);
    for (int y = 0; y < glyph.rows; ++y) {
        // A negative pitch means the bottom row comes first in memory, so rows are then fetched
        // from the far end to keep coverage top-down.
        const unsigned char* row = bitmap.pitch >= 0
                                       ? bitmap.buffer + size_t(y) * size_t(bitmap.pitch)
                                       : bitmap.buffer + size_t(glyph.rows - 1 - y) * size_t(-bitmap.pitch);
        for (int x = 0; x < glyph.width; ++x) glyph.coverage[size_t(y) * glyph.width + x] = row[x] / 255.0f;
    }
    return true;
}

// Returns value itself when it is a power of two, and 1 for anything below 2: 200 gives 256, and
// 256 stays.
int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value) p <<= 1;
    return p;
}

}  // namespace

// Clears result first. Each exit after FreeType has started releases the face, if open, before the
// library.
bool BakeFont(const BakeOptions& o, BakeResult& result, std::string& error) {
    result = BakeResult();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, o.fontPath.c_str(), o.faceIndex, &face) != 0) {
        FT_Done_FreeType(library);
        error = "cannot open the font file " + o.fontPath;
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(o.pixelSize)) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = "the font cannot be set to that pixel size";
        return false;
    }
    std::vector<Glyph> glyphs;
    for (int code = o.first; code <= o.last; ++code) {
        Glyph glyph;
        if (!RenderGlyph(face, o, code, glyph, error)) {
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            return false;
        }
        glyphs.push_back(std::move(glyph));
    }
    // The glyphs own their coverage by now, so nothing below needs the face.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The band every letter shares: the tallest ascent and deepest descent of the baked glyphs.
    int ascent = 0, descent = 0;
    // A letter with top 20 and 20 rows and one with top 14 and 20 rows give ascent 20 and descent
    // 6.
    for (const Glyph& g : glyphs) {
        if (g.rows == 0) continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
    }
    // A glyph with any rows makes this sum positive, so it is 0 only if all are blank or the range
    // holds no codes.
    if (ascent + descent <= 0) {
        error = "every glyph of the range is empty";
        return false;
    }
    const bool hasShadow = o.shadowX != 0 || o.shadowY != 0;
    // Each margin holds the outline plus the shadow's reach on that side. Outline 2 with shadow
    // (3, -1) gives left 2, right 5, top 3 and bottom 2.
    const int extLeft = o.outline + std::max(0, -o.shadowX);
    const int extRight = o.outline + std::max(0, o.shadowX);
    const int extTop = o.outline + std::max(0, -o.shadowY);
    const int extBottom = o.outline + std::max(0, o.shadowY);
    const int cellHeight = extTop + ascent + descent + extBottom;
    // Counted from the top of the cell and equal for all letters, so cells drawn at the same
    // height line up on one baseline.
    const int baseline = extTop + ascent;
    const int extraAdvance = o.extraAdvanceSet ? o.extraAdvance : o.outline;

    std::vector<int> cellWidth(glyphs.size());
    int widest = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // A blank glyph still gets a cell one pixel wide, so it keeps an entry in the table to
        // carry its advance.
        cellWidth[i] = glyphs[i].width > 0 ? glyphs[i].width + extLeft + extRight : 1;
        widest = std::max(widest, cellWidth[i]);
    }
    // Cells go in rows, in code order, with padding between them and around the atlas. Without a
    // given width, take the narrowest power of two whose power-of-two height is not larger.
    auto layout = [&](int width, bool place) {
        // With place false this is a dry run that only measures the height; with place true the
        // same walk also fills result.letters, which must already have its full size.
        int penX = o.padding, penY = o.padding;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // The right-hand padding has to fit too. At width 64, padding 1 and cells of 20, the
            // pen stands at 1, 22 and 43, where 43 + 20 + 1 just fits; the fourth cell wraps.
            if (penX + cellWidth[i] + o.padding > width) {
                penX = o.padding;
                penY += cellHeight + o.padding;
            }
            if (place) {
                BakedLetter& letter = result.letters[i];
                const Glyph& g = glyphs[i];
                letter.code = g.code;
                letter.x = penX;
                letter.y = penY;
                letter.w = cellWidth[i];
                letter.h = cellHeight;
                letter.pre = g.width > 0 ? g.left - extLeft : 0;
                // Chosen so that pre + w + post equals the whole advance. With left 1, width 10,
                // advance 12 and outline 2, pre is -1, w is 14 and post is 1, which adds up to 14,
                // or 12 plus the default extra 2.
                letter.post = g.advance + extraAdvance - letter.pre - letter.w;
            }
            penX += cellWidth[i] + o.padding;
        }
        return NextPowerOfTwo(penY + cellHeight + o.padding);
    };
    int atlasWidth = o.atlasWidth;
    if (atlasWidth == 0) {
        // Starting at a power of two that holds the widest cell means the width check below can
        // fail only for a width given in the options.
        atlasWidth = std::max(64, NextPowerOfTwo(widest + 2 * o.padding));
        while (atlasWidth < 4096 && layout(atlasWidth, false) > atlasWidth) atlasWidth *= 2;
    }
    if (widest + 2 * o.padding > atlasWidth) {
        error = "a letter is wider than the atlas";
        return false;
    }
    // Must come before the placing call, which writes the letters by index.
    result.letters.resize(glyphs.size());
    result.atlasWidth = atlasWidth;
    result.atlasHeight = layout(atlasWidth, true);
    if (result.atlasHeight > 4096) {
        error = "the letters do not fit into a 4096-pixel atlas";
        return false;
    }

    // Transparent pixels carry the colour of the outermost layer, so that linear filtering at a
    // letter's edge blends towards that colour instead of towards black.
    const Layer fillTop = ToLayer(o.fillTop), fillBottom = ToLayer(o.fillBottom);
    const Layer outlineLayer = ToLayer(o.outlineColor), shadowLayer = ToLayer(o.shadowColor);
    // The outline is outermost if there is one, then the shadow, then the fill, represented by its
    // top colour.
    const Layer background = o.outline > 0 ? outlineLayer : hasShadow ? shadowLayer : fillTop;
    result.rgba.assign(size_t(result.atlasWidth) * result.atlasHeight * 4, 0);
    for (size_t p = 0; p < size_t(result.atlasWidth) * result.atlasHeight; ++p) {
        result.rgba[p * 4 + 0] = uint8_t(std::lround(background.r * 255.0f));
        result.rgba[p * 4 + 1] = uint8_t(std::lround(background.g * 255.0f));
        result.rgba[p * 4 + 2] = uint8_t(std::lround(background.b * 255.0f));
    }

    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const BakedLetter& letter = result.letters[i];
        if (g.width == 0) continue;
        const int w = letter.w, h = letter.h;
        std::vector<float> fill(size_t(w) * h, 0.0f);
        for (int y = 0; y < g.rows; ++y) {
            // Converts a bitmap row to a cell row: with the baseline at 22 and a top of 14, the
            // first row lands on row 8.
            int cy = baseline - g.top + y;
            if (cy < 0 || cy >= h) continue;
            for (int x = 0; x < g.width; ++x) fill[size_t(cy) * w + extLeft + x] = g.coverage[size_t(y) * g.width + x];
        }
        // This is the letter's silhouette, which also casts the shadow; without an outline the
        // fill itself serves.
        std::vector<float> outline = o.outline > 0 ? Dilate(fill, w, h, o.outline) : fill;
        std::vector<float> shadow(size_t(w) * h, 0.0f);
        if (hasShadow) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Looks back from the target to its source, so a positive shadowX moves the
                    // shadow right. Sources outside the cell count as empty.
                    int sx = x - o.shadowX, sy = y - o.shadowY;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    shadow[size_t(y) * w + x] = outline[size_t(sy) * w + sx] * o.shadowAlpha;
                }
            }
        }
        for (int y = 0; y < h; ++y) {
            // The gradient runs from the top of the ascent to the baseline, and descenders keep
            // the bottom colour. The lower limit of 1 avoids a division by zero when no glyph
            // rises above the baseline.
            float t = std::clamp(float(y - extTop) / float(std::max(1, ascent)), 0.0f, 1.0f);
            Layer fillLayer = {fillTop.r + (fillBottom.r - fillTop.r) * t, fillTop.g + (fillBottom.g - fillTop.g) * t,
                               fillTop.b + (fillBottom.b - fillTop.b) * t};
            for (int x = 0; x < w; ++x) {
                size_t c = size_t(y) * w + x;
                // Premultiplied "over" from the bottom layer up: shadow, outline, fill.
                float r = 0, gr = 0, b = 0, a = 0;
                // Calls must go from bottom to top, since each layer dims what is already there:
                // two layers of alpha 0.5 give 0.75, not 1.
                auto over = [&](const Layer& layer, float alpha) {
                    r = layer.r * alpha + r * (1 - alpha);
                    gr = layer.g * alpha + gr * (1 - alpha);
                    b = layer.b * alpha + b * (1 - alpha);
                    a = alpha + a * (1 - alpha);
                };
                if (hasShadow) over(shadowLayer, shadow[c]);
                if (o.outline > 0) over(outlineLayer, outline[c]);
                over(fillLayer, fill[c]);
                uint8_t* px = &result.rgba[(size_t(letter.y + y) * result.atlasWidth + letter.x + x) * 4];
                // The sums are premultiplied but the atlas stores plain colour, hence the division
                // by alpha. Where alpha is 0 the background colour written earlier stays.
                if (a > 0.0f) {
                    px[0] = uint8_t(std::lround(std::clamp(r / a, 0.0f, 1.0f) * 255.0f));
                    px[1] = uint8_t(std::lround(std::clamp(gr / a, 0.0f, 1.0f) * 255.0f));
                    px[2] = uint8_t(std::lround(std::clamp(b / a, 0.0f, 1.0f) * 255.0f));
                }
                px[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return true;
}

// The PNG is written first, so a failure with the table leaves the image on disk.
bool WriteBakedFont(const BakeOptions& o, const BakeResult& result, std::string& error) {
    const std::string pngPath = o.outBase + ".png";
    const std::string fntPath = o.outBase + ".fnt";
    // The Bitmap line names the atlas relative to the .fnt file's own folder.
    size_t slash = pngPath.find_last_of("/\\");
    const std::string pngName = slash == std::string::npos ? pngPath : pngPath.substr(slash + 1);
    size_t fontSlash = o.fontPath.find_last_of("/\\");
    const std::string fontName = fontSlash == std::string::npos ? o.fontPath : o.fontPath.substr(fontSlash + 1);

    if (!stbi_write_png(pngPath.c_str(), result.atlasWidth, result.atlasHeight, 4, result.rgba.data(),
                        result.atlasWidth * 4)) {
        error = "cannot write " + pngPath;
        return false;
    }
    // Binary mode keeps the line ends as a bare newline on Windows too.
    FILE* file = std::fopen(fntPath.c_str(), "wb");
    if (!file) {
        error = "cannot write " + fntPath;
        return false;
    }
    std::fprintf(file, "[VELFONT]\n");
    std::fprintf(file, "; %.100s at %d px, outline %d, shadow %d,%d\n", fontName.c_str(), o.pixelSize, o.outline,
                 o.shadowX, o.shadowY);
    std::fprintf(file, "Bitmap = %s\n", pngName.c_str());
    // The code is in hexadecimal with at least two digits, the other fields in decimal: letter 65
    // is written as 41.
    for (const BakedLetter& l : result.letters)
        std::fprintf(file, "Char = %02X, %d, %d, %d, %d, %d, %d\n", l.code, l.x, l.y, l.w, l.h, l.pre, l.post);
    bool ok = std::fflush(file) == 0;
    // Buffered text may fail to reach the disk only at the flush or the close. fclose stands left
    // of the && so that the file is closed even after a failed flush.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) error = "cannot write " + fntPath;
    return ok;
}
