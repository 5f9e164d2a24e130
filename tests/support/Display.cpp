// Whether an X display is there for the tests.
#include "tests/support/Display.h"

#include <cstdlib>

namespace testsupport {

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && display[0];
}

}  // namespace testsupport
