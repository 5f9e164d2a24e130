// 8-bit text drawn with letters cut from one texture, described by a "[VELFONT]" text file.
// Each defined byte is a Sprite drawn about its top-left corner; printing allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"

class App;
class Sprite;

enum FontAlign {
    AlignLeft = 0,
    AlignRight = 1,
    AlignCenter = 2,
};

class Font {
public:
    // A file that cannot be read or does not start with the tag line gives a font without letters.
    Font(App* app, const char* fileName, bool mipmap);
    // Hands the letter pictures that the font file names to Graphics::DecodeAhead, so that a
    // Font made later from the file finds them decoded. Reads through the engine's loader.
    static void DecodeAhead(const char* fileName);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Print(float x, float y, int align, const char* text);
    // Formats into printBuffer (at most 1023 characters; longer results are cut), then prints.
    void PrintFormatted(float x, float y, int align, const char* format, ...) __attribute__((format(printf, 5, 6)));
    float MeasureWidth(const char* text, bool multiline);

    void SetTint(Color tint);
    void SetDepth(float z);
    void SetScale(float value) { scale = value; }
    float GetScale() const { return scale; }
    Color GetTint() const { return color; }
    void SetAspect(float value) { aspect = value; }
    void SetRotation(float value) { rotation = value; }
    void SetTracking(float value) { tracking = value; }
    void SetLineSpacing(float value) { lineSpacing = value; }

    App* app;
    char printBuffer[1024];
    Texture texture;
    Sprite* letters[256];
    float preShift[256];
    float postShift[256];
    float height;
    float scale;
    float aspect;
    float rotation;
    float tracking;
    float lineSpacing;
    Color color;
    float depth;
    uint32_t blend;
    // Textures of earlier Bitmap lines, freed with texture at destruction.
    std::vector<Texture> earlierTextures;

    // Reads a font file already in memory (size bytes, no terminating NUL needed) as the
    // constructor does; fileName is the name Bitmap lines are taken relative to. Without a
    // Graphics a Bitmap line counts as a texture that cannot be loaded.
    void ReadDescription(const char* data, size_t size, const char* fileName, bool mipmap);

    // The pieces of the file reader, kept apart so that each can be checked on its own.
    // The longest line the format allows, and the line buffer that holds it.
    static constexpr size_t LineCapacity = 256;
    // Copies the line at *cursor (up to LF, CR or NUL) into line and moves *cursor past the line
    // ends that follow. A line that does not fit capacity comes back empty (so it is ignored).
    // False at the terminating NUL.
    static bool ReadLine(const char** cursor, char* line, size_t capacity);
    // "Bitmap = name": the name up to the first blank. False when the line names nothing or the
    // name does not fit.
    static bool ParseBitmapLine(const char* line, char* name, size_t capacity);
    // The name put in place of the font file's own name (after its last backslash, else its last
    // slash). False when the result does not fit capacity bytes with its NUL.
    static bool LetterTexturePath(const char* fontFile, const char* name, char* path, size_t capacity);
    struct CharLine {
        int code;
        int x, y, w, h;
        int preShift, postShift;
    };
    // "Char = c, x, y, w, h, pre, post" with c a quoted byte or hexadecimal digits. False for a
    // line without an equals sign, a code above 255, a quote at the end of the line, or fewer
    // than six numbers (or one outside the int range).
    static bool ParseCharLine(const char* line, CharLine* out);

private:
    // The letter drawn for byte b: its own, else the question mark's, else none (-1).
    int LetterIndex(unsigned char b) const;
    float LineStart(float x, int align, const char* line);
};
