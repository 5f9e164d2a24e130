// The learning record through the real program (the probe build of the game) on an X server of
// its own, driven with real X keys and clicks (xdotool), over two runs in one folder: a practice
// round with deliberate misses, then the round's results, the set-up's tinted chart and the
// confusion list read back from the game's snapshots (F12) against the record file the game
// wrote; a second run of the program shows the same tint from the file.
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

#include "game/LearningRecord.h"
#include "game/PracticeSetupScene.h"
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
    int listOpen = -1, drill = -1;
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
        } else if (key == "record") {
            words >> skip >> s.listOpen >> skip >> s.drill;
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
            if (o.index != f.index && o.state == 0 && Inside(o, lead, cx, cy, 25.0f)) blocked = true;
        }
        if (blocked) continue;
        *aimX = static_cast<int>(cx);
        *aimY = static_cast<int>(cy);
        return f.index;
    }
    return -1;
}

class RecordEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xdotool") || !OnPath("Xvfb")) GTEST_SKIP() << "xdotool or Xvfb is missing";
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        char pattern[] = "/tmp/e2e_record_XXXXXX";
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
        std::string file = snapshots + "/snapshot_" + std::to_string(HighestSnapshot() + 1) + ".bmp";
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


int CountIn(const gametest::Bitmap& frame, int x1, int y1, int x2, int y2, bool (*test)(uint32_t)) {
    int count = 0;
    for (int y = y1 < 0 ? 0 : y1; y < y2 && y < frame.height; ++y) {
        for (int x = x1 < 0 ? 0 : x1; x < x2 && x < frame.width; ++x) {
            if (test(frame.At(x, y))) ++count;
        }
    }
    return count;
}

bool White(uint32_t p) { return gametest::ChannelDistance(p, 0xFFFFFF) <= 30; }
// Anything but the results' black ground.
bool Lit(uint32_t p) { return ((p >> 16) & 0xFF) > 60 || ((p >> 8) & 0xFF) > 60 || (p & 0xFF) > 60; }
// The tint's ends: red for mostly wrong, green for mostly right.
bool Red(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
    return r >= 150 && r >= g + 80;
}
bool Green(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
    return g >= 120 && g >= r + 60;
}

// The chart cell of a card on the set-up screen, as its top left corner.
void CellOf(int card, int* x, int* y) {
    int row = card / 10, column = card % 10 / 2, set = card % 2;
    *x = PracticeSetupScene::ChartX + 200 * set + PracticeSetupScene::Cell * column;
    *y = PracticeSetupScene::ChartY + PracticeSetupScene::Cell * row;
}

// The 3-pixel rim inside a cell's tint square, left and right of the glyph: where the tint
// shows whatever the glyph's strokes.
int TintIn(const gametest::Bitmap& frame, int card, bool (*test)(uint32_t)) {
    int x, y;
    CellOf(card, &x, &y);
    return CountIn(frame, x + 3, y + 3, x + 7, y + 37, test) +
           CountIn(frame, x + 33, y + 3, x + 37, y + 37, test);
}

TEST_F(RecordEndToEnd, MissesInARoundShowInTheResultsTheTintAndTheConfusionList) {
    StartGame();
    const double deadline = Now() + 240.0;
    auto findWindow = [&] {
        window.clear();
        while (window.empty() && Now() < deadline && GameRunning()) {
            std::istringstream ids(Xdotool({"search", "--name", "^Vorelin$"}));
            ids >> window;
            if (window.empty()) Pause(0.2);
        }
        if (!window.empty()) Xdotool({"windowfocus", window});
    };
    findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0)) << "the title never came";
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0)) << "P did not open the set-up";
    ASSERT_TRUE(ReachScene(6, "space", 5, 20.0)) << "Space did not start a round";

    // Two targets each missed once, the first then answered right; then Esc.
    const int lead = 3;
    int misses = 0;
    bool answered = false;
    while (misses < 2 && Now() < deadline && GameRunning()) {
        ProbeState s = Probe();
        if (!s.Playing() || !s.heard || s.targetIndex < 0) {
            Pause(0.005);
            continue;
        }
        int x, y;
        bool right = misses == 1 && !answered && s.missed;
        if (!right && s.missed) {
            Pause(0.005);
            continue;
        }
        if (Choose(s, right, lead, &x, &y) < 0 || (!right && Choose(s, true, lead + 40, &x, &y) < 0)) {
            Pause(0.005);
            continue;
        }
        Choose(s, right, lead, &x, &y);
        Click(x, y);
        double wait = Now() + 1.0;
        while (Now() < wait && Probe().missed == s.missed && Probe().answered == s.answered) {
            Pause(0.005);
        }
        if (right && last.answered > s.answered) answered = true;
        if (!right && last.missed) ++misses;
    }
    ASSERT_EQ(misses, 2);
    ASSERT_TRUE(ReachScene(7, "Escape", 6, 30.0)) << "Esc did not show the results";

    // The game kept the round in its record as the round ended.
    LearningRecord record;
    ASSERT_EQ(LoadLearningRecordFrom((dir + "/learning.rec").c_str(), record, nullptr, 0),
              RecordRead);
    std::vector<int> asked, missedCards;
    int pairs = 0;
    for (int card = 0; card < LearningRecord::Cards; ++card) {
        if (record.kana[card].asked == 0) continue;
        asked.push_back(card);
        EXPECT_EQ(card / 10, 0) << "only the first row is practised";
        if (record.kana[card].firstRight < record.kana[card].asked) missedCards.push_back(card);
    }
    for (const ConfusionPair& p : record.pairs) pairs += static_cast<int>(p.times);
    EXPECT_EQ(pairs, 2) << "two wrong clicks, two pairs counted";
    ASSERT_GE(missedCards.size(), 1u);
    EXPECT_GE(record.kana[missedCards[0]].timedRight + record.kana[missedCards.back()].timedRight,
              1u) << "the right answer was timed";

    // The results: one line of the record per kana asked, at the record's column.
    gametest::Bitmap frame;
    ASSERT_TRUE(Snapshot(frame));
    for (size_t i = 0; i < asked.size() && i < 9; ++i) {
        int y = 204 + 26 * static_cast<int>(i);
        EXPECT_GT(CountIn(frame, 505, y, 529, y + 24, Lit), 400) << "record line " << i;
        EXPECT_GT(CountIn(frame, 535, y, 635, y + 22, White), 20) << "record line " << i;
    }
    EXPECT_EQ(CountIn(frame, 505, 204 + 26 * static_cast<int>(asked.size()), 530, 440, Lit), 0)
        << "no more lines than kana asked";

    // The set-up: the missed kana in red, those never asked untinted.
    ASSERT_TRUE(ReachScene(5, "Escape", 7, 20.0)) << "Esc did not go back to the set-up";
    Pause(1.0);  // the fade
    ASSERT_TRUE(Snapshot(frame));
    for (int card = 0; card < 10; ++card) {
        SCOPED_TRACE(card);
        float known = record.Known(card);
        if (known < 0.0f) {
            EXPECT_EQ(TintIn(frame, card, Red) + TintIn(frame, card, Green), 0) << "never asked";
        } else if (known < 0.25f) {
            EXPECT_GT(TintIn(frame, card, Red), 150) << "mostly wrong";
        } else if (known > 0.75f) {
            EXPECT_GT(TintIn(frame, card, Green), 150) << "mostly right";
        }
    }

    // C opens the confusion list: one line per pair, most frequent first.
    Key("c");
    double until = Now() + 5.0;
    while (Now() < until && Probe().listOpen != 1) Pause(0.02);
    ASSERT_EQ(last.listOpen, 1);
    ASSERT_TRUE(Snapshot(frame));
    std::vector<ConfusionPair> list = record.MostFrequent(8);
    ASSERT_GE(list.size(), 1u);
    for (int line = 0; line < 8; ++line) {
        int y = PracticeSetupScene::ListY + PracticeSetupScene::ListStep * line;
        int heard = CountIn(frame, 90, y, 130, y + 40, White);
        int clicked = CountIn(frame, 272, y, 312, y + 40, White);
        if (line < static_cast<int>(list.size())) {
            EXPECT_GT(heard, 25) << "line " << line << ": the glyph heard";
            EXPECT_GT(clicked, 25) << "line " << line << ": the glyph clicked";
        } else {
            EXPECT_EQ(heard + clicked, 0) << "line " << line << " is empty";
        }
    }
    Key("c");
    until = Now() + 5.0;
    while (Now() < until && Probe().listOpen != 0) Pause(0.02);
    ASSERT_EQ(last.listOpen, 0);
    ASSERT_TRUE(ReachScene(2, "Escape", 5, 20.0)) << "Esc did not go back to the title";

    auto closeGame = [&] {
        double closeBy = Now() + 15.0;
        double lastClose = 0;
        while (GameRunning() && Now() < closeBy) {
            if (Now() - lastClose > 3.0) {
                Key("alt+F4");
                lastClose = Now();
            }
            Pause(0.05);
        }
    };
    closeGame();
    ASSERT_FALSE(GameRunning()) << "the window did not close";
    ASSERT_TRUE(WIFEXITED(exitStatus));
    EXPECT_EQ(WEXITSTATUS(exitStatus), 0);

    // A second run reads the record back: the same kana are red.
    std::remove(probeFile.c_str());
    last = ProbeState();
    StartGame();
    findWindow();
    ASSERT_FALSE(window.empty()) << "no window the second time";
    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0));
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0));
    Pause(1.0);
    ASSERT_TRUE(Snapshot(frame));
    for (int card : missedCards) {
        if (record.Known(card) < 0.25f) {
            EXPECT_GT(TintIn(frame, card, Red), 150) << card;
        }
    }
    ASSERT_TRUE(ReachScene(2, "Escape", 5, 20.0));
    closeGame();
    ASSERT_FALSE(GameRunning());
    LearningRecord after;
    EXPECT_EQ(LoadLearningRecordFrom((dir + "/learning.rec").c_str(), after, nullptr, 0),
              RecordRead);
    EXPECT_TRUE(after.Encode() == record.Encode()) << "a run without answers changes nothing";
}

}  // namespace
