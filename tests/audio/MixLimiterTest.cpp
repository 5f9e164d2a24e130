// The limiter at the end of the sound library's mixer, through the library's own mixing entry
// point (bass::MixOutput) on the no-sound device: float samples played at the output rate reach
// the sum unchanged, so the test knows the unlimited sum exactly and compares the output with it.
// A sum that would overflow must stay within full scale and move no more from frame to frame
// than the sum itself; a sum below the threshold must come out bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/bass/Bass.h"
#include "platform/bass/BassPrivate.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

constexpr uint32_t Rate = 44100;
constexpr size_t Block = 512;
const double Pi = 3.14159265358979323846;

class MixLimiter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, Rate, 0, nullptr, nullptr)); }
    void TearDown() override { BASS_Free(); }

    // Loads mono float samples and starts one playback of them at the output rate, centred.
    void Play(const std::vector<float>& samples) {
        Bytes wav = Float32(1, Rate, samples);
        HSAMPLE sample = BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0);
        ASSERT_NE(sample, 0u);
        HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        ASSERT_NE(channel, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(channel, FALSE));
    }

    // Mixes frames of output in device-sized blocks; gives the left channel (the right one is
    // checked to be the same, both voices being centred).
    static std::vector<float> Mix(size_t frames) {
        std::vector<float> left;
        std::vector<float> block(Block * 2);
        for (size_t done = 0; done < frames; done += Block) {
            bass::MixOutput(bass::TheLibrary(), block.data(), Block);
            for (size_t i = 0; i < Block; ++i) {
                EXPECT_EQ(block[2 * i], block[2 * i + 1]);
                left.push_back(block[2 * i]);
            }
        }
        left.resize(frames);
        return left;
    }
};

// A spoken vowel stand-in: a steady tone with a few harmonics.
std::vector<float> Voice(size_t frames, float amplitude) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / Rate;
        out[i] = float(amplitude * (0.8 * std::sin(2 * Pi * 220 * t) + 0.2 * std::sin(2 * Pi * 660 * t)));
    }
    return out;
}

// A struck chime that starts after a silence of `delay` frames and rings down.
std::vector<float> Chime(size_t frames, size_t delay, float amplitude) {
    std::vector<float> out(frames, 0.0f);
    for (size_t i = delay; i < frames; ++i) {
        double t = double(i - delay) / Rate;
        out[i] = float(amplitude * std::sin(2 * Pi * 1046.5 * t) * std::exp(-t * 8.0));
    }
    return out;
}

float LargestStep(const std::vector<float>& x) {
    float step = 0;
    for (size_t i = 1; i < x.size(); ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

TEST_F(MixLimiter, SumThatWouldOverflowStaysWithinFullScaleWithoutJumps) {
    const size_t frames = Rate * 2;
    const size_t chimeStart = Rate / 4;
    std::vector<float> voice = Voice(frames, 0.7f);
    std::vector<float> chime = Chime(frames, chimeStart, 0.9f);
    Play(voice);
    Play(chime);
    std::vector<float> out = Mix(frames);

    std::vector<float> sum(frames);
    size_t over = 0;
    for (size_t i = 0; i < frames; ++i) {
        sum[i] = voice[i] + chime[i];
        over += std::fabs(sum[i]) > 1.0f;
    }
    ASSERT_GT(over, 200u) << "the fixture must overflow";

    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // Below full scale: a hard clip would hold samples at exactly 1 (what a capture counts as
    // clipped).
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.95f) << "limited, not muted";
    // No step in the output beyond the largest the sum itself takes.
    EXPECT_LE(LargestStep(out), LargestStep(sum));
    // Nothing is turned down before the chime, and the sign of every sample is kept.
    for (size_t i = 0; i < chimeStart; ++i) ASSERT_EQ(out[i], sum[i]) << i;
    for (size_t i = 0; i < frames; ++i) ASSERT_FALSE(out[i] * sum[i] < 0) << i;
    // Once the chime has rung down the gain comes back to 1, and the sum passes untouched again.
    for (size_t i = frames - Rate / 4; i < frames; ++i) ASSERT_EQ(out[i], sum[i]) << i;
}

TEST_F(MixLimiter, SumBelowTheThresholdPassesBitForBit) {
    // Scaled to a sum whose peak is 0.9, just under the threshold of -0.9 dBFS (0.902).
    const size_t frames = Rate;
    std::vector<float> voice = Voice(frames, 0.5f);
    std::vector<float> chime = Chime(frames, Rate / 8, 0.5f);
    float loudest = 0;
    for (size_t i = 0; i < frames; ++i) loudest = std::max(loudest, std::fabs(voice[i] + chime[i]));
    for (size_t i = 0; i < frames; ++i) {
        voice[i] *= 0.9f / loudest;
        chime[i] *= 0.9f / loudest;
    }
    Play(voice);
    Play(chime);
    std::vector<float> out = Mix(frames);
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        float sum = voice[i] + chime[i];
        peak = std::max(peak, std::fabs(sum));
        ASSERT_EQ(out[i], sum) << i;
    }
    EXPECT_GT(peak, 0.899f);
}

}  // namespace
