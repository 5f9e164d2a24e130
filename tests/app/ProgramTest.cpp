// The real program under the X server: its window is found by title and closed with Alt+F4
// typed on the keyboard, and the program ends with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/Windows.h"

namespace {

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
    return output;
}

bool WaitForExit(pid_t pid, int milliseconds, int& status) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        Sleep(50);
    }
    return false;
}

TEST(ProgramTest, WindowNamedVorelinClosesWithAltF4AndExitsZero) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string program = self;
    for (char& c : program)
        if (c == '\\') c = '/';
    program = program.substr(0, program.rfind('/') + 1) + "vorelin";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // From another folder: the program finds its data beside itself.
        if (chdir("/") != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string window;
    int status = 0;
    for (int waited = 0; waited < 20000 && window.empty(); waited += 200) {
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the program ended early: " << status;
        // By process too: other programs under test may show a window of that name.
        window = Shell("xdotool search --all --pid " + std::to_string(pid) +
                       " --name '^Vorelin$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
        if (window.empty()) Sleep(200);
    }
    if (window.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "no window named Vorelin appeared";
    }
    Sleep(500);
    bool exited = false;
    for (int attempt = 0; attempt < 3 && !exited; ++attempt) {
        Shell("xdotool windowfocus " + window + " 2>/dev/null; sleep 0.2; xdotool key --window " +
              window + " alt+F4");
        exited = WaitForExit(pid, 5000, status);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not close on Alt+F4";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
