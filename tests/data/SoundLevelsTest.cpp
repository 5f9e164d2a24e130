// The levels of the committed sounds, decoded by the sound library as the game plays them: the
// spoken kana must be the loudest thing in the game, so every effect lies at least 3 dB under
// the quietest kana sample, both by its RMS over the whole sound and by its loudest 50 ms (a
// short, loud burst is not excused by a long quiet tail).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bass/Bass.h"

namespace {

struct Levels {
    double rmsDb = 0;
    double loudestWindowDb = 0;
};

// Decodes a whole file to mono float (the game's sounds are all mono) and measures it.
bool Measure(const std::string& name, Levels& out) {
    std::ifstream in(name, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) return false;
    HSTREAM stream =
        BASS_StreamCreateFile(TRUE, file.data(), 0, DWORD(file.size()), BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
    if (stream == 0) return false;
    BASS_CHANNELINFO info;
    BASS_ChannelGetInfo(stream, &info);
    std::vector<float> samples(size_t(BASS_ChannelGetLength(stream) / 4) + 64);
    DWORD got = BASS_ChannelGetData(stream, samples.data(), DWORD(samples.size() * 4));
    BASS_StreamFree(stream);
    if (got == DWORD(-1) || info.chans != 1) return false;
    samples.resize(got / 4);
    size_t window = info.freq / 20;
    if (samples.size() < window) return false;

    std::vector<double> energy(samples.size() + 1, 0.0);
    for (size_t i = 0; i < samples.size(); ++i) energy[i + 1] = energy[i] + double(samples[i]) * samples[i];
    double loudest = 0;
    for (size_t i = window; i < energy.size(); ++i) loudest = std::max(loudest, energy[i] - energy[i - window]);
    out.rmsDb = 10 * std::log10(energy.back() / samples.size());
    out.loudestWindowDb = 10 * std::log10(loudest / window);
    return true;
}

const char* const KanaSamples[] = {"a",    "i",    "u",    "e",    "o",    "k/ka", "k/ki", "k/ku", "k/ke",
                                   "k/ko", "s/sa", "s/si", "s/su", "s/se", "s/so", "t/ta", "t/ti", "t/tu",
                                   "t/te", "t/to", "n/na", "n/ni", "n/nu", "n/ne", "n/no", "h/ha", "h/hi",
                                   "h/hu", "h/he", "h/ho", "m/ma", "m/mi", "m/mu", "m/me", "m/mo", "y/ya",
                                   "y/yu", "y/yo", "r/ra", "r/ri", "r/ru", "r/re", "r/ro", "w/wa"};

const char* const Effects[] = {"ready", "eject", "right", "wrong", "nop"};

TEST(SoundLevels, EveryEffectLiesAtLeast3dBUnderTheQuietestKanaSample) {
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    Levels quietest{1e9, 1e9};
    for (const char* kana : KanaSamples) {
        Levels voice;
        ASSERT_TRUE(Measure(std::string("data/sound/jp/") + kana + ".wav", voice)) << kana;
        quietest.rmsDb = std::min(quietest.rmsDb, voice.rmsDb);
        quietest.loudestWindowDb = std::min(quietest.loudestWindowDb, voice.loudestWindowDb);
    }
    for (const char* effect : Effects) {
        SCOPED_TRACE(effect);
        Levels level;
        ASSERT_TRUE(Measure(std::string("data/sound/") + effect + ".wav", level));
        EXPECT_LE(level.rmsDb, quietest.rmsDb - 3.0);
        EXPECT_LE(level.loudestWindowDb, quietest.loudestWindowDb - 3.0);
    }
    BASS_Free();
}

}  // namespace
