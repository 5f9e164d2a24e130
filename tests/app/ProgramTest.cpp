// The real program under the X server: its window is found by title and closed with Alt+F4
// typed on the keyboard, or ended by SIGTERM, and the program ends with status 0; without any
// display it gives up at once instead of running unseen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/Windows.h"
#include "tests/support/Display.h"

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

std::string ProgramPath() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string program = self;
    for (char& c : program)
        if (c == '\\') c = '/';
    return program.substr(0, program.rfind('/') + 1) + "vorelin";
}

// Starts the program from another folder (it finds its data beside itself); without a display
// when noDisplay is set.
pid_t StartProgram(bool noDisplay) {
    std::string program = ProgramPath();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir("/") != 0) _exit(126);
        if (noDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The program's window, or an empty text when none appeared within 20 seconds or the program
// ended first (its status then in status).
std::string FindWindow(pid_t pid, int& status) {
    std::string window;
    for (int waited = 0; waited < 20000 && window.empty(); waited += 200) {
        if (waitpid(pid, &status, WNOHANG) == pid) return std::string();
        // By process too: other programs under test may show a window of that name.
        window = Shell("xdotool search --all --pid " + std::to_string(pid) +
                       " --name '^Vorelin$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
        if (window.empty()) Sleep(200);
    }
    return window;
}

bool CanDriveX() {
    return testsupport::HaveDisplay() && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

TEST(ProgramTest, WindowNamedVorelinClosesWithAltF4AndExitsZero) {
    if (!CanDriveX()) GTEST_SKIP() << "no X display or no xdotool";
    ASSERT_EQ(access(ProgramPath().c_str(), X_OK), 0) << ProgramPath();
    pid_t pid = StartProgram(false);
    ASSERT_GE(pid, 0);
    int status = 0;
    std::string window = FindWindow(pid, status);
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

TEST(ProgramTest, TerminationSignalClosesTheWindowAndExitsZero) {
    if (!CanDriveX()) GTEST_SKIP() << "no X display or no xdotool";
    pid_t pid = StartProgram(false);
    ASSERT_GE(pid, 0);
    int status = 0;
    if (FindWindow(pid, status).empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "no window named Vorelin appeared";
    }
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, 10000, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of closing: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramTest, WithoutAnyDisplayItEndsAtOnce) {
    pid_t pid = StartProgram(true);
    ASSERT_GE(pid, 0);
    int status = 0;
    if (!WaitForExit(pid, 15000, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program kept running with no display to show it";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
