// Waiting for messages and waitable timers (MsgWaitForMultipleObjects): a timer ends the wait
// when it is due and not before, input and messages posted from another thread end it at once,
// and the calls refuse what they do not support. Real SDL events on the X display.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/Win32Links.h"
#include "tests/support/RecordingWindow.h"

namespace {

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class WaitTest : public RecordingWindowTest {
protected:
    WaitTest() : RecordingWindowTest(320, 240) {}
    void SetUp() override {
        RecordingWindowTest::SetUp();
        if (IsSkipped()) return;
        timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
        ASSERT_NE(timer, nullptr);
    }
    void TearDown() override {
        if (timer) CloseHandle(timer);
        RecordingWindowTest::TearDown();
    }
    void SetDue(HANDLE t, double seconds) {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);
        ASSERT_TRUE(SetWaitableTimer(t, &due, 0, nullptr, nullptr, FALSE));
    }
    HANDLE timer = nullptr;
};

TEST_F(WaitTest, TimerEndsTheWaitWhenDueAndResetsItselfUnlessManual) {
    Clock::time_point start = Clock::now();
    SetDue(timer, 0.03);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_GE(SecondsSince(start), 0.03);
    // Taken by the wait: not signalled any more.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);

    HANDLE manual = CreateWaitableTimerA(nullptr, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    SetDue(manual, 0.0);
    HANDLE both[2] = {timer, manual};
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_TRUE(CancelWaitableTimer(manual));
    EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_FALSE(CloseHandle(manual));

    // No handles: the milliseconds bound the wait.
    start = Clock::now();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_GE(SecondsSince(start), 0.02);
}

TEST_F(WaitTest, InputAndMessagesFromAnotherThreadEndTheWaitAtOnce) {
    // An SDL event that is already waiting.
    SetDue(timer, 30.0);
    PushButton(window, SDL_BUTTON_LEFT, true, 1, 10, 20);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_LT(SecondsSince(start), 10.0);
    Pump();
    EXPECT_EQ(RecordedOf(WM_LBUTTONDOWN).size(), 1u);

    // A message posted from another thread while this one sleeps in the wait.
    std::thread poster([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessageA(window, WM_USER + 7, 1, 2);
    });
    start = Clock::now();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_LT(SecondsSince(start), 10.0);
    poster.join();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));

    // Without a wake mask messages do not end the wait.
    PostMessageA(window, WM_USER + 8, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, 0), WAIT_TIMEOUT);
}

TEST_F(WaitTest, UnsupportedArgumentsAreRefused) {
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    HANDLE stranger = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFFFFF0));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stranger, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    LARGE_INTEGER due;
    due.QuadPart = -10000;
    EXPECT_FALSE(SetWaitableTimer(timer, &due, 10, nullptr, nullptr, FALSE));
    EXPECT_FALSE(SetWaitableTimer(timer, nullptr, 0, nullptr, nullptr, FALSE));
    EXPECT_FALSE(SetWaitableTimer(stranger, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(CreateWaitableTimerA(nullptr, FALSE, "named"), nullptr);
}

}  // namespace
