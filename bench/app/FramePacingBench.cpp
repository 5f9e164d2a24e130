// Frame pacing of an App capped at 100 frames per second: the main loop runs for a few seconds,
// once with an empty frame and once clearing and presenting the back buffer each frame, and
// the intervals between frame starts are reported; then the cost of one empty poll of the
// message queue. The main thread's share of a core is printed for each run: between frames
// the loop sleeps until the next frame is nearly due or a message arrives.
//
// Then, where xdotool is installed, how soon a key reaches the program while the thread waits:
// keys are typed into the window from another thread at random moments, and the time from
// xdotool's exit (its events are with the X server by then) to PeekMessageA handing out the
// key-down is measured, once with the loop's wait between frames (a waitable timer and
// MsgWaitForMultipleObjects) and once with a plain poll.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" ./bench_frame_pacing [seconds]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "tests/support/Command.h"

namespace {

App* app = nullptr;
std::vector<int64_t> starts;
std::vector<int64_t> renderTimes;
int64_t endAt = 0;
bool present = false;

int64_t Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

bool OnFrame() {
    int64_t now = Now();
    starts.push_back(now);
    return now >= endAt;
}

bool OnRender() {
    int64_t begin = Now();
    if (present && app->graphics && app->graphics->BeginScene(nullptr)) {
        app->graphics->Clear(0xFF203040u);
        app->graphics->EndScene();
    }
    renderTimes.push_back(Now() - begin);
    return false;
}

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Runs a command, returns its output; the exit time in counter ticks goes to exitedAt.
std::string Run(std::vector<std::string> args, int64_t* exitedAt = nullptr) {
    std::string text = testsupport::RunCapturing(std::move(args));
    if (exitedAt) *exitedAt = Now();
    return text;
}

// Keys typed from another thread while this one waits for messages (wait) or polls.
void KeyLatency(bool wait, int64_t frequency) {
    std::string window = Run({"xdotool", "search", "--name", "^Frame pacing$"});
    window = window.substr(0, window.find('\n'));
    if (window.empty()) {
        std::printf("key latency: no window found\n");
        return;
    }
    Run({"xdotool", "windowfocus", window});
    const int keys = 40;
    std::vector<int64_t> sent(keys, 0);
    std::atomic<int> typed{0};
    std::thread typist([&] {
        for (int i = 0; i < keys; ++i) {
            usleep(3000 + rand() % 14000);
            int64_t exited = 0;
            Run({"xdotool", "key", "--delay", "0", "--window", window, "a"}, &exited);
            sent[i] = exited;
            typed = i + 1;
        }
    });
    std::vector<int64_t> received;
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    double cpuStart = ThreadSeconds();
    int64_t begin = Now();
    int64_t giveUp = 0;
    MSG msg;
    while (giveUp == 0 || Now() < giveUp) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN) received.push_back(Now());
            continue;
        }
        if (typed == keys && giveUp == 0) giveUp = Now() + frequency / 5;
        if (wait) {
            LARGE_INTEGER due;
            due.QuadPart = -100000;  // 10 ms, as between frames
            SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
            MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT);
        }
    }
    double cpu = ThreadSeconds() - cpuStart;
    double seconds = static_cast<double>(Now() - begin) / frequency;
    typist.join();
    CloseHandle(timer);
    std::vector<double> ms;
    for (size_t i = 0; i < received.size() && i < sent.size(); ++i)
        ms.push_back(1000.0 * static_cast<double>(received[i] - sent[i]) / frequency);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("key latency (%s): no keys arrived\n", wait ? "wait" : "poll");
        return;
    }
    std::printf(
        "key latency (%s)   %6zu keys   median %6.3f ms  max %6.3f ms after xdotool's exit; "
        "main thread %5.1f %% of a core\n",
        wait ? "wait" : "poll", ms.size(), ms[ms.size() / 2], ms.back(), 100.0 * cpu / seconds);
}

void Report(const char* name, int64_t frequency, double cpuSeconds) {
    std::vector<double> intervals;
    for (size_t i = 1; i < starts.size(); ++i)
        intervals.push_back(1000.0 * static_cast<double>(starts[i] - starts[i - 1]) / static_cast<double>(frequency));
    if (intervals.empty()) {
        std::printf("%-18s no frames\n", name);
        return;
    }
    double seconds = static_cast<double>(starts.back() - starts.front()) / frequency;
    std::sort(intervals.begin(), intervals.end());
    double median = intervals[intervals.size() / 2];
    double p99 = intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
    std::sort(renderTimes.begin(), renderTimes.end());
    double render = renderTimes.empty() ? 0.0
                                        : 1000.0 * static_cast<double>(renderTimes[renderTimes.size() / 2]) /
                                              static_cast<double>(frequency);
    std::printf(
        "%-18s %6zu frames  %7.2f fps  interval median %6.3f ms  p99 %6.3f ms  "
        "max %7.3f ms  render median %6.3f ms  main thread %5.1f %% of a core\n",
        name, intervals.size() + 1, intervals.size() / seconds, median, p99, intervals.back(), render,
        100.0 * cpuSeconds / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) seconds = 3.0;
    if (!EngineStartup(false, nullptr, nullptr)) {
        std::fprintf(stderr, "engine start-up failed\n");
        return 1;
    }
    app = new App();
    app->SetTitle("Frame pacing");
    app->SetFrameRate(100);
    app->width = 640;
    app->height = 480;
    app->runWhileInactive = true;
    app->frameCallback = OnFrame;
    app->renderCallback = OnRender;
    int status = 0;
    if (app->Initiate()) {
        int64_t frequency = app->counterFrequency;
        std::printf("cap 100 fps: frame interval %lld ticks of %lld per second\n",
                    static_cast<long long>(app->frameInterval), static_cast<long long>(frequency));
        for (int pass = 0; pass < 2; ++pass) {
            present = pass == 1;
            starts.clear();
            renderTimes.clear();
            endAt = Now() + static_cast<int64_t>(seconds * frequency);
            double cpuStart = ThreadSeconds();
            app->Start();
            Report(present ? "clear and present" : "empty frame", frequency, ThreadSeconds() - cpuStart);
        }
        MSG msg;
        const int polls = 200000;
        int64_t begin = Now();
        for (int i = 0; i < polls; ++i) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        double each = 1e6 * static_cast<double>(Now() - begin) / frequency / polls;
        std::printf("%-18s %6d polls  %7.3f us each\n", "empty poll", polls, each);
        if (std::system("command -v xdotool >/dev/null 2>&1") == 0) {
            KeyLatency(true, frequency);
            KeyLatency(false, frequency);
        }
    } else {
        std::fprintf(stderr, "App::Initiate failed\n");
        status = 1;
    }
    app->Shutdown();
    delete app;
    EngineShutdown();
    return status;
}
