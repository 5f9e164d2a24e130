// Frame-rate arithmetic, the random generator's sequences and the timer, without a window.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"

namespace {

// The interval is counter ticks per second divided by frames per second with the fraction dropped:
// 1000 / 60 gives 16, and 1000 / 1001 falls to 0. A rate of zero or below also gives 0, so it
// neither divides by zero nor yields a negative interval.
TEST(AppTest, FrameIntervalIsTruncatedTicksPerFrame) {
    struct Case {
        int64_t frequency;
        int32_t fps;
        int64_t interval;
    } cases[] = {
        {1000, 60, 16},
        {1000, 100, 10},
        {1000, 1000, 1},
        {1000, 1001, 0},
        {1000, 0, 0},
        {1000, -5, 0},
        {1000000000, 100, 10000000},
        {1000000000, 60, 16666666},
    };
    for (const Case& c : cases) {
        App app;
        // Set before SetFrameRate, which divides by it, so that the expected values do not depend
        // on the machine's counter.
        app.counterFrequency = c.frequency;
        app.SetFrameRate(c.fps);
        EXPECT_EQ(app.frameInterval, c.interval) << c.frequency << " / " << c.fps;
    }
    App fresh;
    EXPECT_EQ(fresh.frameInterval, fresh.counterFrequency / 60);
    EXPECT_STREQ(fresh.title, "ZULEN Window");
    EXPECT_EQ(fresh.width, 800);
    EXPECT_EQ(fresh.height, 600);
}

TEST(RandomTest, SequenceFromSeedOne) {
    Random random(1);
    EXPECT_EQ(random.Int(0, 9), 9);
    // Both seeds fit the step seed * 214013 + 2531011 modulo 2^32: 1 gives 2745024, and that gives
    // 3357800067.
    EXPECT_EQ(random.seed, 2745024u);
    EXPECT_NEAR(random.Float(0.0f, 1.0f), 0.781796f, 1e-6f);
    EXPECT_EQ(random.seed, 3357800067u);
}

TEST(RandomTest, EveryDrawStepsOnceAndDegenerateRangesReturnMin) {
    struct Case {
        int32_t min;
        int32_t max;
        int32_t expected;  // from seed 1
    } cases[] = {
        {5, 5, 5},
        {7, 3, 7},                          // inverted: min, no division by zero
        {INT32_MIN, INT32_MAX, INT32_MIN},  // the span wraps to 0
        {-10, -1, -1},                      // negative bounds: 2744979 % 10 = 9 above -10
    };
    for (const Case& c : cases) {
        Random random(1);
        EXPECT_EQ(random.Int(c.min, c.max), c.expected) << c.min << ".." << c.max;
        // Ranges that can only return min still advance the seed, or later draws would depend on
        // the bounds of earlier ones.
        EXPECT_EQ(random.seed, 2745024u);
    }
    // k = 51235 of 65535 from the second step, in either bound order.
    Random up(2745024), down(2745024);
    float a = up.Float(2.0f, 4.0f), b = down.Float(4.0f, 2.0f);
    EXPECT_NEAR(a, 2.0f + 2.0f * 51235.0f / 65535.0f, 1e-5f);
    EXPECT_NEAR(b, 4.0f - 2.0f * 51235.0f / 65535.0f, 1e-5f);
    Random same(9);
    EXPECT_EQ(same.Float(3.5f, 3.5f), 3.5f);
}

TEST(RandomTest, ZeroSeedTakesTheClockAndEqualSeedsGiveEqualSequences) {
    Random a(0), b(0);
    // A zero seed is replaced by the time in seconds, so two generators built across a second
    // boundary differ rightly.
    if (a.seed != b.seed) GTEST_SKIP() << "the second changed between the two";
    EXPECT_NE(a.seed, 0u);
    for (int i = 0; i < 100; ++i) {
        if (i % 2)
            EXPECT_EQ(a.Int(-50, 50), b.Int(-50, 50));
        else
            EXPECT_EQ(a.Float(0.0f, 1.0f), b.Float(0.0f, 1.0f));
    }
}

TEST(TimerTest, FirstTickCountsOneFrameAndFrameTimeSpansTheWait) {
    Timer timer;
    Sleep(30);
    timer.Tick();
    EXPECT_EQ(timer.Fps(), 1);  // the millisecond count is far past 1000
    EXPECT_GE(timer.FrameTime(), 0.029f);
    EXPECT_LT(timer.FrameTime(), 1.0f);
    timer.Tick();
    EXPECT_GE(timer.FrameTime(), 0.0f);
    // The first Tick published its count and started again from 0; the second comes within the
    // same second, so it only adds to framesCounted.
    EXPECT_EQ(timer.Fps(), 1);
    EXPECT_EQ(timer.framesCounted, 1);

    // The unsigned difference keeps counting across the wrap of the millisecond count.
    timer.lastFpsTick = GetTickCount() + 0x7FFFFFFFu;
    // The difference is about 0x80000001 here, far past 1000, so the count is published and reset.
    // Read as signed it would be negative, and framesCounted would reach 2 instead.
    timer.Tick();
    EXPECT_EQ(timer.framesCounted, 0);

    Timer none;
    none.frequency = 0;
    EXPECT_EQ(none.FrameTime(), 0.0f);
}

}  // namespace
