// Latency of a sound effect: the time from Audio::PlayEffect to the output buffer that holds
// the effect's first frame being handed to the device. SDL's disk driver writes each buffer, in
// real time, to a named pipe that a thread of this program reads and watches for the first
// non-silent frame. A sound card would add its own hardware buffering on top of this.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/resource/ResourceLoader.h"

namespace {

typedef std::chrono::steady_clock Clock;

const char* const PipeName = "bench_audio_latency.fifo";

// Reads the device's output from the pipe. soundAt is the arrival time of the last buffer in
// which sound began after silence; quietSince counts the silent buffers since sound was heard.
struct OutputWatcher {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> soundAt{0};
    std::atomic<int> quietBuffers{0};
    std::thread thread;

    void Start() {
        thread = std::thread([this] {
            int fd = open(PipeName, O_RDONLY);
            if (fd < 0) return;
            std::vector<float> buffer(1024);
            bool sounding = false;
            while (!stop) {
                ssize_t n = read(fd, buffer.data(), buffer.size() * sizeof(float));
                if (n <= 0) break;
                int64_t now = Clock::now().time_since_epoch().count();
                bool loud = false;
                for (ssize_t i = 0; i < n / 4; ++i) loud = loud || buffer[i] != 0.0f;
                if (loud && !sounding) soundAt = now;
                sounding = loud;
                quietBuffers = loud ? 0 : quietBuffers + 1;
            }
            close(fd);
        });
    }
};

std::vector<uint8_t> ClickWav() {
    // 10 ms of a 16-bit mono constant at 44100 Hz.
    const uint32_t frames = 441;
    std::vector<uint8_t> b = {'R',  'I',  'F',  'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                              't',  ' ',  16,   0,   0, 0, 1,  0, 1,   0,   0x44, 0xAC, 0,   0,
                              0x88, 0x58, 0x01, 0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
    uint32_t size = frames * 2;
    for (int i = 0; i < 4; ++i) b.push_back((size >> (8 * i)) & 0xFF);
    for (uint32_t i = 0; i < frames; ++i) {
        b.push_back(0x00);
        b.push_back(0x20);
    }
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = (riff >> (8 * i)) & 0xFF;
    return b;
}

void BM_PlayEffectToFirstFrame(benchmark::State& state) {
    unlink(PipeName);
    if (mkfifo(PipeName, 0600) != 0) {
        state.SkipWithError("cannot make the pipe");
        return;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", PipeName, 1);
    OutputWatcher watcher;
    watcher.Start();
    ResourceLoader loader(nullptr);
    if (!Audio::Init(nullptr, &loader, nullptr, 44100)) {
        state.SkipWithError("Audio::Init failed");
        return;
    }
    std::vector<uint8_t> click = ClickWav();
    Effect effect = Audio::LoadEffect(reinterpret_cast<const char*>(click.data()), static_cast<uint32_t>(click.size()));
    for (auto _ : state) {
        // Start at a random point of the device's cycle, after the last click has gone quiet.
        while (watcher.quietBuffers < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(rand() % 12000));
        int64_t before = watcher.soundAt;
        Clock::time_point played = Clock::now();
        Audio::PlayEffect(effect);
        while (watcher.soundAt == before) std::this_thread::yield();
        Clock::time_point heard = Clock::time_point(Clock::duration(watcher.soundAt.load()));
        state.SetIterationTime(std::chrono::duration<double>(heard - played).count());
        watcher.quietBuffers = 0;
    }
    Audio::Done();
    watcher.stop = true;
    watcher.thread.join();
    unlink(PipeName);
}
BENCHMARK(BM_PlayEffectToFirstFrame)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
