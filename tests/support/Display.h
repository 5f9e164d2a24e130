// Whether the tests have an X display to open windows on, and the skip for those that need one.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// True when DISPLAY names a display (a real one, or a virtual one under xvfb-run).
bool HaveDisplay();

}  // namespace testsupport

// The first line of a test that needs a window: without a display the test is skipped.
#define REQUIRE_DISPLAY() \
    if (!::testsupport::HaveDisplay()) GTEST_SKIP() << "no X display"
