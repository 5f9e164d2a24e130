// Frame pacing of an App capped at 100 frames per second: the main loop runs for a few seconds,
// once with an empty frame and once clearing and presenting the back buffer each frame, and
// the intervals between frame starts are reported; then the cost of one empty poll of the
// message queue, which sets the granularity of the wait for the next frame.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" ./bench_frame_pacing [seconds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"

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

void Report(const char* name, int64_t frequency) {
    std::vector<double> intervals;
    for (size_t i = 1; i < starts.size(); ++i)
        intervals.push_back(1000.0 * static_cast<double>(starts[i] - starts[i - 1]) /
                            static_cast<double>(frequency));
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
                                        : 1000.0 * static_cast<double>(
                                                       renderTimes[renderTimes.size() / 2]) /
                                              static_cast<double>(frequency);
    std::printf("%-18s %6zu frames  %7.2f fps  interval median %6.3f ms  p99 %6.3f ms  "
                "max %7.3f ms  render median %6.3f ms\n",
                name, intervals.size() + 1, intervals.size() / seconds, median, p99,
                intervals.back(), render);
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
            app->Start();
            Report(present ? "clear and present" : "empty frame", frequency);
        }
        MSG msg;
        const int polls = 200000;
        int64_t begin = Now();
        for (int i = 0; i < polls; ++i) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        double each = 1e6 * static_cast<double>(Now() - begin) / frequency / polls;
        std::printf("%-18s %6d polls  %7.3f us each\n", "empty poll", polls, each);
    } else {
        std::fprintf(stderr, "App::Initiate failed\n");
        status = 1;
    }
    app->Shutdown();
    delete app;
    EngineShutdown();
    return status;
}
