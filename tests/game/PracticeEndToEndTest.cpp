// Practice mode through the real program (the probe build of the game), its window, OpenGL and
// audio layer (SDL's dummy driver), driven with real X key and pointer events (xdotool) on an X
// server of its own: title -> P -> set-up (a row turned on by key) -> a round with one deliberate
// miss and then the right flower -> Esc -> results -> Esc -> set-up -> Esc -> title. The game's
// own snapshots (F12) are read back: after the miss the marked flower glows where the probe says
// the target flies, and the results screen shows its summary lines and the wrong answer's
// glyphs. Finally the settings file holds the rows chosen.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/PracticeSettings.h"
#include "tests/support/GameWindow.h"

extern char** environ;

namespace {

struct FlowerInfo {
    int index = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int state = 0, clicked = 0, marked = 0;
    std::string romaji;
};

struct ProbeState {
    bool valid = false;
    int scene = 0;
    long updates = 0;
    int lives = 0;
    int phase = -1, paused = 0, active = 0;
    std::string target;
    int heard = 0, missed = 0, answered = 0, targetIndex = -1;
    unsigned rows = 0;
    int resultsAnswered = -1, resultsFirst = -1, resultsMistakes = -1;
    std::vector<FlowerInfo> flowers;

    bool Playing() const { return scene == 6 && updates > 0 && active && phase == 4 && !paused; }
};

ProbeState ReadProbe(const std::string& file) {
    ProbeState s;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, skip;
        words >> key;
        if (key == "scene") {
            words >> s.scene >> skip >> s.updates;
        } else if (key == "progress") {
            words >> skip >> skip >> skip >> s.lives;
        } else if (key == "play") {
            words >> skip >> skip >> skip >> s.phase >> skip >> s.paused;
        } else if (key == "board") {
            words >> skip >> s.active >> skip >> skip >> skip >> skip >> skip >> s.target;
        } else if (key == "practice") {
            words >> skip >> s.heard >> skip >> s.missed >> skip >> s.answered >> skip >>
                s.targetIndex;
        } else if (key == "setup") {
            words >> skip >> s.rows;
        } else if (key == "results") {
            words >> skip >> s.resultsAnswered >> skip >> s.resultsFirst >> skip >>
                s.resultsMistakes;
        } else if (key == "flower") {
            FlowerInfo f;
            words >> f.index >> f.x >> f.y >> f.vx >> f.vy >> f.x1 >> f.y1 >> f.x2 >> f.y2 >>
                f.state >> f.clicked >> f.romaji >> f.marked;
            s.flowers.push_back(f);
        } else if (key == "end") {
            s.valid = true;
        }
    }
    return s;
}

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void Pause(double seconds) { usleep(static_cast<useconds_t>(seconds * 1e6)); }

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string ProgramFolder() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = 0;
    std::string path(self);
    return path.substr(0, path.rfind('/'));
}

// Where a flying flower's centre will be after the given number of frames.
void Predict(const FlowerInfo& f, int frames, float* x, float* y) {
    float vy = f.vy;
    *x = f.x;
    *y = f.y;
    for (int i = 0; i < frames; ++i) {
        vy += 0.009f;
        *x += f.vx;
        *y += vy;
    }
}

bool Inside(const FlowerInfo& f, int frames, float px, float py, float margin) {
    float cx, cy;
    Predict(f, frames, &cx, &cy);
    float hw = (f.x2 - f.x1) * 0.5f + margin;
    float hh = (f.y2 - f.y1) * 0.5f + margin;
    return px >= cx - hw && px < cx + hw && py >= cy - hh && py < cy + hh;
}

// A flying, unclicked flower whose romaji is (right) or is not the target's, well on the screen
// and clear of the others; -1 when there is none now.
int Choose(const ProbeState& s, bool right, int lead, int* aimX, int* aimY) {
    for (const FlowerInfo& f : s.flowers) {
        if (f.state != 0 || f.clicked || (f.romaji == s.target) != right) continue;
        float cx, cy;
        Predict(f, lead, &cx, &cy);
        if (cx < 40 || cx > 600 || cy < 90 || cy > 400) continue;
        if (f.vy > 1.0f) continue;  // on its way down and out
        bool blocked = false;
        for (const FlowerInfo& o : s.flowers) {
            if (o.index != f.index && o.state == 0 && Inside(o, lead, cx, cy, 25.0f)) {
                blocked = true;
            }
        }
        if (blocked) continue;
        *aimX = static_cast<int>(cx);
        *aimY = static_cast<int>(cy);
        return f.index;
    }
    return -1;
}

class PracticeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xdotool") || !OnPath("Xvfb")) GTEST_SKIP() << "xdotool or Xvfb is missing";
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        char pattern[] = "/tmp/e2e_practice_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        probeFile = dir + "/probe.txt";
        snapshots = ProgramFolder() + "/snapshot";
        this->display = StartServer();
        ASSERT_FALSE(this->display.empty());
    }

    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        const char* keep = std::getenv("VORELIN_KEEP_SNAPSHOTS");
        if (!(keep && *keep)) {
            for (const std::string& file : taken) std::remove(file.c_str());
        }
        rmdir(snapshots.c_str());  // only when empty
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Xvfb picks a free display number and writes it to the pipe.
    std::string StartServer() {
        int fds[2];
        if (pipe(fds) != 0) return "";
        server = fork();
        if (server == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t got = 0;
        double until = Now() + 10.0;
        while (Now() < until && got < static_cast<ssize_t>(sizeof buffer) - 1) {
            ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
            if (n <= 0) break;
            got += n;
            if (std::memchr(buffer, '\n', got)) break;
        }
        close(fds[0]);
        if (got <= 0) return "";
        return ":" + std::to_string(std::atoi(buffer));
    }

    std::vector<std::string> Environment() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("VORELIN_PROBE_FILE=" + probeFile);
        return env;
    }

    std::string Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> env = Environment();
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::vector<std::string> all = {"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return "";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t pid;
        int rc = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string text;
        if (rc == 0) {
            char buffer[256];
            ssize_t n;
            while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
            waitpid(pid, nullptr, 0);
        }
        close(out[0]);
        return text;
    }

    void StartGame() {
        std::string program = ProgramFolder() + "/vorelin_probe";
        ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
        std::vector<std::string> env = Environment();
        game = fork();
        if (game == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            std::vector<char*> envp;
            for (std::string& e : env) envp.push_back(&e[0]);
            envp.push_back(nullptr);
            execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
    }

    bool GameRunning() {
        if (game <= 0) return false;
        int status;
        if (waitpid(game, &status, WNOHANG) == game) {
            exitStatus = status;
            game = 0;
            return false;
        }
        return true;
    }

    ProbeState Probe() {
        ProbeState s = ReadProbe(probeFile);
        if (s.valid) last = s;
        return last;
    }

    void Key(const char* key) {
        Xdotool({"windowfocus", window});
        Xdotool({"key", key});
    }

    void Click(int x, int y) {
        Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                 "1"});
    }

    // Waits for the scene to be updated; presses key now and then (every two seconds) while
    // the program has not moved on.
    bool ReachScene(int scene, const char* key, int fromScene, double seconds) {
        double until = Now() + seconds;
        double pressed = 0;
        while (Now() < until && GameRunning()) {
            ProbeState s = Probe();
            if (s.scene == scene && s.updates > 0) return true;
            if (key && s.scene == fromScene && s.updates > 0 && Now() - pressed > 2.0) {
                Key(key);
                pressed = Now();
            }
            Pause(0.02);
        }
        return false;
    }

    int HighestSnapshot() {
        int highest = 0;
        DIR* folder = opendir(snapshots.c_str());
        if (!folder) return 0;
        while (dirent* entry = readdir(folder)) {
            int n = 0;
            if (std::sscanf(entry->d_name, "snapshot_%d.bmp", &n) == 1 && n > highest) highest = n;
        }
        closedir(folder);
        return highest;
    }

    // F12 and the snapshot it writes, read back.
    bool Snapshot(gametest::Bitmap& frame) {
        std::string file =
            snapshots + "/snapshot_" + std::to_string(HighestSnapshot() + 1) + ".bmp";
        Key("F12");
        double until = Now() + 5.0;
        while (Now() < until) {
            if (gametest::ReadBitmap(file, frame) && frame.width == 640 && frame.height == 480) {
                taken.push_back(file);
                return true;
            }
            Pause(0.05);
        }
        return false;
    }

    std::string dir, probeFile, display, window, snapshots;
    std::vector<std::string> taken;
    pid_t server = 0;
    pid_t game = 0;
    int exitStatus = -1;
    ProbeState last;
};

// A pixel of the ring around a marked flower: its cyan, which no flower, glyph or background
// of the game has.
bool Ring(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r <= 70 && g >= 180 && b >= 210;
}

int CountIn(const gametest::Bitmap& frame, int x1, int y1, int x2, int y2, bool (*test)(uint32_t)) {
    int count = 0;
    for (int y = y1 < 0 ? 0 : y1; y < y2 && y < frame.height; ++y) {
        for (int x = x1 < 0 ? 0 : x1; x < x2 && x < frame.width; ++x) {
            if (test(frame.At(x, y))) ++count;
        }
    }
    return count;
}

// The results' summary lines: the pale green of the result font.
bool Green(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return g >= 200 && r >= 150 && r + 20 <= g && b + 20 <= g;
}

bool White(uint32_t p) { return gametest::ChannelDistance(p, 0xFFFFFF) <= 30; }

TEST_F(PracticeEndToEnd, TitleSetupRoundWithAMissResultsAndBack) {
    StartGame();
    const double deadline = Now() + 200.0;
    while (window.empty() && Now() < deadline && GameRunning()) {
        std::istringstream ids(Xdotool({"search", "--name", "^Vorelin$"}));
        ids >> window;
        if (window.empty()) Pause(0.2);
    }
    ASSERT_FALSE(window.empty()) << "no window";
    Xdotool({"windowfocus", window});

    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0)) << "the title never came";
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0)) << "P did not open the set-up";
    EXPECT_EQ(last.rows, 1u) << "no settings file: the rows of level 1";
    Key("2");
    double until = Now() + 5.0;
    while (Now() < until && Probe().rows != 3u) Pause(0.02);
    ASSERT_EQ(last.rows, 3u) << "key 2 turned the second row on";

    ASSERT_TRUE(ReachScene(6, "space", 5, 20.0)) << "Space did not start a round";
    EXPECT_EQ(last.lives, 5);

    // One deliberate miss, once the target's sound has been heard.
    const int lead = 3;
    bool missed = false;
    while (!missed && Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (!s.Playing() || !s.heard || s.targetIndex < 0) {
            Pause(0.005);
            continue;
        }
        int x, y;
        if (Choose(s, false, lead, &x, &y) < 0 || Choose(s, true, lead + 40, &x, &y) < 0) {
            Pause(0.005);
            continue;
        }
        Choose(s, false, lead, &x, &y);
        Click(x, y);
        double wait = Now() + 1.0;
        while (Now() < wait && !Probe().missed && Probe().answered == s.answered) Pause(0.005);
        missed = last.missed != 0;
    }
    ASSERT_TRUE(missed) << "no miss was made";
    EXPECT_EQ(last.lives, 5) << "a miss costs no life";
    EXPECT_EQ(last.answered, 0);

    // The marked flower's ring shows where the target flies; around no other flower.
    gametest::Bitmap frame;
    ASSERT_TRUE(Snapshot(frame));
    ProbeState s = Probe();
    ASSERT_GE(s.targetIndex, 0);
    ASSERT_LT(s.targetIndex, static_cast<int>(s.flowers.size()));
    const FlowerInfo& marked = s.flowers[s.targetIndex];
    EXPECT_EQ(marked.marked, 1);
    const int reach = static_cast<int>(marked.x2 - marked.x1) + 20;  // the ring, and some lag
    const int cx = static_cast<int>(marked.x);
    const int cy = static_cast<int>(marked.y);
    int near = CountIn(frame, cx - reach, cy - reach, cx + reach, cy + reach, Ring);
    EXPECT_GT(near, 300) << "the ring around the marked flower at " << marked.x << ","
                         << marked.y;
    EXPECT_EQ(CountIn(frame, 0, 0, 640, 480, Ring), near) << "and nowhere else";
    for (const FlowerInfo& f : s.flowers) EXPECT_EQ(f.marked, f.index == marked.index ? 1 : 0);

    // Now the right flower.
    bool answered = false;
    while (!answered && Now() < deadline && GameRunning()) {
        ProbeState t = Probe();
        if (!t.Playing() || t.answered > 0) {
            answered = t.answered > 0;
            Pause(0.005);
            continue;
        }
        int x, y;
        if (!t.heard || Choose(t, true, lead, &x, &y) < 0) {
            Pause(0.005);
            continue;
        }
        Click(x, y);
        double wait = Now() + 1.0;
        while (Now() < wait && Probe().answered == 0) Pause(0.005);
        answered = last.answered > 0;
    }
    ASSERT_TRUE(answered);

    // Esc ends the round: the results.
    ASSERT_TRUE(ReachScene(7, "Escape", 6, 30.0)) << "Esc did not show the results";
    EXPECT_GE(last.resultsAnswered, 1);
    EXPECT_GE(last.resultsMistakes, 1);
    ASSERT_TRUE(Snapshot(frame));
    // Three summary lines in the result font's green, and the wrong answer's two glyphs.
    for (int line = 0; line < 3; ++line) {
        int y = 40 + 44 * line;
        EXPECT_GT(CountIn(frame, 60, y, 500, y + 30, Green), 150) << "summary line " << line;
    }
    EXPECT_GT(CountIn(frame, 60, 172, 300, 202, Green), 100) << "the wrong answers' heading";
    EXPECT_GT(CountIn(frame, 130, 212, 170, 252, White), 25) << "the glyph heard";
    EXPECT_GT(CountIn(frame, 322, 212, 362, 252, White), 25) << "the glyph clicked";
    EXPECT_EQ(CountIn(frame, 60, 320, 500, 420, White), 0) << "one wrong answer only";

    ASSERT_TRUE(ReachScene(5, "Escape", 7, 20.0)) << "Esc did not go back to the set-up";
    EXPECT_EQ(last.rows, 3u) << "the rows are kept";
    ASSERT_TRUE(ReachScene(2, "Escape", 5, 20.0)) << "Esc did not go back to the title";

    double closeBy = Now() + 15.0;
    double lastClose = 0;
    while (GameRunning() && Now() < closeBy) {
        if (Now() - lastClose > 3.0) {
            Key("alt+F4");
            lastClose = Now();
        }
        Pause(0.05);
    }
    ASSERT_FALSE(GameRunning()) << "the window did not close";
    ASSERT_TRUE(WIFEXITED(exitStatus));
    EXPECT_EQ(WEXITSTATUS(exitStatus), 0);
    EXPECT_EQ(ReadPracticeSettingsFrom((dir + "/practice.set").c_str()).rows, 3u);
}

}  // namespace
