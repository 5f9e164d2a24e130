// What the sound library actually puts out, captured with SDL's disk driver, which writes the
// mixed stereo float output to a file in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/bass/Bass.h"
#include "tests/audio/SoundFiles.h"

using namespace soundfiles;

namespace {

// Plays what start sets up for 200 ms, stops everything, lets the output run on for 150 ms, and
// gives the captured stereo frames.
std::vector<float> Capture(const char* name, const std::function<void()>& start) {
    std::string file = std::string(name) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::vector<float> out;
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) return out;
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    BASS_Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    BASS_Free();
    Bytes raw = ReadFile(file);
    std::remove(file.c_str());
    out.resize(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
    return out;
}

struct OutputCase {
    const char* name;
    Bytes file;
    bool stream;
    int volume;
    int pan;
    int globalVolume;
    // The expected left and right output k frames after the sound began.
    std::function<void(size_t k, float& left, float& right)> expect;
};

float SawValue(size_t frame) { return (3277 + (frame % 50) * 535) / 32768.0f; }

TEST(BassOutput, HoldsWhatPlaysAtTheVolumesSetAndSilenceAfterStop) {
    const OutputCase cases[] = {
        {"mono_sample_centre", Pcm16(1, 44100, Saw(44100, 1)), false, 50, 0, 80,
         [](size_t k, float& l, float& r) { l = r = SawValue(k) * 0.5f * 0.8f; }},
        {"stereo_sample_right", Pcm16(2, 44100, Saw(44100, 2)), false, 100, 100, 100,
         [](size_t k, float& l, float& r) {
             l = 0.0f;
             r = -SawValue(k);
         }},
        // A constant at half the output rate: resampling must keep it constant.
        {"stereo_stream_22050_half_left", Float32(2, 22050, std::vector<float>(2000, 0.5f)), true, 60,
         50, 50, [](size_t, float& l, float& r) {
             l = 0.5f * 0.6f * 0.5f * 0.5f;
             r = 0.5f * 0.6f * 0.5f;
         }},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out = Capture(c.name, [&c] {
            DWORD size = static_cast<DWORD>(c.file.size());
            DWORD channel;
            if (c.stream) {
                BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, c.globalVolume);
                channel = BASS_StreamCreateFile(TRUE, c.file.data(), 0, size, BASS_SAMPLE_LOOP);
            } else {
                BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, c.globalVolume);
                HSAMPLE sample = BASS_SampleLoad(TRUE, c.file.data(), 0, size, 1, BASS_SAMPLE_LOOP);
                channel = BASS_SampleGetChannel(sample, FALSE);
            }
            BASS_ChannelSetAttributes(channel, -1, c.volume, c.pan);
            BASS_ChannelPlay(channel, TRUE);
        });
        size_t frames = out.size() / 2;
        ASSERT_GT(frames, 44100u * 3 / 10) << "no capture";
        size_t first = 0;
        while (first < frames && out[2 * first] == 0.0f && out[2 * first + 1] == 0.0f) ++first;
        size_t end = first;
        int mismatches = 0;
        while (end < frames && (out[2 * end] != 0.0f || out[2 * end + 1] != 0.0f)) {
            float l, r;
            c.expect(end - first, l, r);
            if (std::fabs(out[2 * end] - l) > 1e-5f || std::fabs(out[2 * end + 1] - r) > 1e-5f) {
                if (++mismatches <= 3) {
                    ADD_FAILURE() << "frame " << end - first << ": " << out[2 * end] << ", "
                                  << out[2 * end + 1] << " instead of " << l << ", " << r;
                }
            }
            ++end;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(end - first, 44100u / 10) << "sounded for too short a time";
        // After the stop: silence to the end of the capture, for as long as it ran on.
        size_t silent = 0;
        for (size_t i = end; i < frames; ++i) silent += out[2 * i] == 0.0f && out[2 * i + 1] == 0.0f;
        EXPECT_EQ(silent, frames - end);
        EXPECT_GT(silent, 44100u / 20);
    }
}

// A stream played again while it plays starts from its beginning, at the new volume, and loops
// when asked to. The stream is a ramp, so each output value tells the position it came from.
TEST(AudioModuleOutput, PlayStreamOnAPlayingStreamRestartsWithTheNewLoopFlagAndVolume) {
    const size_t rampFrames = 26460;  // 0.6 s: the restart comes well before its end
    std::vector<float> ramp(rampFrames);
    for (size_t k = 0; k < rampFrames; ++k) ramp[k] = 0.05f + 0.9f * k / rampFrames;
    Bytes file = Float32(1, 44100, ramp);
    ResourceLoader loader(nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "audio_module_output.raw", 1);
    ASSERT_TRUE(Audio::Init(nullptr, &loader, nullptr, 44100));
    Stream stream = Audio::LoadStream(reinterpret_cast<const char*>(file.data()),
                                      static_cast<uint32_t>(file.size()));
    ASSERT_NE(stream, 0u);
    Audio::PlayStream(stream, false, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Audio::PlayStream(stream, true, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Audio::FreeStream(stream);
    Audio::Done();
    Bytes raw = ReadFile("audio_module_output.raw");
    std::remove("audio_module_output.raw");
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));

    size_t frames = out.size() / 2;
    size_t first = 0;
    while (first < frames && out[2 * first] == 0.0f) ++first;
    ASSERT_LT(first, frames) << "nothing was heard";
    auto matches = [&](size_t frame, float expected) {
        return std::fabs(out[2 * frame] - expected) < 1e-5f && std::fabs(out[2 * frame + 1] - expected) < 1e-5f;
    };
    // The first play, at full volume, until the second one cuts in.
    size_t restart = first;
    while (restart < frames && restart - first < rampFrames && matches(restart, ramp[restart - first])) ++restart;
    EXPECT_GT(restart - first, 44100u / 20);
    EXPECT_LT(restart - first, rampFrames) << "the first play was not cut short";
    // From there on: the ramp from its beginning at half volume, again and again.
    size_t end = restart;
    while (end < frames && matches(end, ramp[(end - restart) % rampFrames] * 0.5f)) ++end;
    EXPECT_GT(end - restart, rampFrames + 44100u / 20) << "did not loop";
    for (size_t i = end; i < frames; ++i) {
        ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i - restart << " after the restart";
    }
}

// The stored effect volume outlives Audio::Done and is applied again by Audio::Init; a volume
// set while no library is loaded is dropped.
TEST(AudioModuleOutput, EffectVolumeSetWhileLoadedIsKeptAndOneSetWhileUnloadedIsDropped) {
    ResourceLoader loader(nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "audio_module_volume.raw", 1);
    ASSERT_TRUE(Audio::Init(nullptr, &loader, nullptr, 44100));
    Audio::SetEffectVolume(40);
    Audio::Done();
    Audio::SetEffectVolume(30);
    ASSERT_TRUE(Audio::Init(nullptr, &loader, nullptr, 44100));
    Bytes file = Pcm16(1, 44100, Saw(4410, 1));
    Effect effect = Audio::LoadEffect(reinterpret_cast<const char*>(file.data()),
                                      static_cast<uint32_t>(file.size()));
    ASSERT_NE(Audio::PlayEffect(effect), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Audio::SetEffectVolume(100);  // for the tests after this one
    Audio::Done();
    Bytes raw = ReadFile("audio_module_volume.raw");
    std::remove("audio_module_volume.raw");
    std::vector<float> out(raw.size() / sizeof(float));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));

    size_t first = 0;
    while (2 * first < out.size() && out[2 * first] == 0.0f) ++first;
    size_t heard = 0;
    for (size_t k = 0; 2 * (first + k) + 1 < out.size() && k < 4410; ++k, ++heard) {
        ASSERT_NEAR(out[2 * (first + k)], SawValue(k) * 0.4f, 1e-5f) << k;
    }
    EXPECT_EQ(heard, 4410u);
}

}  // namespace
