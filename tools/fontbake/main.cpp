// fontbake: renders a font at a pixel size into a PNG atlas and a "[VELFONT]" description.
// Exit status: 0 done, 1 the bake or a write failed, 2 bad arguments.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/fontbake/FontBaker.h"

namespace {

// The ranges and defaults quoted here are typed by hand; the enforced ones are the ParseInt,
// ParseFloat and ParsePair limits and the BakeOptions initialisers, so change both together.
const char* const Usage =
    "usage: fontbake --font FILE --size PX --out BASE [options]\n"
    "  writes BASE.png (white letters with alpha unless colours are given) and BASE.fnt\n"
    "  --font FILE            TrueType/OpenType font file\n"
    "  --face N               face index inside a font collection (default 0)\n"
    "  --size PX              pixel size, 4 to 256\n"
    "  --out BASE             output path without extension; the name may not contain blanks\n"
    "  --chars FIRST-LAST     hexadecimal code range, at most FF (default 20-7E)\n"
    "  --outline PX           outline width, 0 to 8 (default 0)\n"
    "  --outline-color RRGGBB outline colour (default 000000)\n"
    "  --shadow DX,DY         shadow offset in pixels, -8 to 8 each (default none)\n"
    "  --shadow-color RRGGBB  shadow colour (default 000000)\n"
    "  --shadow-alpha A       shadow opacity, 0 to 1 (default 0.6)\n"
    "  --color RRGGBB         fill colour (default FFFFFF)\n"
    "  --gradient RRGGBB      fill colour at the baseline, for a vertical gradient from --color\n"
    "  --embolden PX          extra stroke weight, 0 to 4 pixels\n"
    "  --extra-advance PX     pixels added to every advance, -16 to 16 (default: outline width)\n"
    "  --padding PX           transparent pixels between cells, 1 to 8 (default 2)\n"
    "  --atlas-width PX       atlas width, a power of two from 64 to 4096 (default: fitted)\n"
    "  --help                 this text\n";

// Accepts text only if strtol consumes all of it, so "12x" fails. The empty check is needed
// because strtol would stop at the terminator at once and yield 0. On failure out keeps its old
// value.
bool ParseInt(const char* text, long low, long high, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // An overflowing number is reported through errno, which is why it is cleared before the call.
    // The range is tested while the value is still a long, so the narrowing to int cannot lose
    // anything.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = int(value);
    return true;
}

bool ParseFloat(const char* text, float low, float high, float& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(text, &end);
    // strtof accepts "nan", and every comparison with NaN is false; writing the range test as a
    // negated "inside" makes NaN fail, where "value < low || value > high" would let it through.
    if (errno != 0 || *end != '\0' || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

bool ParseColor(const char* text, uint32_t& out) {
    // Exactly six digits keep the value within 0xRRGGBB. The digit check is still needed because
    // strtoul itself accepts signs, blanks and a prefix: "0x12AB" also has six characters.
    if (!text || std::strlen(text) != 6) return false;
    for (const char* c = text; *c; ++c)
        if (!std::strchr("0123456789abcdefABCDEF", *c)) return false;
    out = uint32_t(std::strtoul(text, nullptr, 16));
    return true;
}

// The two-digit limit is what holds codes to 0xFF, the highest the format can index.
bool ParseHex(const std::string& text, int& out) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (!std::strchr("0123456789abcdefABCDEF", c)) return false;
    out = int(std::strtol(text.c_str(), nullptr, 16));
    return true;
}

bool ParseRange(const char* text, int& first, int& last) {
    std::string s = text ? text : "";
    size_t dash = s.find('-');
    if (dash == std::string::npos) return false;
    // "20-7E" splits into 0x20 and 0x7E, giving 32 to 126. The split is at the first dash, so a
    // second one lands in the right half and ParseHex rejects it. Equal ends are valid and select
    // one character.
    return ParseHex(s.substr(0, dash), first) && ParseHex(s.substr(dash + 1), last) && first <= last;
}

bool ParsePair(const char* text, int& a, int& b) {
    std::string s = text ? text : "";
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    // "2,-3" gives a = 2 and b = -3. If only the second half is bad, a has already been written,
    // which is harmless as main stops on failure.
    return ParseInt(s.substr(0, comma).c_str(), -8, 8, a) && ParseInt(s.substr(comma + 1).c_str(), -8, 8, b);
}

// Returns the bad-arguments exit status so that main can report and leave in one statement.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "fontbake: %s\n%s", message.c_str(), Usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    BakeOptions o;
    bool gradient = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // Names are checked before the value is fetched, so an unknown option at the end is
        // reported as unknown rather than as lacking a value. A new option needs an entry here and
        // a branch below.
        static const char* const known[] = {"--font",         "--face",          "--size",          "--out",
                                            "--chars",        "--outline",       "--outline-color", "--shadow",
                                            "--shadow-color", "--shadow-alpha",  "--color",         "--gradient",
                                            "--embolden",     "--extra-advance", "--padding",       "--atlas-width"};
        bool isKnown = false;
        for (const char* name : known) isKnown = isKnown || option == name;
        if (!isKnown) return Refuse("unknown option " + option);
        if (i + 1 >= argc) return Refuse("missing value after " + option);
        // The next argument is taken whatever it looks like, which lets "--extra-advance -2" work.
        // A repeated option overwrites the earlier value.
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--font") {
            o.fontPath = value;
            ok = !o.fontPath.empty();
        } else if (option == "--face") {
            ok = ParseInt(value, 0, 255, o.faceIndex);
        } else if (option == "--size") {
            ok = ParseInt(value, 4, 256, o.pixelSize);
        } else if (option == "--out") {
            o.outBase = value;
            // The loader reads the atlas name up to the first blank, in lines of at most 255
            // characters, and joins it with the folder into a 259-character path.
            ok = !o.outBase.empty() && o.outBase.size() <= 200 &&
                 o.outBase.find_first_of(" \t\r\n") == std::string::npos;
        } else if (option == "--chars") {
            ok = ParseRange(value, o.first, o.last);
        } else if (option == "--outline") {
            ok = ParseInt(value, 0, 8, o.outline);
        } else if (option == "--outline-color") {
            ok = ParseColor(value, o.outlineColor);
        } else if (option == "--shadow") {
            ok = ParsePair(value, o.shadowX, o.shadowY);
        } else if (option == "--shadow-color") {
            ok = ParseColor(value, o.shadowColor);
        } else if (option == "--shadow-alpha") {
            ok = ParseFloat(value, 0.0f, 1.0f, o.shadowAlpha);
        } else if (option == "--color") {
            ok = ParseColor(value, o.fillTop);
        } else if (option == "--gradient") {
            ok = ParseColor(value, o.fillBottom);
            gradient = true;
        } else if (option == "--embolden") {
            ok = ParseFloat(value, 0.0f, 4.0f, o.embolden);
        } else if (option == "--extra-advance") {
            ok = ParseInt(value, -16, 16, o.extraAdvance);
            // The flag separates an explicit 0 from no option at all, where the advance grows by
            // the outline width.
            o.extraAdvanceSet = true;
        } else if (option == "--padding") {
            ok = ParseInt(value, 1, 8, o.padding);
        } else if (option == "--atlas-width") {
            // A power of two shares no bits with its predecessor: 256 & 255 is 0, while 300 & 299
            // is 296. Zero would pass this test too, but the lower limit of 64 excludes it.
            ok = ParseInt(value, 64, 4096, o.atlasWidth) && (o.atlasWidth & (o.atlasWidth - 1)) == 0;
        } else {
            return Refuse("unknown option " + option);
        }
        if (!ok) return Refuse("bad value for " + option + ": " + value);
    }
    // Size 0 can only mean "not given", since the parser accepts nothing below 4.
    if (o.fontPath.empty() || o.outBase.empty() || o.pixelSize == 0)
        return Refuse("--font, --size and --out are required");
    // Done after the loop because --color may follow other options; without it, a lone --color
    // would fade to the default white at the baseline.
    if (!gradient) o.fillBottom = o.fillTop;

    BakeResult result;
    std::string error;
    // Short-circuiting means nothing is written unless the bake succeeded, and error holds the
    // reason from whichever step failed.
    if (!BakeFont(o, result, error) || !WriteBakedFont(o, result, error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    // The first letter's height speaks for the whole set because all letters span the same band.
    std::printf("fontbake: %s.fnt, %zu letters, atlas %d x %d, letter height %d\n", o.outBase.c_str(),
                result.letters.size(), result.atlasWidth, result.atlasHeight,
                result.letters.empty() ? 0 : result.letters[0].h);
    return 0;
}
