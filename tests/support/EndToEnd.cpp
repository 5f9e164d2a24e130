/*
 * Drives a separately started game program from outside: a private Xvfb server shows it, xdotool
 * processes send it keys and clicks, and a text file named in its environment reports its state.
 * The order matters. The name StartServer returns has to be stored in display, and probeFile set,
 * before StartGame, because Environment builds the child's variables from both, and FindWindow has
 * to fill window before Key or Click can use it. The waits for the game poll through Running,
 * which also reaps it, and Stop ends both processes and clears up the snapshots.
 */
#include "tests/support/EndToEnd.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/Command.h"

extern char** environ;

namespace testsupport {

// Deadlines are sums of this value and some seconds, so setting the wall clock neither shortens
// nor stretches a wait.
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
    // readlink writes no terminator, so one byte is held back for the zero stored below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = 0;
    std::string path(self);
    return path.substr(0, path.rfind('/'));
}

// The handler gets lines before it is known whether the file is complete. A file caught half
// written lacks its end line, and the false result tells the caller not to rely on what was
// collected.
bool ReadProbeLines(const std::string& file,
                    const std::function<void(const std::string& key, std::istream& words)>& line) {
    std::ifstream in(file);
    std::string text;
    bool ended = false;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string key;
        words >> key;
        if (key == "end") {
            ended = true;
        } else {
            line(key, words);
        }
    }
    return ended;
}

ProbeFlower ReadProbeFlower(std::istream& words) {
    ProbeFlower f;
    // The order of these reads is the file format; ReadProbeLines has already taken the key word.
    words >> f.index >> f.x >> f.y >> f.vx >> f.vy >> f.x1 >> f.y1 >> f.x2 >> f.y2 >> f.state >> f.clicked >>
        f.romaji >> f.marked;
    return f;
}

void Predict(const ProbeFlower& f, int frames, float* x, float* y) {
    float vy = f.vy;
    *x = f.x;
    *y = f.y;
    for (int i = 0; i < frames; ++i) {
        // Speed changes before position, so with vy = -1 two frames move y by -0.991 and then
        // -0.982, -1.973 in all.
        vy += 0.009f;
        *x += f.vx;
        *y += vy;
    }
}

bool Inside(const ProbeFlower& f, int frames, float px, float py, float margin) {
    float cx, cy;
    Predict(f, frames, &cx, &cy);
    // Only the box's size is used, centred on the predicted position. A box 40 wide with margin 25
    // reaches 45 to each side.
    float hw = (f.x2 - f.x1) * 0.5f + margin;
    float hh = (f.y2 - f.y1) * 0.5f + margin;
    return px >= cx - hw && px < cx + hw && py >= cy - hh && py < cy + hh;
}

int ChooseFlower(const std::vector<ProbeFlower>& flowers, const std::string& target, bool right, int lead, int* aimX,
                 int* aimY) {
    for (const ProbeFlower& f : flowers) {
        // The comparison with right keeps matching flowers when right is true and the non-matching
        // ones when it is false.
        if (f.state != 0 || f.clicked || (f.romaji == target) != right) continue;
        float cx, cy;
        Predict(f, lead, &cx, &cy);
        // The limits apply to where the flower will be after lead frames, not to where it is now.
        if (cx < 40 || cx > 600 || cy < 90 || cy > 400) continue;
        if (f.vy > 1.0f) continue;  // on its way down and out
        bool blocked = false;
        for (const ProbeFlower& o : flowers) {
            // Other flowers are moved by the same lead, and one whose widened box covers the aim
            // point could take the click. Clicked ones still block while their state is 0.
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

EndToEndGame::~EndToEndGame() { Stop(); }

// Each pid is zeroed once reaped, so a second call, such as the destructor's after TearDown, does
// nothing. The checks for above 0 matter because kill with 0 or -1 signals a whole group of
// processes.
void EndToEndGame::Stop() {
    if (game > 0) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        game = 0;
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = 0;
    }
    if (tookSnapshots) {
        const char* keep = std::getenv("VORELIN_KEEP_SNAPSHOTS");
        if (!(keep && *keep)) {
            for (const std::string& file : taken) std::remove(file.c_str());
        }
        taken.clear();
        rmdir((ProgramFolder() + "/snapshot").c_str());  // only when empty
        tookSnapshots = false;
    }
}

std::string EndToEndGame::StartServer() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    server = fork();
    if (server == 0) {
        close(fds[0]);
        // The write end stays open across exec, and Xvfb writes the display number it picked to
        // the descriptor named here.
        std::string fd = std::to_string(fds[1]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // _exit skips the exit handlers and buffered output the child copied from the test
        // program.
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 if Xvfb dies without writing.
    close(fds[1]);
    char buffer[32] = {};
    ssize_t got = 0;
    double until = Now() + 10.0;
    while (Now() < until && got < static_cast<ssize_t>(sizeof buffer) - 1) {
        ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0) break;
        got += n;
        // The number may arrive in pieces; the newline shows it is whole. "7\n" becomes ":7".
        if (std::memchr(buffer, '\n', got)) break;
    }
    close(fds[0]);
    if (got <= 0) return "";
    return ":" + std::to_string(std::atoi(buffer));
}

std::vector<std::string> EndToEndGame::Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // The inherited DISPLAY is dropped so that the child sees just the private server's entry.
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("VORELIN_PROBE_FILE=" + probeFile);
    return env;
}

std::string EndToEndGame::Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunCapturing(all, Environment());
}

bool EndToEndGame::StartGame() {
    std::string program = ProgramFolder() + "/vorelin_probe";
    if (access(program.c_str(), X_OK) != 0) return false;
    std::vector<std::string> env = Environment();
    game = fork();
    if (game == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<char*> envp;
        // These pointers reach into env's strings, so env must stay unchanged until execle.
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
        _exit(127);
    }
    return true;
}

// Reaping the ended program clears game, so later calls return false at once and exitStatus keeps
// its value.
bool EndToEndGame::Running() {
    if (game <= 0) return false;
    int status;
    if (waitpid(game, &status, WNOHANG) == game) {
        exitStatus = status;
        game = 0;
        return false;
    }
    return true;
}

bool EndToEndGame::FindWindow(double deadline) {
    window.clear();
    while (window.empty() && Now() < deadline && Running()) {
        std::istringstream ids(Xdotool({"search", "--name", "^Vorelin$"}));
        ids >> window;
        if (window.empty()) Pause(0.2);
    }
    if (window.empty()) return false;
    Xdotool({"windowfocus", window});
    return true;
}

void EndToEndGame::Key(const char* key) {
    // The key goes to whichever window has the focus, so the focus is set again before each press.
    Xdotool({"windowfocus", window});
    Xdotool({"key", key});
}

void EndToEndGame::Click(int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

bool EndToEndGame::ReachScene(const std::function<Scene()>& probe, int scene, const char* key, int fromScene,
                              double seconds) {
    double until = Now() + seconds;
    // Zero normally lies far back on the monotonic clock, so the first press needs no two-second
    // wait.
    double pressed = 0;
    while (Now() < until && Running()) {
        Scene s = probe();
        if (s.scene == scene && s.updates > 0) return true;
        if (key && s.scene == fromScene && s.updates > 0 && Now() - pressed > 2.0) {
            Key(key);
            pressed = Now();
        }
        Pause(0.02);
    }
    return false;
}

// This only asks the program to end; one that ignores the request is left for Stop to kill.
void EndToEndGame::Close(double seconds) {
    double closeBy = Now() + seconds;
    double lastClose = 0;
    while (Running() && Now() < closeBy) {
        if (Now() - lastClose > 3.0) {
            Key("alt+F4");
            lastClose = Now();
        }
        Pause(0.05);
    }
}

int EndToEndGame::HighestSnapshot() const {
    int highest = 0;
    DIR* folder = opendir((ProgramFolder() + "/snapshot").c_str());
    if (!folder) return 0;
    while (dirent* entry = readdir(folder)) {
        int n = 0;
        if (std::sscanf(entry->d_name, "snapshot_%d.bmp", &n) == 1 && n > highest) highest = n;
    }
    closedir(folder);
    return highest;
}

bool EndToEndGame::Snapshot(gametest::Bitmap& frame) {
    tookSnapshots = true;
    // The name is worked out before F12 is pressed, or the new file would count itself. With 4 as
    // the highest number, snapshot_5.bmp is awaited.
    std::string file = ProgramFolder() + "/snapshot/snapshot_" + std::to_string(HighestSnapshot() + 1) + ".bmp";
    Key("F12");
    double until = Now() + 5.0;
    while (Now() < until) {
        // A file still being written fails ReadBitmap's size check and is tried again.
        if (gametest::ReadBitmap(file, frame) && frame.width == 640 && frame.height == 480) {
            taken.push_back(file);
            return true;
        }
        Pause(0.05);
    }
    return false;
}

}  // namespace testsupport
