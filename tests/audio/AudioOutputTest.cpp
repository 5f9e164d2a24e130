// What the engine's sound module puts out through the sound library it loads, captured with
// SDL's disk driver, which writes the mixed stereo float output to a file in real time; the
// tests wait until the capture holds the frames they need.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/resource/ResourceLoader.h"
#include "platform/bass/Bass.h"
#include "tests/support/SoundFiles.h"

using namespace soundfiles;

namespace {

// The stereo float frames SDL's disk driver has written to file so far. The driver writes each
// buffer as the device plays it, at the pace of real output.
size_t CapturedFrames(const std::string& file) {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<size_t>(bytes / (2 * sizeof(float)));
}

// Waits until the capture holds at least frames frames, for at most ten seconds; false when
// the deadline passed first.
bool WaitForCapture(const std::string& file, size_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CapturedFrames(file) < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

float SawValue(size_t frame) { return (3277 + (frame % 50) * 535) / 32768.0f; }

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
    Stream stream = Audio::LoadStream(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size()));
    ASSERT_NE(stream, 0u);
    // The first play runs for 0.2 s of output, the second for 0.8 s: past the ramp's end.
    Audio::PlayStream(stream, false, 100);
    ASSERT_TRUE(WaitForCapture("audio_module_output.raw", CapturedFrames("audio_module_output.raw") + 8820));
    Audio::PlayStream(stream, true, 50);
    ASSERT_TRUE(WaitForCapture("audio_module_output.raw", CapturedFrames("audio_module_output.raw") + 35280));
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
    Effect effect = Audio::LoadEffect(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size()));
    const size_t before = CapturedFrames("audio_module_volume.raw");
    ASSERT_NE(Audio::PlayEffect(effect), 0u);
    // The effect's 4410 frames, and a device buffer's worth of margin.
    ASSERT_TRUE(WaitForCapture("audio_module_volume.raw", before + 4410 + 8192));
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
