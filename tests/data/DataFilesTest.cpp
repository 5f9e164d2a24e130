// The committed data files, as files: every file the game loads is there, the kana chart holds
// the right glyph in every cell, every sound decodes through the sound library to a sound that
// is neither silent nor clipped and has the length the game needs, and the spark description
// has its fixed size. The engine's own loaders over the same files are tested in
// DataEngineTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/support/Pictures.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// The test runs in the build folder, where data/ links to the source tree's data folder.
bool ReadFile(const std::string& name, Bytes& out) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

using Picture = testsupport::RgbaPicture;
using testsupport::ReadPicture;

// The kana sample names of the game's kana table, in chart order (the gap cells repeat vowels).
const char* const KanaSamples[] = {"a",    "i",    "u",    "e",    "o",    "k/ka", "k/ki", "k/ku", "k/ke",
                                   "k/ko", "s/sa", "s/si", "s/su", "s/se", "s/so", "t/ta", "t/ti", "t/tu",
                                   "t/te", "t/to", "n/na", "n/ni", "n/nu", "n/ne", "n/no", "h/ha", "h/hi",
                                   "h/hu", "h/he", "h/ho", "m/ma", "m/mi", "m/mu", "m/me", "m/mo", "y/ya",
                                   "y/yu", "y/yo", "r/ra", "r/ri", "r/ru", "r/re", "r/ro", "w/wa"};

TEST(DataFiles, EveryFileTheGameLoadsIsThere) {
    std::vector<std::string> names = {
        "data/particle/particles.png", "data/particle/boom.psi", "data/image/door.jpg",     "data/image/ready.png",
        "data/image/chart.png",        "data/image/score.png",   "data/image/combo.png",    "data/image/pause.jpg",
        "data/image/frame.png",        "data/image/mouse.jpg",   "data/image/vesk.jpg",     "data/image/screen.jpg",
        "data/image/title.png",        "data/image/girl.png",    "data/image/press.png",    "data/image/butterfly.png",
        "data/sound/ready.wav",        "data/sound/eject.wav",   "data/sound/right.wav",    "data/sound/wrong.wav",
        "data/sound/nop.wav",          "data/sound/title.mp3",   "data/sound/gameover.mp3", "data/font/Arial_12.fnt",
        "data/font/usr.fnt",           "data/font/best.fnt",     "data/font/brush.fnt",     "data/font/combo.fnt"};
    for (int i = 1; i <= 5; ++i) names.push_back("data/image/flower/flower_" + std::to_string(i) + ".png");
    for (int i = 1; i <= 10; ++i) names.push_back("data/image/bg/bg_" + std::to_string(i) + ".jpg");
    for (const char* sample : KanaSamples) names.push_back(std::string("data/sound/jp/") + sample + ".wav");
    for (const std::string& name : names) {
        Bytes bytes;
        EXPECT_TRUE(ReadFile(name, bytes) && !bytes.empty()) << name;
    }
}

// The chart: 10 rows of 5 cells of 40 x 40 pixels, hiragana at x 0-199, katakana at 200-399.
class KanaChart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ReadPicture("data/image/chart.png", chart)); }

    // One cell's pixels, for comparing cells.
    std::vector<uint8_t> Cell(int set, int row, int column) const {
        std::vector<uint8_t> out;
        for (int y = 0; y < 40; ++y) {
            const uint8_t* p = chart.At(200 * set + 40 * column, 40 * row + y);
            out.insert(out.end(), p, p + 40 * 4);
        }
        return out;
    }

    Picture chart;
};

TEST_F(KanaChart, EveryCellHoldsAnOutlinedWhiteGlyphClearOfItsEdges) {
    ASSERT_EQ(chart.width, 400);
    ASSERT_EQ(chart.height, 400);
    for (int set = 0; set < 2; ++set) {
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 5; ++column) {
                int ink = 0, white = 0, dark = 0, edge = 0;
                for (int y = 0; y < 40; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        const uint8_t* p = chart.At(200 * set + 40 * column + x, 40 * row + y);
                        bool nearEdge = x < 2 || y < 2 || x >= 38 || y >= 38;
                        if (nearEdge && p[3] != 0) ++edge;
                        if (p[3] >= 128) ++ink;
                        if (p[3] == 255 && p[0] >= 240 && p[1] >= 240 && p[2] >= 240) ++white;
                        if (p[3] >= 200 && p[0] <= 64 && p[1] <= 64 && p[2] <= 64) ++dark;
                    }
                }
                SCOPED_TRACE(testing::Message() << "set " << set << " row " << row << " column " << column);
                EXPECT_GE(ink, 60);    // a whole glyph, not a speck
                EXPECT_LE(ink, 1100);  // nor a filled box
                EXPECT_GT(white, 10);  // white letters, so that a tint colours them
                EXPECT_GT(dark, 10);   // with a dark outline
                EXPECT_EQ(edge, 0);    // 2 pixels clear, so that filtering never pulls a neighbour in
            }
        }
    }
}

TEST_F(KanaChart, GapCellsRepeatTheVowelsAndTheWaRowHasItsOwnGlyphs) {
    struct Case {
        int row, column, sameRow;
        bool same;
    };
    const Case cases[] = {
        {7, 1, 0, true},   // い in the ya row
        {7, 3, 0, true},   // え in the ya row
        {9, 2, 0, true},   // う in the wa row
        {9, 1, 0, false},  // ゐ, not い
        {9, 3, 0, false},  // ゑ, not え
        {9, 4, 0, false},  // を, not お
    };
    for (int set = 0; set < 2; ++set) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "set " << set << " row " << c.row << " column " << c.column);
            EXPECT_EQ(Cell(set, c.row, c.column) == Cell(set, c.sameRow, c.column), c.same);
        }
    }
    // The two halves are two different scripts.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_NE(Cell(0, row, column), Cell(1, row, column)) << row << "," << column;
}

// A decoded sound: interleaved float samples.
struct Sound {
    std::vector<float> samples;
    int rate = 0, channels = 0;
    double Seconds() const { return channels ? double(samples.size()) / channels / rate : 0.0; }
    float Peak() const {
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // Root mean square over 10-ms windows that lie within 20 dB of the loudest window.
    double VoicedRms() const {
        size_t window = size_t(rate / 100) * channels;
        std::vector<double> powers;
        for (size_t at = 0; at + window <= samples.size(); at += window) {
            double sum = 0;
            for (size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
            powers.push_back(sum / window);
        }
        if (powers.empty()) return 0;
        double loudest = *std::max_element(powers.begin(), powers.end());
        double sum = 0;
        int count = 0;
        for (double p : powers)
            if (p >= loudest * 0.01) sum += p, ++count;
        return std::sqrt(sum / count);
    }
};

class SoundFiles : public ::testing::Test {
protected:
    // No output device: the library decodes without playing anything.
    static void SetUpTestSuite() { ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)); }
    static void TearDownTestSuite() { BASS_Free(); }

    static bool Decode(const std::string& name, Sound& out) {
        Bytes file;
        if (!ReadFile(name, file)) return false;
        HSTREAM stream =
            BASS_StreamCreateFile(TRUE, file.data(), 0, DWORD(file.size()), BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
        if (stream == 0) return false;
        BASS_CHANNELINFO info;
        bool ok = BASS_ChannelGetInfo(stream, &info) != 0;
        out.rate = int(info.freq);
        out.channels = int(info.chans);
        QWORD length = BASS_ChannelGetLength(stream);
        ok = ok && length != QWORD(-1);
        if (ok) {
            out.samples.resize(size_t(length / 4) + 4096);
            size_t got = 0;
            for (;;) {
                DWORD n = BASS_ChannelGetData(stream, out.samples.data() + got, DWORD((out.samples.size() - got) * 4));
                if (n == 0 || n == DWORD(-1) || got == out.samples.size()) break;
                got += n / 4;
            }
            out.samples.resize(got);
        }
        BASS_StreamFree(stream);
        return ok && !out.samples.empty();
    }
};

TEST_F(SoundFiles, EffectsAreShortDistinctSoundsNeitherSilentNorClipped) {
    // Zero crossings per second tell a bright sound from a low one: the chime must be bright,
    // the wrong-click tone and the gong low, the whoosh and the tick noisy.
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
        double minCrossings, maxCrossings;
    };
    const Case cases[] = {
        {"data/sound/ready.wav", 0.8, 3.0, 100, 1200},  // a gong call, ringing while the banner shows
        {"data/sound/eject.wav", 0.1, 1.0, 1500, 20000},
        {"data/sound/right.wav", 0.2, 1.5, 2000, 8000},
        {"data/sound/wrong.wav", 0.2, 1.0, 100, 1200},
        {"data/sound/nop.wav", 0.02, 0.3, 1000, 20000},  // a tick, gone before the next click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound;
        ASSERT_TRUE(Decode(c.name, sound));
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_GE(sound.Seconds(), c.minSeconds);
        EXPECT_LE(sound.Seconds(), c.maxSeconds);
        EXPECT_GT(sound.Peak(), 0.1f);
        EXPECT_LT(sound.Peak(), 0.99f);
        EXPECT_GT(sound.VoicedRms(), 0.02);
        int crossings = 0;
        for (size_t i = 1; i < sound.samples.size(); ++i)
            crossings += (sound.samples[i - 1] < 0) != (sound.samples[i] < 0);
        EXPECT_GE(crossings / sound.Seconds(), c.minCrossings);
        EXPECT_LE(crossings / sound.Seconds(), c.maxCrossings);
    }
}

TEST_F(SoundFiles, KanaSamplesAreShortTrimmedAndEquallyLoud) {
    std::vector<double> loudness;
    for (const char* sample : KanaSamples) {
        std::string name = std::string("data/sound/jp/") + sample + ".wav";
        SCOPED_TRACE(name);
        Sound sound;
        ASSERT_TRUE(Decode(name, sound));
        EXPECT_EQ(sound.channels, 1);
        EXPECT_GT(sound.Seconds(), 0.15);
        EXPECT_LT(sound.Seconds(), 1.0);
        EXPECT_GT(sound.Peak(), 0.2f);
        EXPECT_LT(sound.Peak(), 0.99f);
        // Leading silence cut: the voice (or its consonant) starts within 40 ms.
        float threshold = sound.Peak() * 0.02f;
        size_t first = 0;
        while (first < sound.samples.size() && std::fabs(sound.samples[first]) < threshold) ++first;
        EXPECT_LT(double(first) / sound.rate, 0.04);
        // Trailing silence cut: the last 100 ms still carry sound.
        size_t last = sound.samples.size();
        while (last > 0 && std::fabs(sound.samples[last - 1]) < threshold) --last;
        EXPECT_GT(double(last) / sound.rate, sound.Seconds() - 0.1);
        loudness.push_back(sound.VoicedRms());
    }
    ASSERT_FALSE(loudness.empty());
    auto range = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_LT(20.0 * std::log10(*range.second / *range.first), 2.0) << "loudness differs by over 2 dB";
}

TEST_F(SoundFiles, MusicDecodesToTheLengthsTheScenesNeed) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"data/sound/title.mp3", 40.0, 120.0},  // a loop long enough not to tire
        {"data/sound/gameover.mp3", 4.0, 6.0},  // played once while the result shows for 6 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound;
        ASSERT_TRUE(Decode(c.name, sound));
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_GE(sound.Seconds(), c.minSeconds);
        EXPECT_LE(sound.Seconds(), c.maxSeconds);
        EXPECT_GT(sound.Peak(), 0.3f);
        EXPECT_LT(sound.Peak(), 0.99f);
        EXPECT_GT(sound.VoicedRms(), 0.05);
    }
}

TEST_F(SoundFiles, TitleLoopEndRunsIntoItsStartWithoutGapOrClick) {
    Sound sound;
    ASSERT_TRUE(Decode("data/sound/title.mp3", sound));
    const size_t channels = size_t(sound.channels), frames = sound.samples.size() / channels;
    ASSERT_GT(frames, size_t(sound.rate));
    // Both ends are inside the music: no silence and no fade where the loop joins.
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from * channels; i < (from + count) * channels; ++i)
            sum += double(sound.samples[i]) * sound.samples[i];
        return std::sqrt(sum / double(count * channels));
    };
    const size_t window = size_t(sound.rate) / 50;  // 20 ms
    EXPECT_GT(rms(0, window), 0.03);
    EXPECT_GT(rms(frames - window, window), 0.03);
    EXPECT_GT(rms(0, 32), 0.01);
    EXPECT_GT(rms(frames - 32, 32), 0.01);
    // The step from the last frame to the first is an ordinary step of the music, not a click.
    for (size_t c = 0; c < channels; ++c)
        EXPECT_LT(std::fabs(sound.samples[c] - sound.samples[(frames - 1) * channels + c]), 0.1f);
}

TEST(ParticleFile, IsOneDescriptionOf128Bytes) {
    Bytes bytes;
    ASSERT_TRUE(ReadFile("data/particle/boom.psi", bytes));
    EXPECT_EQ(bytes.size(), 128u);
}

}  // namespace
