// What the sound library puts out, frame by frame, and what playing for a time does to its
// playbacks: the library runs on the no-sound device and the test mixes its output through the
// library's own mixing entry (the one the device callback runs), so every output frame is known
// exactly and nothing waits on a device.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/bass/Bass.h"
#include "platform/bass/BassPrivate.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

const DWORD OutputRate = 44100;
// The mix is taken in blocks of a device buffer's size, as the device callback takes it.
const size_t BlockFrames = 512;

// frames of stereo output, mixed block by block.
std::vector<float> Mix(size_t frames) {
    std::vector<float> out(frames * 2);
    for (size_t done = 0; done < frames; done += BlockFrames) {
        size_t n = std::min(BlockFrames, frames - done);
        bass::MixOutput(bass::TheLibrary(), out.data() + 2 * done, n);
    }
    return out;
}

// The library on the no-sound device; the test mixes its output.
class BassLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, OutputRate, 0, nullptr, nullptr)); }
    void TearDown() override { BASS_Free(); }
    void MixMilliseconds(int ms) { Mix(OutputRate * ms / 1000); }
};

struct OutputCase {
    const char* name;
    Bytes file;
    bool stream;
    bool loop;
    int volume;
    int pan;
    int globalVolume;
    size_t soundingFrames;  // output frames the sound lasts; 0: it loops on past the mix
    // The expected left and right output k frames after the sound began.
    std::function<void(size_t k, float& left, float& right)> expect;
};

float SawValue(size_t frame) { return (3277 + (frame % 50) * 535) / 32768.0f; }

TEST(BassMix, OutputHoldsWhatPlaysFromItsFirstFrameAtTheVolumesSetAndSilenceAfterStop) {
    const OutputCase cases[] = {
        {"mono_sample_centre", Pcm16(1, 44100, Saw(44100, 1)), false, true, 50, 0, 80, 0,
         [](size_t k, float& l, float& r) { l = r = SawValue(k) * 0.5f * 0.8f; }},
        {"stereo_sample_right", Pcm16(2, 44100, Saw(44100, 2)), false, true, 100, 100, 100, 0,
         [](size_t k, float& l, float& r) {
             l = 0.0f;
             r = -SawValue(k);
         }},
        // Played once: exactly its own length, then silence.
        {"mono_sample_once", Pcm16(1, 44100, Saw(3000, 1)), false, false, 100, 0, 100, 3000,
         [](size_t k, float& l, float& r) { l = r = SawValue(k); }},
        // A constant at half the output rate: resampling must keep it constant.
        {"stereo_stream_22050_half_left", Float32(2, 22050, std::vector<float>(2000, 0.5f)), true, true, 60, 50, 50, 0,
         [](size_t, float& l, float& r) {
             l = 0.5f * 0.6f * 0.5f * 0.5f;
             r = 0.5f * 0.6f * 0.5f;
         }},
    };
    const size_t playFrames = OutputRate / 5;  // 0.2 s
    const size_t afterFrames = OutputRate / 10;
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BASS_Init(BASS_DEVICE_NOSOUND, OutputRate, 0, nullptr, nullptr));
        DWORD size = static_cast<DWORD>(c.file.size());
        DWORD flags = c.loop ? BASS_SAMPLE_LOOP : 0;
        DWORD channel;
        if (c.stream) {
            BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, c.globalVolume);
            channel = BASS_StreamCreateFile(TRUE, c.file.data(), 0, size, flags);
        } else {
            BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, c.globalVolume);
            HSAMPLE sample = BASS_SampleLoad(TRUE, c.file.data(), 0, size, 1, flags);
            channel = BASS_SampleGetChannel(sample, FALSE);
        }
        ASSERT_NE(channel, 0u);
        ASSERT_TRUE(BASS_ChannelSetAttributes(channel, -1, c.volume, c.pan));
        ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));

        std::vector<float> out = Mix(playFrames);
        const size_t sounding = c.soundingFrames ? c.soundingFrames : playFrames;
        int mismatches = 0;
        for (size_t k = 0; k < playFrames; ++k) {
            float l = 0.0f, r = 0.0f;
            if (k < sounding) c.expect(k, l, r);
            if (out[2 * k] != l || out[2 * k + 1] != r) {
                if (++mismatches <= 3) {
                    ADD_FAILURE() << "frame " << k << ": " << out[2 * k] << ", " << out[2 * k + 1] << " instead of "
                                  << l << ", " << r;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);

        // After the stop: silence in every frame.
        ASSERT_TRUE(BASS_Stop());
        std::vector<float> after = Mix(afterFrames);
        size_t loud = 0;
        for (float v : after) loud += v != 0.0f;
        EXPECT_EQ(loud, 0u) << "values not silent after the stop";

        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        ASSERT_TRUE(BASS_Free());
    }
}

// Four long looping playbacks at the volumes given; which one a fifth takes over.
struct OverCase {
    const char* name;
    DWORD flags;
    int taken;  // index of the playback the fifth takes over, -1: the fifth gets none
};

TEST_F(BassLibrary, AFifthPlaybackOfFourTakesOverAsTheFlagsSay) {
    Bytes file = Pcm16(1, 44100, Saw(44100, 1));
    const OverCase cases[] = {
        {"quietest", BASS_SAMPLE_OVER_VOL, 1},
        {"played_longest", BASS_SAMPLE_OVER_POS, 0},
        {"none", 0, -1},
    };
    const int volumes[4] = {80, 20, 60, 90};
    for (const OverCase& c : cases) {
        SCOPED_TRACE(c.name);
        HSAMPLE sample =
            BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 4, c.flags | BASS_SAMPLE_LOOP);
        ASSERT_NE(sample, 0u);
        HCHANNEL channels[4];
        for (int i = 0; i < 4; ++i) {
            channels[i] = BASS_SampleGetChannel(sample, FALSE);
            ASSERT_NE(channels[i], 0u);
            ASSERT_TRUE(BASS_ChannelSetAttributes(channels[i], -1, volumes[i], -101));
            ASSERT_TRUE(BASS_ChannelPlay(channels[i], TRUE));
            if (i == 0) MixMilliseconds(60);  // the first one has played longest
        }
        HCHANNEL fifth = BASS_SampleGetChannel(sample, FALSE);
        BASS_CHANNELINFO info;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(BASS_ChannelGetInfo(channels[i], &info) == TRUE, i != c.taken) << i;
        }
        if (c.taken < 0) {
            EXPECT_EQ(fifth, 0u);
        } else {
            ASSERT_NE(fifth, 0u);
            EXPECT_TRUE(BASS_ChannelGetInfo(fifth, &info));
            EXPECT_TRUE(BASS_ChannelPlay(fifth, TRUE));
        }
        BASS_SampleFree(sample);
    }
}

TEST_F(BassLibrary, AnIdlePlaybackIsReusedBeforeANewOneIsMade) {
    Bytes file = Pcm16(1, 44100, Saw(20, 1));  // under half a millisecond
    HSAMPLE sample = BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 1, 0);
    HCHANNEL first = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(first, TRUE));
    MixMilliseconds(100);  // it has played to its end
    HCHANNEL second = BASS_SampleGetChannel(sample, FALSE);
    EXPECT_NE(second, 0u);  // max 1 and no takeover flag: only the finished playback is free
    EXPECT_TRUE(BASS_ChannelPlay(second, TRUE));
}

TEST_F(BassLibrary, PlayingStreamsRestartAndFinish) {
    Bytes mp3 = StereoMp3();
    HSTREAM stream = BASS_StreamCreateFile(TRUE, mp3.data(), 0, static_cast<DWORD>(mp3.size()), 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelGetData(stream, nullptr, 0), 0xFFFFFFFFu);  // plays; gives no data
    EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_TRUE(BASS_ChannelSetAttributes(stream, 22050, 40, 50));
    MixMilliseconds(50);
    EXPECT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_TRUE(BASS_ChannelSetFlags(stream, BASS_SAMPLE_LOOP));
    BASS_CHANNELINFO info = {};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.flags & BASS_SAMPLE_LOOP, static_cast<DWORD>(BASS_SAMPLE_LOOP));
    EXPECT_EQ(info.freq, 44100u);  // the default rate, whatever it plays at
    EXPECT_TRUE(BASS_StreamFree(stream));
}

}  // namespace
