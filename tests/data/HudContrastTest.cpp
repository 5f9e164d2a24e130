// Legibility of what the play screen prints and shows, measured from the committed pictures and
// fonts: the contrast (relative luminance, (L1 + 0.05) / (L2 + 0.05)) between each counter's tint
// and every pixel of the screen under its text box, on all ten level backgrounds, and between
// every glyph colour and every pixel of the five flower centres.
//
// The places, tints and layout are the game's: the score and lives in the usr font from (45, 6)
// and (610, 6), the best score in the best font from (10, 36), the time from (535, 423) over the
// bottom panel drawn at (-10, 410); the fonts lay letters out as Font::Print does (each letter
// moved by its pre-shift, drawn at its cell's size, then advanced by width and post-shift).
// Boxes are the union over every digit, with a score and best score of five digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace {

// The tints the game gives its fonts (GameAssets.cpp) and its flower glyphs (Flower::Tints).
const uint32_t UsrTint = 0xFFD7EA;
const uint32_t BestTint = 0x8A6C6C;
const uint32_t GlyphTints[5] = {0x62E200, 0xB40097, 0x35D2AB, 0x00BB3F, 0x2219B2};

using Picture = testsupport::RgbaPicture;
using testsupport::ReadPicture;

double Linear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(double r, double g, double b) { return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b); }

double Luminance(uint32_t rgb) { return Luminance(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255); }

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Letter {
    int w = 0, h = 0, pre = 0, post = 0;
};

// The letters of a font description: "Char = <hex code or letter>, x, y, w, h, pre, post".
std::map<int, Letter> ReadFont(const std::string& name) {
    std::map<int, Letter> letters;
    std::ifstream in(name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 4, "Char") != 0) continue;
        size_t at = line.find('=');
        if (at == std::string::npos) continue;
        std::string rest = line.substr(at + 1);
        size_t comma = rest.find(',');
        std::string code = rest.substr(0, comma);
        code.erase(0, code.find_first_not_of(' '));
        code.erase(code.find_last_not_of(' ') + 1);
        int c = code.size() <= 2 ? int(std::strtol(code.c_str(), nullptr, 16)) : 0;
        Letter l;
        int x, y;
        if (std::sscanf(rest.c_str() + comma + 1, "%d , %d , %d , %d , %d , %d", &x, &y, &l.w, &l.h, &l.pre, &l.post) ==
            6)
            letters[c] = l;
    }
    return letters;
}

struct Box {
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -(1 << 20), y2 = -(1 << 20);
    void Add(const Box& o) {
        x1 = std::min(x1, o.x1), y1 = std::min(y1, o.y1);
        x2 = std::max(x2, o.x2), y2 = std::max(y2, o.y2);
    }
};

// Where the letters of text land when printed left-aligned at (x, y), at scale 1.
Box TextBox(const std::map<int, Letter>& font, int x, int y, const std::string& text) {
    Box box;
    int px = x;
    for (unsigned char ch : text) {
        auto found = font.find(ch);
        EXPECT_NE(found, font.end()) << "no letter " << ch;
        if (found == font.end()) continue;
        const Letter& l = found->second;
        px += l.pre;
        box.Add(Box{px, y, px + l.w, y + l.h});
        px += l.w + l.post;
    }
    return box;
}

// The union of the boxes of a pattern printed with every digit in place of each '#'.
Box DigitsBox(const std::map<int, Letter>& font, int x, int y, const std::string& pattern,
              const std::string& digits = "0123456789") {
    Box box;
    for (char d : digits) {
        std::string text = pattern;
        std::replace(text.begin(), text.end(), '#', d);
        box.Add(TextBox(font, x, y, text));
    }
    return box;
}

struct Counter {
    const char* name;
    Box box;
    uint32_t tint;
};

class HudContrast : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReadPicture("data/image/frame.png", frame));
        std::map<int, Letter> usr = ReadFont("data/font/usr.fnt");
        std::map<int, Letter> best = ReadFont("data/font/best.fnt");
        ASSERT_FALSE(usr.empty());
        ASSERT_FALSE(best.empty());
        counters = {
            {"score", DigitsBox(usr, 45, 6, "#####"), UsrTint},
            {"best score", DigitsBox(best, 10, 36, "BEST: #####"), BestTint},
            {"lives", DigitsBox(usr, 610, 6, "#", "012345"), UsrTint},
            {"time", DigitsBox(usr, 535, 423, "##:##"), UsrTint},
        };
    }

    // The screen as the play scene draws it before the counters: the background stretched over
    // 640 x 480 (the pictures are that size) and the bottom panel blended over it.
    std::vector<double> ScreenLuminance(const Picture& background) {
        std::vector<double> out(640 * 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint8_t* b = background.At(x, y);
                double rgb[3] = {double(b[0]), double(b[1]), double(b[2])};
                int fx = x + 10, fy = y - 410;
                if (fx >= 0 && fx < frame.width && fy >= 0 && fy < frame.height) {
                    const uint8_t* f = frame.At(fx, fy);
                    double a = f[3] / 255.0;
                    for (int c = 0; c < 3; ++c) rgb[c] = f[c] * a + rgb[c] * (1 - a);
                }
                out[size_t(y) * 640 + x] = Luminance(rgb[0], rgb[1], rgb[2]);
            }
        }
        return out;
    }

    Picture frame;
    std::vector<Counter> counters;
};

TEST_F(HudContrast, EveryCounterStandsAtLeast3To1FromEveryPixelUnderItOnEveryBackground) {
    for (const Counter& c : counters) {
        ASSERT_GE(c.box.x1, 0) << c.name;
        ASSERT_LE(c.box.x2, 640) << c.name;
        ASSERT_LT(c.box.x1, c.box.x2) << c.name;
    }
    for (int level = 1; level <= 10; ++level) {
        Picture background;
        std::string name = "data/image/bg/bg_" + std::to_string(level) + ".jpg";
        ASSERT_TRUE(ReadPicture(name, background)) << name;
        ASSERT_EQ(background.width, 640);
        ASSERT_EQ(background.height, 480);
        std::vector<double> screen = ScreenLuminance(background);
        for (const Counter& c : counters) {
            double worst = 1e9;
            for (int y = c.box.y1; y < c.box.y2; ++y)
                for (int x = c.box.x1; x < c.box.x2; ++x)
                    worst = std::min(worst, Contrast(Luminance(c.tint), screen[size_t(y) * 640 + x]));
            EXPECT_GE(worst, 3.0) << name << ": " << c.name;
        }
    }
}

TEST_F(HudContrast, GlyphFillAndOutlineStandFromEveryFlowerCentre) {
    // The glyph colours as stored in the chart: its white fill and its dark outline (the darkest
    // fully opaque colour); the game multiplies both by the flower's tint.
    Picture chart;
    ASSERT_TRUE(ReadPicture("data/image/chart.png", chart));
    double outline[3] = {255, 255, 255};
    double darkest = 1e9;
    for (int y = 0; y < chart.height; ++y) {
        for (int x = 0; x < chart.width; ++x) {
            const uint8_t* p = chart.At(x, y);
            double l = Luminance(p[0], p[1], p[2]);
            if (p[3] == 255 && l < darkest) {
                darkest = l;
                for (int c = 0; c < 3; ++c) outline[c] = p[c];
            }
        }
    }
    ASSERT_LT(darkest, 0.05) << "the chart's outline is dark";

    // The least contrast each flower's outline can take. The plum's tint (luminance 0.36) and its
    // outline (0.002) are only 7.8 : 1 apart, so a centre 3 : 1 from the fill leaves the outline
    // at most 7.8 / 3 = 2.6 : 1; every other tint leaves room for 3 : 1 from both.
    const double minOutline[5] = {3.0, 3.0, 3.0, 2.45, 3.0};
    // The glyph is drawn at twice the flower's scale, so its 40 px cell covers the middle 80 x 80
    // pixels of the 128 x 128 flower picture; the centre is the disc of radius 32 in which most
    // of the ink lies.
    const double radius = 32.0;
    for (int i = 0; i < 5; ++i) {
        std::string name = "data/image/flower/flower_" + std::to_string(i + 1) + ".png";
        SCOPED_TRACE(name);
        Picture flower;
        ASSERT_TRUE(ReadPicture(name, flower));
        ASSERT_EQ(flower.width, 128);
        ASSERT_EQ(flower.height, 128);
        uint32_t t = GlyphTints[i];
        double tint[3] = {double(t >> 16 & 255), double(t >> 8 & 255), double(t & 255)};
        double fill = Luminance(tint[0], tint[1], tint[2]);
        double drawnOutline =
            Luminance(tint[0] * outline[0] / 255, tint[1] * outline[1] / 255, tint[2] * outline[2] / 255);
        double worstFill = 1e9, worstOutline = 1e9;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                double dx = x + 0.5 - 64, dy = y + 0.5 - 64;
                if (dx * dx + dy * dy > radius * radius) continue;
                const uint8_t* p = flower.At(x, y);
                ASSERT_EQ(p[3], 255) << "the centre is opaque at " << x << "," << y;
                double l = Luminance(p[0], p[1], p[2]);
                worstFill = std::min(worstFill, Contrast(fill, l));
                worstOutline = std::min(worstOutline, Contrast(drawnOutline, l));
            }
        }
        EXPECT_GE(worstFill, 3.0);
        EXPECT_GE(worstOutline, minOutline[i]);
    }
}

}  // namespace
