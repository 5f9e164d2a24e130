/*
 * Builds up to 256 letter sprites from a text description and draws and measures strings with
 * them. The description is read in order: a Bitmap line loads a texture, and the Char lines after
 * it cut their letters from the texture loaded last. Print and MeasureWidth choose letters through
 * LetterIndex and add up the same shifts, widths and tracking, so a change to one must be made in
 * the other or aligned text drifts. The font owns its sprites and textures and gives them up in
 * its destructor.
 */
#include "engine/toolkit/Font.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "engine/resource/ResourceLoader.h"
#include "engine/toolkit/Sprite.h"

namespace {

// The first line must equal this exactly; even a trailing blank leaves the font without letters.
const char FontTag[] = "[VELFONT]";
const size_t PathCapacity = 260;
// The letter that stands in for bytes the font has none for.
const int QuestionMark = '?';

// The blanks of isspace in the C locale, compared directly so that a negative char value is no
// problem.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n' || c == '\r'; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// The -1 for any other character is what ends the digit loop in ParseCharLine.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decimal integer as a scanf "%d" reads one: blanks, an optional sign, at least one digit.
// False when there is no digit or the value leaves the int range.
bool ReadInt(const char** cursor, int* value) {
    const char* p = SkipBlanks(*cursor);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // One more than INT_MAX is let through so that -2147483648 can be read; the check after
        // the sign refuses +2147483648. Stopping here also keeps v from overflowing on long digit
        // runs.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
        ++p;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    *value = static_cast<int>(v);
    *cursor = p;
    return true;
}

}  // namespace

Font::Font(App* owner, const char* fileName, bool mipmap)
    : app(owner),
      printBuffer(),
      texture(nullptr),
      letters(),
      preShift(),
      postShift(),
      height(0.0f),
      scale(1.0f),
      aspect(1.0f),
      rotation(0.0f),
      tracking(0.0f),
      lineSpacing(1.0f),
      color(0xFFFFFFFFu),
      depth(0.5f),
      blend(AlphaBlend) {
    // After any early return the letters stay null, so Print draws nothing and MeasureWidth gives
    // 0.
    if (resourceLoader == nullptr || fileName == nullptr) return;
    uint32_t size = 0;
    void* data = resourceLoader->Load(fileName, &size);
    if (data == nullptr) return;
    ReadDescription(static_cast<const char*>(data), size, fileName, mipmap);
    ResourceLoader::Free(data);
}

// Textures can only be freed through the app's Graphics, so it must still exist when the font is
// destroyed.
Font::~Font() {
    for (Sprite*& letter : letters) {
        delete letter;
        letter = nullptr;
    }
    if (app != nullptr && app->graphics != nullptr) {
        for (Texture t : earlierTextures) app->graphics->FreeTexture(t);
        if (texture != nullptr) app->graphics->FreeTexture(texture);
    }
}

// A run of line ends counts as one, so "A\r\n\r\nB" gives "A" and then "B". Only line ends at the
// very start of the text yield an empty line.
bool Font::ReadLine(const char** cursor, char* line, size_t capacity) {
    const char* p = *cursor;
    if (*p == '\0') return false;
    size_t length = 0;
    bool tooLong = false;
    while (*p != '\0' && *p != '\n' && *p != '\r') {
        // One place is kept for the NUL: a capacity of 256 holds 255 characters.
        if (length + 1 < capacity) {
            line[length++] = *p;
        } else {
            tooLong = true;
        }
        ++p;
    }
    if (capacity > 0) line[tooLong ? 0 : length] = '\0';
    while (*p == '\n' || *p == '\r') ++p;
    *cursor = p;
    return true;
}

// Anything after the name is ignored.
bool Font::ParseBitmapLine(const char* line, char* name, size_t capacity) {
    if (std::strncmp(line, "Bitmap", 6) != 0) return false;
    const char* p = SkipBlanks(line + 6);
    if (*p != '=') return false;
    p = SkipBlanks(p + 1);
    size_t length = 0;
    while (p[length] != '\0' && !IsBlank(p[length])) ++length;
    if (length == 0 || length + 1 > capacity) return false;
    std::memcpy(name, p, length);
    name[length] = '\0';
    return true;
}

bool Font::LetterTexturePath(const char* fontFile, const char* name, char* path, size_t capacity) {
    const char* cut = std::strrchr(fontFile, '\\');
    if (cut == nullptr) cut = std::strrchr(fontFile, '/');
    // Counts the separator too: for "data\menu.fnt" the cut is at 4 and 5 characters are kept.
    // Without a separator the name stands alone.
    const size_t folderLength = cut != nullptr ? static_cast<size_t>(cut - fontFile) + 1 : 0;
    const size_t nameLength = std::strlen(name);
    if (folderLength + nameLength + 1 > capacity) return false;
    std::memcpy(path, fontFile, folderLength);
    std::memcpy(path + folderLength, name, nameLength + 1);
    return true;
}

// For example, Char = "A", 0, 0, 12, 16, 1, 2 gives code 65, a 12 by 16 rectangle at 0, 0 and the
// shifts 1 and 2. out is written only when the whole line is good.
bool Font::ParseCharLine(const char* line, CharLine* out) {
    if (std::strncmp(line, "Char", 4) != 0) return false;
    // The first equals sign is the separator, so a quoted equals sign later in the line can still
    // be the character.
    const char* p = std::strchr(line, '=');
    if (p == nullptr) return false;
    ++p;
    while (*p == ' ') ++p;
    int code = 0;
    if (*p == '"') {
        // The byte after the opening quote is the character, whatever it is; the byte after it
        // closes the quote unread. Either one missing means the line ended inside the quote.
        if (p[1] == '\0' || p[2] == '\0') return false;
        // Without the cast a byte above 127 could become a negative index into letters.
        code = static_cast<unsigned char>(p[1]);
        p += 3;
    } else {
        int digit;
        while ((digit = HexValue(*p)) >= 0) {
            // "41" becomes 4 and then 4 * 16 + 1 = 65. The limit is tested at each digit, so code
            // always fits the 256 letters and cannot overflow.
            code = code * 16 + digit;
            if (code > 255) return false;
            ++p;
        }
    }
    int values[6];
    for (int& value : values) {
        p = SkipBlanks(p);
        // Each number needs its own comma in front; text after the sixth number is not looked at.
        if (*p != ',') return false;
        ++p;
        if (!ReadInt(&p, &value)) return false;
    }
    out->code = code;
    out->x = values[0];
    out->y = values[1];
    out->w = values[2];
    out->h = values[3];
    out->preShift = values[4];
    out->postShift = values[5];
    return true;
}

// Makes the same tag check and builds the same paths as ReadDescription, so both name the same
// files; Char lines are passed over.
void Font::DecodeAhead(const char* fileName) {
    if (resourceLoader == nullptr || fileName == nullptr) return;
    uint32_t size = 0;
    void* data = resourceLoader->Load(fileName, &size);
    if (data == nullptr) return;
    std::vector<char> text(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    text.push_back('\0');
    ResourceLoader::Free(data);
    const char* cursor = text.data();
    char line[LineCapacity];
    if (!ReadLine(&cursor, line, sizeof line) || std::strcmp(line, FontTag) != 0) return;
    while (ReadLine(&cursor, line, sizeof line)) {
        char name[LineCapacity];
        char path[PathCapacity];
        if (std::strncmp(line, "Bitmap", 6) == 0 && ParseBitmapLine(line, name, sizeof name) &&
            LetterTexturePath(fileName, name, path, sizeof path))
            Graphics::DecodeAhead(resourceLoader, path);
    }
}

void Font::ReadDescription(const char* data, size_t size, const char* fileName, bool mipmap) {
    if (data == nullptr) return;
    // The reader walks a NUL-terminated copy; a NUL inside the data ends the text there.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const char* cursor = text.data();
    char line[LineCapacity];
    if (!ReadLine(&cursor, line, sizeof line) || std::strcmp(line, FontTag) != 0) return;
    while (ReadLine(&cursor, line, sizeof line)) {
        if (std::strncmp(line, "Bitmap", 6) == 0) {
            char name[LineCapacity];
            // A malformed Bitmap line is skipped, but a texture that cannot be loaded ends the
            // reading, and the letters made so far remain.
            if (!ParseBitmapLine(line, name, sizeof name)) continue;
            char path[PathCapacity];
            // A path too long for any file name is a texture that cannot be loaded.
            Texture loaded = nullptr;
            if (fileName != nullptr && app != nullptr && app->graphics != nullptr &&
                LetterTexturePath(fileName, name, path, sizeof path)) {
                loaded = app->graphics->LoadTexture(path, 0, mipmap);
            }
            if (loaded == nullptr) return;
            // Letters already made still draw from this texture, so it is kept until the
            // destructor.
            if (texture != nullptr) earlierTextures.push_back(texture);
            texture = loaded;
        } else if (std::strncmp(line, "Char", 4) == 0) {
            CharLine c;
            if (!ParseCharLine(line, &c)) continue;
            // A code defined twice keeps its last definition.
            delete letters[c.code];
            letters[c.code] = new Sprite(app, texture, static_cast<float>(c.x), static_cast<float>(c.y),
                                         static_cast<float>(c.w), static_cast<float>(c.h));
            preShift[c.code] = static_cast<float>(c.preShift);
            postShift[c.code] = static_cast<float>(c.postShift);
            // The tallest letter sets the line height that Print uses.
            if (static_cast<float>(c.h) > height) height = static_cast<float>(c.h);
        }
    }
}

int Font::LetterIndex(unsigned char b) const {
    if (letters[b] != nullptr) return b;
    if (letters[QuestionMark] != nullptr) return QuestionMark;
    return -1;
}

// Two letters of width 10 with shifts 1 and 2 and no tracking measure 26, or 52 at scale 2. The
// tracking after the last letter is included.
float Font::MeasureWidth(const char* text, bool multiline) {
    if (text == nullptr) return 0.0f;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    float widest = 0.0f;
    bool first = true;
    while (*p != '\0') {
        float raw = 0.0f;
        for (; *p != '\0' && *p != '\n'; ++p) {
            const int i = LetterIndex(*p);
            if (i >= 0) raw += postShift[i] + preShift[i] + letters[i]->width + tracking;
        }
        // The first line is taken whatever its width, so negative shifts or tracking can give a
        // negative result.
        if (first || raw > widest) widest = raw;
        first = false;
        if (!multiline) break;
        while (*p == '\n' || *p == '\r') ++p;
    }
    return widest * aspect * scale;
}

float Font::LineStart(float x, int align, const char* line) {
    if (align == AlignRight) return x - MeasureWidth(line, false);
    // Half the width is cut to whole pixels: a width of 25 moves the start left by 12, so a whole
    // x stays whole.
    if (align == AlignCenter) return x - std::trunc(MeasureWidth(line, false) * 0.5f);
    return x;
}

void Font::Print(float x, float y, int align, const char* text) {
    if (text == nullptr) return;
    // Only the low two bits count; a value of 3 matches neither test in LineStart and prints as
    // left-aligned.
    const int a = align & 3;
    float px = LineStart(x, a, text);
    float py = y;
    // The aspect stretches horizontal distances only; heights use scale alone.
    const float advance = scale * aspect;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        if (*p == '\n') {
            // Lines advance by whole pixels.
            py += std::trunc(height * scale * lineSpacing);
            // Each line is measured and aligned by itself, from the byte after the line feed.
            px = LineStart(x, a, reinterpret_cast<const char*>(p + 1));
            continue;
        }
        const int i = LetterIndex(*p);
        // A byte without any letter takes no room, as in MeasureWidth.
        if (i < 0) continue;
        Sprite* letter = letters[i];
        px += preShift[i] * advance;
        // The rotation turns each letter by itself; the pen still moves along a horizontal line.
        letter->DrawTransformed(px, py, rotation, advance, scale);
        px += (letter->width + postShift[i] + tracking) * advance;
    }
}

void Font::PrintFormatted(float x, float y, int align, const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(printBuffer, sizeof printBuffer, format, args);
    va_end(args);
    // Some C runtimes leave a cut result without its NUL, and Print reads up to one.
    printBuffer[sizeof printBuffer - 1] = '\0';
    Print(x, y, align, printBuffer);
}

// Reaches only the letters that exist now; ReadDescription does not pass the colour on to letters
// it makes later.
void Font::SetTint(Color tint) {
    color = tint;
    for (Sprite* letter : letters) {
        if (letter != nullptr) letter->SetVertexColor(tint, -1);
    }
}

// Like SetTint, this changes existing letters only.
void Font::SetDepth(float z) {
    depth = z;
    for (Sprite* letter : letters) {
        if (letter != nullptr) letter->SetVertexDepth(z, -1);
    }
}
