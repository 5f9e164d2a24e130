// The font baker as a program: it refuses bad arguments without writing anything, and a bake
// gives a "[VELFONT]" file whose letters share one band with one baseline, sit apart in the atlas
// with transparent padding, and advance by the font's own widths; the same bake twice gives the
// same bytes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace {

const char* const SansFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

bool Exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the baker with the arguments; gives its exit status, -1 when it did not exit normally.
int RunBaker(const std::vector<std::string>& args) {
    std::string command = Quote(FONTBAKE_PROGRAM);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FontBake : public ::testing::Test {
protected:
    void SetUp() override {
        // Under TMPDIR when it is set, else in the working directory (the build folder).
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : ".") + "/vorelin_fontbake_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        folder = buffer.data();
    }
    void TearDown() override {
        if (!folder.empty()) std::system(("rm -rf " + Quote(folder)).c_str());
    }
    std::string folder;
};

TEST_F(FontBake, BadArgumentsAreRefusedAndNothingIsWritten) {
    const std::string out = folder + "/f";
    const std::string font = Exists(SansFont) ? SansFont : "font.ttf";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{}, 2},
        {{"--size", "12", "--out", out}, 2},    // no font
        {{"--font", font, "--size", "12"}, 2},  // no output
        {{"--font", font, "--size", "0", "--out", out}, 2},
        {{"--font", font, "--size", "12px", "--out", out}, 2},
        {{"--font", font, "--size", "300", "--out", out}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--outline", "9"}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--chars", "7E-20"}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--chars", "20-100"}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--color", "FFF"}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--shadow", "1"}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--atlas-width", "100"}, 2},
        {{"--font", font, "--size", "12", "--out", folder + "/a b"}, 2},  // the name ends at a blank
        {{"--font", font, "--size", "12", "--out", folder + "/" + std::string(300, 'n')}, 2},
        {{"--font", font, "--size", "12", "--out", out, "--bogus", "1"}, 2},
        {{"--font", font, "--size"}, 2},  // a value missing
        {{"--font", folder + "/missing.ttf", "--size", "12", "--out", out}, 1},
        {{"--font", folder, "--size", "12", "--out", out}, 1},  // not a font file
    };
    // Truncated font files: FreeType refuses the face or gives empty glyphs; the baker says so.
    std::vector<Case> all = cases;
    if (Exists(SansFont)) {
        const std::string face = ReadAll(SansFont);
        for (size_t keep : {size_t(3000), size_t(100000)}) {
            const std::string cut = folder + "/cut" + std::to_string(keep) + ".ttf";
            std::ofstream(cut, std::ios::binary) << face.substr(0, keep);
            all.push_back({{"--font", cut, "--size", "12", "--out", out}, 1});
        }
    }
    for (const Case& c : all) {
        std::string shown;
        for (const std::string& a : c.args) shown += a.substr(0, 40) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(RunBaker(c.args), c.status);
        EXPECT_FALSE(Exists(out + ".fnt"));
        EXPECT_FALSE(Exists(out + ".png"));
    }
    EXPECT_EQ(RunBaker({"--help"}), 0);
}

struct Letter {
    int x, y, w, h, pre, post;
};

TEST_F(FontBake, LettersShareOneBaselineSitApartAndAdvanceByTheFontsWidths) {
    if (!Exists(SansFont)) GTEST_SKIP() << "Liberation Sans is not installed (install-deps --data)";
    const std::string out = folder + "/sans";
    ASSERT_EQ(RunBaker({"--font", SansFont, "--size", "20", "--outline", "1", "--out", out}), 0);

    // The description: tag line, the atlas named beside it, one Char line per printable letter.
    std::istringstream lines(ReadAll(out + ".fnt"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "[VELFONT]");
    std::string bitmap;
    std::map<int, Letter> letters;
    while (std::getline(lines, line)) {
        if (line.rfind("Bitmap", 0) == 0) bitmap = line;
        if (line.rfind("Char = ", 0) != 0) continue;
        unsigned code = 0;
        Letter l;
        ASSERT_EQ(std::sscanf(line.c_str(), "Char = %x, %d, %d, %d, %d, %d, %d", &code, &l.x, &l.y, &l.w, &l.h, &l.pre,
                              &l.post),
                  7)
            << line;
        letters[int(code)] = l;
    }
    EXPECT_EQ(bitmap, "Bitmap = sans.png");
    ASSERT_EQ(letters.size(), 95u);
    EXPECT_EQ(letters.begin()->first, 0x20);
    EXPECT_EQ(letters.rbegin()->first, 0x7E);

    testsupport::Picture picture;
    ASSERT_TRUE(picture.Load(out + ".png"));
    const int width = picture.width, height = picture.height;
    const std::vector<uint8_t> rgba = picture.Rgba();
    auto alpha = [&](int x, int y) { return rgba[(size_t(y) * width + x) * 4 + 3]; };

    const int band = letters[0x20].h;
    for (const auto& [code, l] : letters) {
        SCOPED_TRACE(char(code));
        EXPECT_EQ(l.h, band);
        // Inside the atlas with a transparent ring around it: filtering never reaches a neighbour.
        ASSERT_GE(l.x, 1);
        ASSERT_GE(l.y, 1);
        ASSERT_LE(l.x + l.w + 1, width);
        ASSERT_LE(l.y + l.h + 1, height);
        for (int x = l.x - 1; x <= l.x + l.w; ++x) {
            EXPECT_EQ(alpha(x, l.y - 1), 0);
            EXPECT_EQ(alpha(x, l.y + l.h), 0);
        }
        for (int y = l.y - 1; y <= l.y + l.h; ++y) {
            EXPECT_EQ(alpha(l.x - 1, y), 0);
            EXPECT_EQ(alpha(l.x + l.w, y), 0);
        }
    }
    // Ink rows of a letter, relative to its rectangle's top, which Print puts on the line top.
    auto inkRows = [&](int code) {
        const Letter& l = letters[code];
        int top = l.h, bottom = -1;
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x)
                if (alpha(l.x + x, l.y + y) >= 128) top = std::min(top, y), bottom = std::max(bottom, y);
        return std::make_pair(top, bottom);
    };
    const int baseline = inkRows('H').second;
    for (int code : {'E', 'x', 'z', 'm', '1'}) EXPECT_NEAR(inkRows(code).second, baseline, 1) << char(code);
    for (int code : {'g', 'p', 'y'}) EXPECT_GT(inkRows(code).second, baseline + 2) << char(code);
    EXPECT_LT(inkRows('H').first, inkRows('x').first - 2);
    // Advances: pre + w + post is the pen step; wide letters step further, the space steps too.
    auto advance = [&](int code) {
        const Letter& l = letters[code];
        return l.pre + l.w + l.post;
    };
    EXPECT_GT(advance(' '), 2);
    EXPECT_GT(advance('W'), advance('i') + 5);
    EXPECT_EQ(advance('0'), advance('9'));  // figures are tabular in this face

    // The same bake again writes the same bytes.
    const std::string again = folder + "/again";
    ASSERT_EQ(RunBaker({"--font", SansFont, "--size", "20", "--outline", "1", "--out", again}), 0);
    EXPECT_EQ(ReadAll(out + ".png"), ReadAll(again + ".png"));
}

}  // namespace
