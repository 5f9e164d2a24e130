#include "engine/app/Timer.h"

#include "platform/win32/Windows.h"

Timer::Timer() : frequency(0), previousCount(0), currentCount(0), lastFpsTick(0), framesCounted(0), fps(0) {
    LARGE_INTEGER value;
    if (QueryPerformanceFrequency(&value)) frequency = value.QuadPart;
    if (QueryPerformanceCounter(&value)) previousCount = currentCount = value.QuadPart;
}

void Timer::Tick() {
    previousCount = currentCount;
    LARGE_INTEGER value;
    if (QueryPerformanceCounter(&value)) currentCount = value.QuadPart;
    ++framesCounted;
    uint32_t now = GetTickCount();
    // Unsigned difference: the millisecond count wrapping after 49.7 days does not stall it.
    if (now - lastFpsTick >= 1000u) {
        lastFpsTick = now;
        fps = framesCounted;
        framesCounted = 0;
    }
}

// Without a performance counter (frequency 0) there is no frame time: 0.
float Timer::FrameTime() const {
    if (frequency == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(currentCount - previousCount) / static_cast<double>(frequency));
}
