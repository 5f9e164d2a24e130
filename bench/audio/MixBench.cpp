// The cost of mixing: CPU time the sound library's mixer takes for one second of 44100 Hz
// stereo output, with 16 playing channels. The mixer runs here on the benchmark's own thread,
// on the no-sound device, so nothing else shares the measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/bass/Bass.h"
#include "platform/bass/BassPrivate.h"

namespace {

constexpr size_t OutputRate = 44100;
constexpr size_t DeviceFrames = 512;

std::vector<uint8_t> Wav16(uint16_t channels, uint32_t rate, size_t frames) {
    std::vector<uint8_t> b;
    auto put16 = [&b](uint32_t v) {
        b.push_back(v & 0xFF);
        b.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (size_t i = 0; i < frames * channels; ++i) {
        put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    }
    return b;
}

// Mixes one second of output per iteration; the time per iteration is the CPU time per second
// of audio, and the fraction of one core it takes is that time over one second.
void MixOneSecond(benchmark::State& state) {
    bass::Library& library = bass::TheLibrary();
    std::vector<float> out(DeviceFrames * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < OutputRate; done += DeviceFrames) {
            bass::MixOutput(library, out.data(), DeviceFrames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("CPU time per second of audio");
}

// 16 playbacks of looping samples: mono and stereo, at the output rate and at other rates (so
// the resampler interpolates), with various pans.
void BM_Mix16SampleChannels(benchmark::State& state) {
    BASS_Init(0, OutputRate, 0, nullptr, nullptr);
    std::vector<uint8_t> mono = Wav16(1, 22050, 22050);
    std::vector<uint8_t> stereo = Wav16(2, 44100, 44100);
    HSAMPLE samples[2] = {
        BASS_SampleLoad(TRUE, mono.data(), 0, static_cast<DWORD>(mono.size()), 8, BASS_SAMPLE_LOOP),
        BASS_SampleLoad(TRUE, stereo.data(), 0, static_cast<DWORD>(stereo.size()), 8, BASS_SAMPLE_LOOP)};
    for (int i = 0; i < 16; ++i) {
        HCHANNEL channel = BASS_SampleGetChannel(samples[i % 2], TRUE);
        BASS_ChannelSetAttributes(channel, i < 8 ? 0 : 30000 + i * 1000, 50, i * 12 - 90);
        BASS_ChannelPlay(channel, TRUE);
    }
    MixOneSecond(state);
    BASS_Free();
}
BENCHMARK(BM_Mix16SampleChannels)->Unit(benchmark::kMillisecond);

// 16 looping MP3 streams, decoded while they mix: the music path, many times over.
void BM_Mix16Mp3Streams(benchmark::State& state) {
    BASS_Init(0, OutputRate, 0, nullptr, nullptr);
    std::ifstream in(MP3_FIXTURE, std::ios::binary);
    std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 16; ++i) {
        HSTREAM stream = BASS_StreamCreateFile(TRUE, mp3.data(), 0, static_cast<DWORD>(mp3.size()), BASS_SAMPLE_LOOP);
        BASS_ChannelSetAttributes(stream, -1, 50, 0);
        BASS_ChannelPlay(stream, TRUE);
    }
    MixOneSecond(state);
    BASS_Free();
}
BENCHMARK(BM_Mix16Mp3Streams)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
