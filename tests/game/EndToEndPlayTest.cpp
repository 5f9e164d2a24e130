// A whole game through the real program, window, OpenGL and audio layer (SDL's dummy driver): a
// scripted player reads the board's target and flowers from the probe build of the game and
// clicks with real X pointer events (xdotool), as a player's mouse would. It plays level 1 to
// its end, sees level 2 begin behind the door, loses its remaining lives on empty space, waits
// through the result screen back to the title, closes the window and finds the score in
// "shoot.bst" in the game's working directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/BestScoreFile.h"
#include "tests/support/Display.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

struct FlowerInfo {
    int index = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int state = 0;
    int clicked = 0;
    std::string romaji;
};

struct ProbeState {
    bool valid = false;
    long frame = 0;
    int scene = 0;
    long updates = 0;
    int level = 0, lives = 0, score = 0, best = 0, combo = 0;
    int playLevel = 0, phase = -1, paused = 0;
    int active = 0, pool = 0, streak = 0;
    int doorPhase = -1, doorPosition = 0;
    std::string target;
    std::vector<FlowerInfo> flowers;

    bool Playing() const { return scene == 3 && updates > 0 && active && phase == 4 && !paused; }
};

ProbeState ReadProbe(const std::string& file) {
    ProbeState s;
    std::ifstream in(file);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, skip;
        words >> key;
        if (key == "frame") {
            words >> s.frame;
        } else if (key == "scene") {
            words >> s.scene >> skip >> s.updates;
        } else if (key == "progress") {
            words >> skip >> s.level >> skip >> s.lives >> skip >> s.score >> skip >> s.best >>
                skip >> s.combo;
        } else if (key == "door") {
            words >> skip >> s.doorPhase >> skip >> s.doorPosition;
        } else if (key == "play") {
            words >> skip >> s.playLevel >> skip >> s.phase >> skip >> s.paused;
        } else if (key == "board") {
            words >> skip >> s.active >> skip >> s.pool >> skip >> s.streak >> skip >> s.target;
        } else if (key == "flower") {
            FlowerInfo f;
            words >> f.index >> f.x >> f.y >> f.vx >> f.vy >> f.x1 >> f.y1 >> f.x2 >> f.y2 >>
                f.state >> f.clicked >> f.romaji;
            s.flowers.push_back(f);
        } else if (key == "end") {
            ended = true;
        }
    }
    s.valid = ended;
    return s;
}

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void Pause(double seconds) {
    usleep(static_cast<useconds_t>(seconds * 1e6));
}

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

class EndToEndPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is missing";
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no DISPLAY";
        ASSERT_FALSE(folder.path.empty());
        dir = folder.path;
        probeFile = dir + "/probe.txt";
        // A server of its own keeps other tests' windows from taking the clicks.
        this->display = OnPath("Xvfb") ? StartServer() : std::string(std::getenv("DISPLAY"));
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
        int number = std::atoi(buffer);
        if (got <= 0) return "";
        return ":" + std::to_string(number);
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

    // Runs xdotool with the arguments and returns its output.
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
        pid_t done = waitpid(game, &status, WNOHANG);
        if (done == game) {
            exitStatus = status;
            game = 0;
            return false;
        }
        return true;
    }

    ProbeState Probe() {
        ProbeState s = ReadProbe(probeFile);
        if (s.valid) {
            last = s;
            // The doors closed over a play scene.
            if (s.scene == 3 && s.doorPhase >= 0 && s.doorPosition == 320) doorClosedAt = s.frame;
        }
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

    testsupport::TempFolder folder;  // removed with its files when the test ends
    std::string dir;
    std::string probeFile;
    std::string display;
    std::string window;
    pid_t server = 0;
    pid_t game = 0;
    int exitStatus = -1;
    ProbeState last;
    long doorClosedAt = -1;
};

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

// A flying, unclicked flower with the target's romaji whose predicted centre is well on the
// screen and no other flying flower could take the click first; -1 when there is none now.
int ChooseRight(const ProbeState& s, int lead, int* aimX, int* aimY) {
    for (const FlowerInfo& f : s.flowers) {
        if (f.state != 0 || f.clicked || f.romaji != s.target) continue;
        float cx, cy;
        Predict(f, lead, &cx, &cy);
        if (cx < 30 || cx > 610 || cy < 30 || cy > 450) continue;
        if (f.vy > 1.5f && cy > 400) continue;  // about to fall out
        bool blocked = false;
        for (const FlowerInfo& o : s.flowers) {
            if (o.index != f.index && o.state == 0 && Inside(o, lead, cx, cy, 25.0f)) blocked = true;
        }
        if (blocked) continue;
        *aimX = static_cast<int>(cx);
        *aimY = static_cast<int>(cy);
        return f.index;
    }
    return -1;
}

// A point far from every flower that is still in the air.
bool ChooseEmpty(const ProbeState& s, int* x, int* y) {
    const int points[][2] = {{320, 90}, {120, 90}, {520, 90}, {320, 250}, {120, 250}, {520, 250}};
    for (const auto& p : points) {
        bool clear = true;
        for (const FlowerInfo& f : s.flowers) {
            if (f.state != 2 && Inside(f, 10, p[0], p[1], 60.0f)) clear = false;
        }
        if (clear) {
            *x = p[0];
            *y = p[1];
            return true;
        }
    }
    return false;
}

TEST_F(EndToEndPlay, LevelOneThenLivesLostThenResultAndBestScore) {
    StartGame();
    const double deadline = Now() + 240.0;

    // The window of the game.
    while (window.empty() && Now() < deadline && GameRunning()) {
        std::string found = Xdotool({"search", "--name", "^Vorelin$"});
        std::istringstream ids(found);
        ids >> window;
        if (window.empty()) Pause(0.2);
    }
    ASSERT_FALSE(window.empty()) << "no window";
    Xdotool({"windowfocus", window});

    // Splash (skipped with Esc) and title (left with Space), each pressed only once the scene
    // is being updated, and again only if it has not reacted within two seconds.
    double lastPress = 0;
    while (Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (s.scene == 3) break;
        if ((s.scene == 1 || s.scene == 2) && s.updates > 0 && Now() - lastPress > 2.0) {
            Key(s.scene == 1 ? "Escape" : "space");
            lastPress = Now();
        }
        Pause(0.02);
    }
    ASSERT_EQ(last.scene, 3) << "the play scene never came";

    // Level 1: click a flower of the target's sound until the level is cleared.
    const int lead = 3;  // frames between reading the probe and the click reaching the game
    int rightClicks = 0;
    bool sawLevelTwo = false;
    while (Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (s.scene == 3 && s.playLevel == 2) {
            sawLevelTwo = true;
            break;
        }
        if (!s.Playing() || s.playLevel != 1) {
            Pause(0.005);
            continue;
        }
        int x, y;
        int chosen = ChooseRight(s, lead, &x, &y);
        if (chosen < 0) {
            Pause(0.005);
            continue;
        }
        int scoreBefore = s.score;
        Click(x, y);
        // Wait for the click to be judged, so the next one is aimed at the new target.
        double until = Now() + 0.5;
        while (Now() < until) {
            ProbeState t = Probe();
            if (t.score != scoreBefore || t.lives != s.lives || t.playLevel != 1 || t.scene != 3) break;
            Pause(0.005);
        }
        if (last.score > scoreBefore) ++rightClicks;
    }
    ASSERT_TRUE(sawLevelTwo) << "level 2 never began; right clicks " << rightClicks;
    EXPECT_EQ(rightClicks, 10) << "level 1 has ten cards";
    EXPECT_GT(last.lives, 0);
    const int scoreAfterLevelOne = last.score;
    const int livesAfterLevelOne = last.lives;
    EXPECT_GE(scoreAfterLevelOne, 10);
    EXPECT_LE(scoreAfterLevelOne, 55);

    // The doors closed between the two levels (they hold closed for 0.6 s).
    while (Now() < deadline && GameRunning() && !Probe().Playing()) Pause(0.005);
    EXPECT_GE(doorClosedAt, 0) << "no door transition into level 2";

    // Level 2: every remaining life goes on clicks on empty space.
    while (Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (s.scene != 3) break;
        if (!s.Playing() || s.lives <= 0) {
            Pause(0.01);
            continue;
        }
        int x, y;
        if (!ChooseEmpty(s, &x, &y)) {
            Pause(0.01);
            continue;
        }
        int livesBefore = s.lives;
        Click(x, y);
        double until = Now() + 0.5;
        while (Now() < until && Probe().lives == livesBefore) Pause(0.005);
        EXPECT_EQ(last.score, scoreAfterLevelOne) << "an empty click never scores";
    }

    // The result screen follows once the last flowers have fallen, then the title.
    int resultScore = -1;
    bool sawTitle = false;
    while (Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (s.scene == 4 && s.updates > 0) resultScore = s.score;
        if (resultScore >= 0 && s.scene == 2 && s.updates > 0) {
            sawTitle = true;
            break;
        }
        Pause(0.02);
    }
    ASSERT_EQ(last.lives, 0);
    EXPECT_EQ(resultScore, scoreAfterLevelOne) << "no lives left, no bonus";
    ASSERT_TRUE(sawTitle) << "the title did not come back";

    // Closing the window ends the program normally.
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
    ASSERT_TRUE(WIFEXITED(exitStatus)) << "status " << exitStatus;
    EXPECT_EQ(WEXITSTATUS(exitStatus), 0);

    EXPECT_EQ(ReadBestScoreFrom((dir + "/shoot.bst").c_str()), scoreAfterLevelOne);
    std::printf("level 1: %d right clicks, %d lives kept, score %d; game over after %.1f s\n",
                rightClicks, livesAfterLevelOne, scoreAfterLevelOne, Now() - (deadline - 240.0));
}

}  // namespace
