// The bitmap-font reader and font layout on the toolkit App: the description file's lines and
// table, the pen's movement by alignment, shifts, tracking and line feeds, and stand-ins for
// missing letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/App.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "tests/support/ToolkitApp.h"

namespace {

// Writes a font file into the scratch folder and loads it.
struct FontFile {
    FontFile(const std::string& name, const std::string& text) : path(ScratchPath(name)) {
        WriteScratchFile(name, text);
    }
    std::string path;
};

// Left edge of a letter as it was drawn last.
float DrawnX(const Font& f, unsigned char c) { return f.letters[c]->quad.v[0].x; }
float DrawnY(const Font& f, unsigned char c) { return f.letters[c]->quad.v[0].y; }

}  // namespace

TEST(FontReader, CharLines) {
    struct Case {
        const char* line;
        bool accepted;
        int code, x, y, w, h, pre, post;
    } cases[] = {
        {"Char=41,1,2,3,4,5,6", true, 0x41, 1, 2, 3, 4, 5, 6},
        {"Char = 6a , 10 , 20 , 30 , 40 , -1 , -2", true, 0x6A, 10, 20, 30, 40, -1, -2},
        {"Char id=FF,0,0,1,1,0,0", true, 255, 0, 0, 1, 1, 0, 0},
        {"Char = \"A\",7,8,9,10,11,12", true, 'A', 7, 8, 9, 10, 11, 12},
        {"Char = \"\"\",1,1,1,1,1,1", true, '"', 1, 1, 1, 1, 1, 1},  // the quoted double quote
        {"Char = \"=\",+1,1,1,1,1,1", true, '=', 1, 1, 1, 1, 1, 1},
        {"Char = 0041,1,1,1,1,1,1", true, 0x41, 1, 1, 1, 1, 1, 1},
        {"Char = 100,1,1,1,1,1,1", false, 0, 0, 0, 0, 0, 0, 0},           // code above 255
        {"Char = FFFFFFFFFFFF,1,1,1,1,1,1", false, 0, 0, 0, 0, 0, 0, 0},  // would overflow any integer
        {"Char 41,1,1,1,1,1,1", false, 0, 0, 0, 0, 0, 0, 0},              // no equals sign
        {"Char = 41,1,2,3,4,5", false, 0, 0, 0, 0, 0, 0, 0},              // five numbers
        {"Char = 41,1,2,3,x,5,6", false, 0, 0, 0, 0, 0, 0, 0},
        {"Char = 41 1,2,3,4,5,6", false, 0, 0, 0, 0, 0, 0, 0},  // a comma missing
        {"Char = \"", false, 0, 0, 0, 0, 0, 0, 0},              // the line ends in the quote
        {"Char = \"A", false, 0, 0, 0, 0, 0, 0, 0},
        {"Char = 41,1,2,3,4,5,99999999999", false, 0, 0, 0, 0, 0, 0, 0},  // outside the int range
        {"Chars = 41,1,2,3,4,5,6", true, 0x41, 1, 2, 3, 4, 5, 6},         // only the start counts
        {"char = 41,1,2,3,4,5,6", false, 0, 0, 0, 0, 0, 0, 0},            // keywords are case-sensitive
    };
    for (const Case& c : cases) {
        Font::CharLine out = {-1, -1, -1, -1, -1, -1, -1};
        const bool accepted = Font::ParseCharLine(c.line, &out);
        EXPECT_EQ(accepted, c.accepted) << c.line;
        if (!accepted || !c.accepted) continue;
        EXPECT_EQ(out.code, c.code) << c.line;
        EXPECT_EQ(out.x, c.x) << c.line;
        EXPECT_EQ(out.y, c.y) << c.line;
        EXPECT_EQ(out.w, c.w) << c.line;
        EXPECT_EQ(out.h, c.h) << c.line;
        EXPECT_EQ(out.preShift, c.pre) << c.line;
        EXPECT_EQ(out.postShift, c.post) << c.line;
    }
}

TEST(FontReader, BitmapLinesAndPaths) {
    struct Case {
        const char* line;
        const char* name;  // null: refused
    } lines[] = {
        {"Bitmap = letters.png", "letters.png"},
        {"Bitmap=letters.png", "letters.png"},
        {"Bitmap \t=   a.png trailing words", "a.png"},
        {"Bitmap = ", nullptr},
        {"Bitmap letters.png", nullptr},
    };
    for (const Case& c : lines) {
        char name[Font::LineCapacity];
        const bool accepted = Font::ParseBitmapLine(c.line, name, sizeof name);
        EXPECT_EQ(accepted, c.name != nullptr) << c.line;
        if (accepted && c.name) {
            EXPECT_STREQ(name, c.name) << c.line;
        }
    }

    struct PathCase {
        const char* font;
        const char* result;
    } paths[] = {
        {"data/font/usr.fnt", "data/font/x.png"},
        {"data\\font\\usr.fnt", "data\\font\\x.png"},
        {"usr.fnt", "x.png"},
        {"a/b\\c/usr.fnt", "a/b\\x.png"},  // the last backslash wins over any slash
    };
    for (const PathCase& c : paths) {
        char path[260];
        ASSERT_TRUE(Font::LetterTexturePath(c.font, "x.png", path, sizeof path)) << c.font;
        EXPECT_STREQ(path, c.result);
    }
    const std::string folder = std::string(250, 'd') + "/";
    char path[260];
    EXPECT_TRUE(Font::LetterTexturePath((folder + "f.fnt").c_str(), "12345678", path, sizeof path));
    EXPECT_FALSE(Font::LetterTexturePath((folder + "f.fnt").c_str(), "123456789", path, sizeof path));
}

TEST(FontReader, LineReader) {
    const std::string longLine(256, 'x');
    const std::string text = "one\r\n\r\ntwo\rthree\n" + std::string(255, 'y') + "\n" + longLine + "\nfour";
    const char* cursor = text.c_str();
    char line[Font::LineCapacity];
    std::string seen;
    while (Font::ReadLine(&cursor, line, sizeof line)) seen += std::string(line) + "|";
    EXPECT_EQ(seen, "one|two|three|" + std::string(255, 'y') + "||four|");
}

TEST(Font, FileTable) {
    App* app = TestApp();
    const std::string longLine = "[VELFONT]\nChar=41,0,0,8,16,0,0" + std::string(300, ' ') + "\nChar=42,0,0,8,16,0,0\n";
    WriteScratchBmp("letters.bmp", 64, 32);
    struct Case {
        const char* name;
        const char* text;
        const char* defined;  // bytes that get letters
        bool textured;
    } cases[] = {
        {"good.fnt", "[VELFONT]\nBitmap = letters.bmp\nChar=41,0,0,8,16,0,0\nChar=\"b\",8,0,8,16,0,0\n", "Ab", true},
        {"crlf.fnt", "[VELFONT]\r\n\r\nBitmap=letters.bmp\r\nChar=41,0,0,8,16,0,0\r\n", "A", true},
        {"blank-tag.fnt", "[VELFONT] \nChar=41,0,0,8,16,0,0\n", "", false},
        {"no-tag.fnt", "Char=41,0,0,8,16,0,0\n", "", false},
        {"empty.fnt", "", "", false},
        {"comments.fnt", "[VELFONT]\n# a comment\nBitmap\nChar=42\nChar=41,0,0,8,16,0,0\n", "A", false},
        // A texture that cannot be loaded stops the reading; letters before it stay.
        {"lost-bitmap.fnt", "[VELFONT]\nChar=41,0,0,8,16,0,0\nBitmap = missing.bmp\nChar=42,0,0,8,16,0,0\n", "A",
         false},
        {"quote-at-end.fnt", "[VELFONT]\nChar=41,0,0,8,16,0,0\nChar=\"", "A", false},
        {"long-line.fnt", longLine.c_str(), "B", false},
    };
    for (const Case& c : cases) {
        FontFile file(c.name, c.text);
        Font font(app, file.path.c_str(), false);
        std::string defined;
        for (int i = 0; i < 256; ++i) {
            if (font.letters[i] != nullptr) defined += static_cast<char>(i);
        }
        EXPECT_EQ(defined, c.defined) << c.name;
        EXPECT_EQ(font.texture != nullptr, c.textured) << c.name;
        for (unsigned char ch : defined) {
            EXPECT_EQ(font.letters[ch]->GetTexture(), font.texture) << c.name;
        }
    }
    Font missing(app, ScratchPath("no-such-font.fnt").c_str(), false);
    EXPECT_EQ(missing.MeasureWidth("abc", true), 0.0f);
    {
        ScopedScene scene;
        missing.Print(0, 0, AlignLeft, "abc");  // draws nothing, and must not fail
    }
}

TEST(Font, GameFontFindsItsPictureBesideIt) {
    // A name relative to the program's folder, as the game gives it; the picture is found in
    // the font's own folder.
    Font font(TestApp(), "data/font/usr.fnt", false);
    ASSERT_NE(font.texture, nullptr);
    int letters = 0;
    for (Sprite* letter : font.letters) {
        if (letter == nullptr) continue;
        ++letters;
        EXPECT_EQ(letter->GetTexture(), font.texture);
    }
    EXPECT_GT(letters, 60);
    EXPECT_GT(font.MeasureWidth("Score", false), 0.0f);
}

TEST(Font, LaterCharLineWinsAndHeightIsTheTallest) {
    FontFile file("twice.fnt", "[VELFONT]\nChar=41,0,0,8,16,1,2\nChar=41,0,0,5,9,3,4\nChar=42,0,0,5,12,0,0\n");
    Font font(TestApp(), file.path.c_str(), false);
    ASSERT_NE(font.letters[0x41], nullptr);
    EXPECT_EQ(font.letters[0x41]->width, 5);
    EXPECT_EQ(font.preShift[0x41], 3);
    EXPECT_EQ(font.postShift[0x41], 4);
    EXPECT_EQ(font.height, 16);  // the largest h of all lines, the replaced one included
}

class FontLayout : public ::testing::Test {
protected:
    // Untextured letters: a 10 wide, b 15 wide (with shifts), c and d 5 wide, all 16 high.
    void SetUp() override {
        FontFile file("layout.fnt",
                      "[VELFONT]\n"
                      "Char=\"a\",0,0,10,16,0,0\n"
                      "Char=\"b\",0,0,15,16,2,-1\n"
                      "Char=\"c\",0,0,5,16,0,0\n"
                      "Char=\"d\",0,0,5,16,0,0\n"
                      "Char=\"e\",0,0,1,16,0,0\n");
        font = new Font(TestApp(), file.path.c_str(), false);
    }
    void TearDown() override { delete font; }
    Font* font = nullptr;
};

TEST_F(FontLayout, MeasureWidth) {
    // a: 10, b: 2 + 15 - 1 = 16.
    EXPECT_EQ(font->MeasureWidth("ab", false), 26);
    EXPECT_EQ(font->MeasureWidth("ab\ncdcdcd", false), 26);
    EXPECT_EQ(font->MeasureWidth("ab\ncdcdcd", true), 30);
    EXPECT_EQ(font->MeasureWidth("ab\n\r\ncdcdcd\n", true), 30);
    EXPECT_EQ(font->MeasureWidth("", true), 0);
    EXPECT_EQ(font->MeasureWidth("a?z", false), 10);  // no letter and no question mark
    font->SetTracking(1);
    font->SetScale(2);
    font->SetAspect(0.5f);
    EXPECT_EQ(font->MeasureWidth("ab", false), 28);
}

TEST_F(FontLayout, AlignmentStartsThePen) {
    // At scale 1.5, "caa" measures 7.5 + 15 + 15 = 37.5.
    font->SetScale(1.5f);
    ASSERT_FLOAT_EQ(font->MeasureWidth("caa", false), 37.5f);
    struct Case {
        int align;
        float start;
    } cases[] = {{AlignLeft, 100}, {AlignRight, 62.5f}, {AlignCenter, 82}, {3, 100}, {AlignRight | 4, 62.5f}};
    ScopedScene scene;
    for (const Case& c : cases) {
        font->Print(100, 10, c.align, "caa");
        EXPECT_FLOAT_EQ(DrawnX(*font, 'c'), c.start) << "align " << c.align;
        EXPECT_FLOAT_EQ(DrawnY(*font, 'c'), 10);
    }
}

TEST_F(FontLayout, ShiftsAndTrackingMoveThePen) {
    ScopedScene scene;
    font->SetTracking(3);
    font->Print(0, 0, AlignLeft, "bac");
    EXPECT_FLOAT_EQ(DrawnX(*font, 'b'), 2);   // pre shift before the letter
    EXPECT_FLOAT_EQ(DrawnX(*font, 'a'), 19);  // 2 + 15 - 1 + 3
    EXPECT_FLOAT_EQ(DrawnX(*font, 'c'), 32);  // 19 + 10 + 3
    // Letters are drawn at scale * aspect across and scale down.
    font->SetScale(2);
    font->SetAspect(0.5f);
    font->Print(0, 0, AlignLeft, "a");
    EXPECT_FLOAT_EQ(font->letters[0x61]->quad.v[1].x, 10);
    EXPECT_FLOAT_EQ(font->letters[0x61]->quad.v[2].y, 32);
}

TEST_F(FontLayout, LineFeedsAdvanceWholePixelsAndRealign) {
    font->SetScale(1.3f);
    ScopedScene scene;
    font->Print(200, 50, AlignCenter, "ab\ncd");
    // 16 * 1.3 = 20.8, truncated to 20.
    EXPECT_FLOAT_EQ(DrawnY(*font, 'a'), 50);
    EXPECT_FLOAT_EQ(DrawnY(*font, 'c'), 70);
    // Each line centred by its own width: 26 * 1.3 = 33.8 -> 16; 10 * 1.3 = 13 -> 6.
    EXPECT_FLOAT_EQ(DrawnX(*font, 'a'), 200 - 16);
    EXPECT_FLOAT_EQ(DrawnX(*font, 'c'), 200 - 6);
    font->SetLineSpacing(2);
    font->Print(0, 0, AlignLeft, "a\n\nc");
    EXPECT_FLOAT_EQ(DrawnY(*font, 'c'), 2 * 41);  // trunc(16 * 1.3 * 2) per line feed
}

TEST(Font, QuestionMarkStandsInForMissingLetters) {
    FontFile file("question.fnt", "[VELFONT]\nChar=3F,0,0,4,8,1,1\n");
    Font font(TestApp(), file.path.c_str(), false);
    EXPECT_EQ(font.MeasureWidth("xyz\r", false), 24);  // a CR inside a line is a byte as well
    ScopedScene scene;
    font.Print(0, 0, AlignLeft, "xyz");
    EXPECT_FLOAT_EQ(DrawnX(font, '?'), 1 + 6 + 6);
}

TEST(Font, PrintFormattedCutsAt1023Characters) {
    FontFile file("one.fnt", "[VELFONT]\nChar=\"a\",0,0,1,1,0,0\n");
    Font font(TestApp(), file.path.c_str(), false);
    const std::string text(2000, 'a');
    ScopedScene scene;
    font.PrintFormatted(0, 0, AlignLeft, "%s", text.c_str());
    EXPECT_EQ(std::strlen(font.printBuffer), 1023u);
    EXPECT_FLOAT_EQ(DrawnX(font, 'a'), 1022);  // the last letter drawn is the 1023rd
    font.PrintFormatted(5, 0, AlignLeft, "%d%s", 12, "aa");
    EXPECT_STREQ(font.printBuffer, "12aa");
    EXPECT_FLOAT_EQ(DrawnX(font, 'a'), 6);
}

TEST(Font, TintAndDepthReachEveryLetter) {
    FontFile file("tint.fnt", "[VELFONT]\nChar=41,0,0,4,8,0,0\nChar=42,0,0,4,8,0,0\n");
    Font font(TestApp(), file.path.c_str(), false);
    font.SetTint(0x80FF0000u);
    font.SetDepth(0.0f);
    EXPECT_EQ(font.GetTint(), 0x80FF0000u);
    for (unsigned char c : {'A', 'B'}) {
        for (const Vertex& v : font.letters[c]->quad.v) {
            EXPECT_EQ(v.col, 0x80FF0000u);
            EXPECT_EQ(v.z, 0.0f);
        }
    }
}
