// 8-bit text drawn with letters cut from one texture, described by a "[VELFONT]" text file.
// Each defined byte is a Sprite drawn about its top-left corner; printing allocates nothing.
#pragma once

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
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Print(float x, float y, int align, const char* text);
    // Formats into printBuffer (at most 1023 characters; longer results are cut), then prints.
    void PrintFormatted(float x, float y, int align, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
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
};
