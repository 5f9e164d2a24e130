// Fuzz target of the font file reader: the whole reading loop on the input as a font file, the
// line pieces on each of its lines, and the layout code on the input as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/toolkit/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    // No App: Bitmap lines count as textures that cannot be loaded, letters are untextured and
    // printing walks the text without drawing.
    Font font(nullptr, nullptr, false);
    font.ReadDescription(bytes, size, "data/font/fuzz.fnt", false);

    const std::string text(bytes, size);
    const char* cursor = text.c_str();
    char line[Font::LineCapacity];
    while (Font::ReadLine(&cursor, line, sizeof line)) {
        char name[Font::LineCapacity];
        char path[260];
        if (Font::ParseBitmapLine(line, name, sizeof name)) {
            Font::LetterTexturePath(line, name, path, sizeof path);
        }
        Font::CharLine c;
        Font::ParseCharLine(line, &c);
    }

    font.MeasureWidth(text.c_str(), false);
    font.MeasureWidth(text.c_str(), true);
    for (int align = 0; align < 4; ++align) font.Print(10, 10, align, text.c_str());
    font.PrintFormatted(0, 0, AlignCenter, "%s%s", text.c_str(), text.c_str());
    return 0;
}
