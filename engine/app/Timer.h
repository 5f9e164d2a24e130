// Frame timer of an App: ticked once at the start of every frame step. Frame time comes from the
// performance counter, the frames-per-second figure from the millisecond count.
#pragma once

#include <cstdint>

class Timer {
public:
    Timer();

    void Tick();
    // Seconds between the last two ticks.
    float FrameTime() const;
    int32_t Fps() const { return fps; }

    int64_t frequency;
    int64_t previousCount;
    int64_t currentCount;
    uint32_t lastFpsTick;
    int32_t framesCounted;
    int32_t fps;
};
