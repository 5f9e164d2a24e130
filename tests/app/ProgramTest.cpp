// The real program under the X server: its window is found by title and closed with Alt+F4
// typed on the keyboard, or ended by SIGTERM, and the program ends with status 0. A start that
// fails (no display, an unreachable one, a window that cannot be made) ends at once with a
// non-zero status and the reason on standard error, and leaves no process behind: the test
// process is the subreaper of the program's descendants, so any left over become its children.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
        window =
            Shell("xdotool search --all --pid " + std::to_string(pid) + " --name '^Vorelin$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
        if (window.empty()) Sleep(200);
    }
    return window;
}

bool CanDriveX() { return testsupport::HaveDisplay() && std::system("command -v xdotool >/dev/null 2>&1") == 0; }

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
        Shell("xdotool windowfocus " + window + " 2>/dev/null; sleep 0.2; xdotool key --window " + window + " alt+F4");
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
    EXPECT_NE(WEXITSTATUS(status), 0) << "a failed start reported as success";
}

// The program started with extra environment settings and its standard error into a file.
pid_t StartWithEnvironment(const std::vector<std::pair<std::string, std::string>>& settings,
                           const std::string& errorFile) {
    std::string program = ProgramPath();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir("/") != 0) _exit(126);
        for (const auto& setting : settings) setenv(setting.first.c_str(), setting.second.c_str(), 1);
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::string ReadText(const std::string& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// A display number no X server listens on.
std::string UnusedDisplay() {
    for (int n = 97; n > 20; --n) {
        struct stat st;
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return ":" + std::to_string(n);
    }
    return ":97";
}

// After the program ended: the processes it left behind still running (reparented to this
// test process, the subreaper), once those that die with it have had three seconds to do so.
// They are killed and reaped.
int LiveLeftovers() {
    for (int waited = 0; waited < 3000; waited += 50) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) continue;  // one that ended
        if (pid < 0) return 0;  // no children at all
        Sleep(50);
    }
    int left = 0;
    const std::string self = std::to_string(getpid());
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            std::string status = ReadText(std::string("/proc/") + entry->d_name + "/status");
            size_t at = status.find("\nPPid:\t");
            if (at == std::string::npos || status.compare(at + 7, self.size() + 1, self + "\n") != 0) continue;
            ++left;
            kill(std::atoi(entry->d_name), SIGKILL);
        }
        closedir(proc);
    }
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    return left;
}

class FailedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        char pattern[] = "/tmp/failed_start_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        errors = folder + "/stderr.txt";
    }
    void TearDown() override {
        LiveLeftovers();  // after a failure too: nothing of the program may outlive the test
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
    std::string errors;
};

TEST_F(FailedStartTest, UnreachableDisplayEndsWithItsReasonAndNonZeroStatus) {
    pid_t pid = StartWithEnvironment({{"DISPLAY", UnusedDisplay()}}, errors);
    ASSERT_GE(pid, 0);
    int status = 0;
    if (!WaitForExit(pid, 20000, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program kept running without a display";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string text = ReadText(errors);
    EXPECT_NE(text.find("Cannot open the display: "), std::string::npos) << text;
    EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << "another video driver was tried: " << text;
    EXPECT_EQ(LiveLeftovers(), 0) << "processes left behind";
}

// The display is there but the window cannot be made (the OpenGL library named cannot be
// loaded): the error box is shown, and a termination signal then ends the program and the
// process showing the box.
TEST_F(FailedStartTest, WindowThatCannotBeMadeShowsTheBoxAndSigtermLeavesNoProcess) {
    if (!CanDriveX()) GTEST_SKIP() << "no X display or no xdotool";
    pid_t pid = StartWithEnvironment({{"SDL_OPENGL_LIBRARY", folder + "/no-such-libGL.so"}}, errors);
    ASSERT_GE(pid, 0);
    int status = 0;
    std::string box;
    for (int waited = 0; waited < 20000 && box.empty(); waited += 200) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        // The box's title is the program's error caption (in UTF-8, which xdotool's name search
        // does not match: the shown windows' names are compared instead).
        box = Shell(
            "for w in $(xdotool search --onlyvisible --class '' 2>/dev/null); do "
            "[ \"$(xdotool getwindowname $w 2>/dev/null)\" = '\xe9\x94\x99\xe8\xaf\xaf' ] && echo $w; "
            "done | head -n 1");
        if (box.empty()) Sleep(200);
    }
    if (box.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "no error box appeared; stderr: " << ReadText(errors);
    }
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, 10000, status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end on SIGTERM while its box was up";
    }
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a failed start reported as success";
    EXPECT_NE(ReadText(errors).find("Cannot create the window: "), std::string::npos) << ReadText(errors);
    EXPECT_EQ(LiveLeftovers(), 0) << "the box's process outlived the program";
}

}  // namespace
