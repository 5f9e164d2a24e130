// The real program under the X server: F12 on the logo splash and on the title writes two
// numbered BMP files into the snapshot folder beside the program, showing what those scenes
// draw. Keys go in through xdotool, as a player's would.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameWindow.h"
#include "tests/support/Pictures.h"

extern char** environ;

using namespace gametest;
using testsupport::Picture;

namespace {

std::string Command(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    pclose(pipe);
    return out;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

struct Box {
    int x1, y1, x2, y2;
    bool Contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// How many of the fully opaque pixels of picture (on a grid), drawn with its top-left corner
// at (left, top) and not under any of the covering boxes, match the frame within tolerance.
void MatchPicture(const Bitmap& frame, const Picture& picture, int left, int top, const std::vector<Box>& covering,
                  int& matched, int& sampled) {
    matched = sampled = 0;
    for (int y = 2; y < picture.height; y += 7) {
        for (int x = 2; x < picture.width; x += 7) {
            uint32_t p = picture.At(x, y);
            int fx = left + x;
            int fy = top + y;
            if ((p >> 24) != 0xFF || fx >= frame.width || fy >= frame.height) continue;
            bool covered = false;
            for (const Box& box : covering) covered = covered || box.Contains(fx, fy);
            if (covered) continue;
            ++sampled;
            if (ChannelDistance(frame.At(fx, fy), p & 0xFFFFFF) <= 24) ++matched;
        }
    }
}

// White frame with the logo at (170, 40).
bool LooksLikeSplash(const Bitmap& frame, const Picture& logo, std::string& why) {
    for (auto corner :
         {std::make_pair(3, 3), std::make_pair(636, 3), std::make_pair(3, 476), std::make_pair(636, 476)}) {
        if (ChannelDistance(frame.At(corner.first, corner.second), 0xFFFFFF) > 8) {
            why = "corner not white";
            return false;
        }
    }
    int matched, sampled;
    MatchPicture(frame, logo, 170, 40, {}, matched, sampled);
    why = "logo " + std::to_string(matched) + " of " + std::to_string(sampled);
    return sampled > 20 && matched * 10 >= sampled * 9;
}

// The title and the girl pictures at their places; the butterfly and the blinking press
// picture may lie over parts of them.
bool LooksLikeTitle(const Bitmap& frame, const Picture& title, const Picture& girl, std::string& why) {
    std::vector<Box> moving = {{200, 100, 400, 233}, {410, 420, ScreenWidth, ScreenHeight}};
    int titleMatched, titleSampled, girlMatched, girlSampled;
    std::vector<Box> overTitle = moving;
    overTitle.push_back({29, 67, 29 + girl.width, 67 + girl.height});
    MatchPicture(frame, title, 360, 36, overTitle, titleMatched, titleSampled);
    MatchPicture(frame, girl, 29, 67, moving, girlMatched, girlSampled);
    why = "title " + std::to_string(titleMatched) + " of " + std::to_string(titleSampled) + ", girl " +
          std::to_string(girlMatched) + " of " + std::to_string(girlSampled);
    return titleSampled > 20 && titleMatched * 10 >= titleSampled * 9 && girlSampled > 20 &&
           girlMatched * 10 >= girlSampled * 9;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        buildFolder = cwd;
        snapshots = buildFolder + "/snapshot";
        RemoveOurSnapshots();
    }

    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        RemoveOurSnapshots();
        rmdir(snapshots.c_str());  // only when empty
    }

    void RemoveOurSnapshots() {
        for (int n = 1; n <= 2; ++n) std::remove(SnapshotFile(n).c_str());
    }

    std::string SnapshotFile(int n) const { return snapshots + "/snapshot_" + std::to_string(n) + ".bmp"; }

    // Starts the program in its own working folder, so that a best-score file it writes lands
    // there and goes with it.
    bool Start() {
        std::string program = buildFolder + "/vorelin";
        if (!Exists(program)) return false;
        std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.push_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // posix_spawn has no portable working-folder action: run through a shell's cd.
        std::string script = "cd '" + work.path + "' && exec '" + program + "'";
        char shell[] = "/bin/sh";
        char flag[] = "-c";
        char* shellArgv[] = {shell, flag, &script[0], nullptr};
        int rc = posix_spawn(&pid, shell, &actions, nullptr, shellArgv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }

    // The program's window, searched by process and title.
    std::string FindWindow(int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            std::string found =
                Command("xdotool search --pid " + std::to_string(pid) + " --name '^Vorelin$' 2>/dev/null");
            size_t end = found.find('\n');
            if (end != std::string::npos && end > 0) return found.substr(0, end);
            Sleep(100);
        }
        return "";
    }

    void Key(const std::string& window, const char* key) {
        Command("xdotool windowfocus --sync " + window + " key " + key + " 2>/dev/null");
    }

    // Presses F12 until snapshot number n shows what accept wants; pictures of other moments
    // (black, mid-fade, the scene before) are deleted so the number stays free.
    bool ShootUntil(const std::string& window, int n, int seconds, bool (*accept)(const Bitmap&, void*, std::string&),
                    void* context, std::string& why) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Key(window, "F12");
            for (int wait = 0; wait < 20 && !Exists(SnapshotFile(n)); ++wait) Sleep(50);
            Bitmap frame;
            if (Exists(SnapshotFile(n))) {
                Sleep(100);  // let the writer finish the file
                if (ReadBitmap(SnapshotFile(n), frame) && frame.width == ScreenWidth && frame.height == ScreenHeight &&
                    accept(frame, context, why)) {
                    return true;
                }
                std::remove(SnapshotFile(n).c_str());
            }
            Sleep(200);
        }
        return false;
    }

    std::string buildFolder;
    std::string snapshots;
    TempFolder work;
    pid_t pid = -1;
};

struct Pictures {
    Picture logo, title, girl;
};

TEST_F(Program, F12OnSplashAndTitleWritesNumberedPictures) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
    if (Command("command -v xdotool").empty()) GTEST_SKIP() << "xdotool missing";
    Pictures pictures;
    ASSERT_TRUE(pictures.logo.Load(buildFolder + "/data/image/vesk.jpg"));
    ASSERT_TRUE(pictures.title.Load(buildFolder + "/data/image/title.png"));
    ASSERT_TRUE(pictures.girl.Load(buildFolder + "/data/image/girl.png"));

    ASSERT_TRUE(Start());
    std::string window = FindWindow(20);
    ASSERT_FALSE(window.empty()) << "no window titled Vorelin";

    std::string why;
    EXPECT_TRUE(ShootUntil(
        window, 1, 10,
        [](const Bitmap& frame, void* p, std::string& w) {
            return LooksLikeSplash(frame, static_cast<Pictures*>(p)->logo, w);
        },
        &pictures, why))
        << "splash: " << why;
    EXPECT_TRUE(ShootUntil(
        window, 2, 20,
        [](const Bitmap& frame, void* p, std::string& w) {
            Pictures& all = *static_cast<Pictures*>(p);
            return LooksLikeTitle(frame, all.title, all.girl, w);
        },
        &pictures, why))
        << "title: " << why;
    EXPECT_TRUE(Exists(SnapshotFile(1)));

    // Closing the window ends the program normally; nothing was scored, so no best-score file.
    Key(window, "alt+F4");
    int status = -1;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) Sleep(100);
    bool exited = WIFEXITED(status);
    if (exited) pid = -1;
    EXPECT_TRUE(exited) << "the program did not close";
    if (exited) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_FALSE(Exists(work.path + "/shoot.bst"));
}

}  // namespace
