// A scripted player plays the real game (the probe build bench_play_game: the real window,
// OpenGL, audio and input layers) through levels 1 to 3, about a minute, and prints what the
// running game costs: frames per second, the frame interval's median, 99th percentile and
// largest, the main thread's and the whole process's share of one core, resident memory at the
// start of play, its peak and at the end, and cue latency (from the target being picked to the
// first sample of its sound leaving the audio device).
//
// Input goes through real X events (xdotool), as a player's mouse would. The player clicks a
// flower of the target's sound once its cue has been heard, as a player would. The audio device
// is SDL's disk driver writing, in real time, into a named pipe that a thread of this program
// reads: a cue's sound begins where the output turns loud after silence. Cues that begin while
// another sound still rings (a right answer's chime lasts longer than the cue delay) cannot be
// told apart and are left out; the count of measured cues is printed.
//
//   bench_play                 the timeline of one start, then the play
//   bench_play --game PROGRAM ...   plays another build of the probe game (for comparisons)
//   bench_play start [RUNS]    only starts: exec to the first frame drawn, RUNS times (default 9),
//                              and, when strace is installed, one start's timeline of system calls
//                              (display connection, OpenGL driver, each asset folder)
//
// Needs DISPLAY (an X server of its own: the player's clicks go to the screen) and xdotool.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Command.h"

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
    int level = 0, lives = 0, score = 0;
    int playLevel = 0, phase = -1, paused = 0;
    int active = 0, cue = 0;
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
            words >> skip >> s.level >> skip >> s.lives >> skip >> s.score;
        } else if (key == "play") {
            words >> skip >> s.playLevel >> skip >> s.phase >> skip >> s.paused;
        } else if (key == "board") {
            int pool, streak;
            size_t count;
            words >> skip >> s.active >> skip >> pool >> skip >> streak >> skip >> s.target >> skip >> count >> skip >>
                s.cue;
        } else if (key == "flower") {
            FlowerInfo f;
            words >> f.index >> f.x >> f.y >> f.vx >> f.vy >> f.x1 >> f.y1 >> f.x2 >> f.y2 >> f.state >> f.clicked >>
                f.romaji;
            s.flowers.push_back(f);
        } else if (key == "end") {
            ended = true;
        }
    }
    s.valid = ended;
    return s;
}

int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double Now() { return NowNs() * 1e-9; }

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

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(p * v.size())) - 1;
    return v[std::min(i, v.size() - 1)];
}

// ---------------------------------------------------------------------------------------------
// The audio device's output.

const int OutputRate = 44100;
const int OutputChannels = 2;

// Reads the disk driver's pipe and keeps the times at which sound began after at least
// QuietFrames of silence. The driver writes a buffer as its time at the device begins and then
// waits for that time to pass, so a frame leaves the device at the buffer's arrival plus its
// place in the buffer.
struct OutputWatcher {
    static const int QuietFrames = OutputRate / 50;  // 20 ms
    std::string pipe;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<int64_t> onsets;
    std::thread thread;
    int fd = -1;

    void Start() {
        thread = std::thread([this] {
            fd = open(pipe.c_str(), O_RDONLY);
            if (fd < 0) return;
            std::vector<float> buffer(4096);
            long quiet = QuietFrames;
            while (!stop) {
                ssize_t n = read(fd, buffer.data(), buffer.size() * sizeof(float));
                if (n <= 0) break;
                int64_t arrived = NowNs();
                long frames = n / (4 * OutputChannels);
                for (long i = 0; i < frames; ++i) {
                    bool loud = false;
                    for (int c = 0; c < OutputChannels; ++c)
                        loud = loud || std::fabs(buffer[i * OutputChannels + c]) > 1e-4f;
                    if (loud && quiet >= QuietFrames) {
                        std::lock_guard<std::mutex> guard(lock);
                        onsets.push_back(arrived + static_cast<int64_t>(i * 1e9 / OutputRate));
                    }
                    quiet = loud ? 0 : quiet + 1;
                }
            }
            close(fd);
        });
    }
    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

// ---------------------------------------------------------------------------------------------
// The game process.

struct ProcessSample {
    double at = 0;
    double mainCpu = 0;     // seconds
    double processCpu = 0;  // seconds
    long rssKiB = 0;
    long peakKiB = 0;
};

// CPU time of the main thread (ns precision, schedstat) and of the whole process (clock ticks),
// resident memory and its peak.
ProcessSample Sample(pid_t pid) {
    ProcessSample s;
    s.at = Now();
    std::ifstream sched("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    long long onCpu = 0;
    if (sched >> onCpu) s.mainCpu = onCpu * 1e-9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::atoll(f.c_str());
            if (i == 15) stime = std::atoll(f.c_str());
        }
        s.processCpu = static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) s.rssKiB = std::atol(line.c_str() + 6);
        if (line.compare(0, 6, "VmHWM:") == 0) s.peakKiB = std::atol(line.c_str() + 6);
    }
    return s;
}

class Session {
public:
    bool Prepare() {
        // The probe file is replaced every frame: in memory where the machine has /dev/shm.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/bench_play_XXXXXX" : "/tmp/bench_play_XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        name.push_back(0);
        if (!mkdtemp(name.data())) return false;
        dir = name.data();
        probeFile = dir + "/probe.txt";
        const char* d = std::getenv("DISPLAY");
        display = d ? d : "";
        return !display.empty();
    }

    ~Session() {
        Kill();
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::vector<std::string> Environment(bool disk) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_DISKAUDIOFILE=", 18) != 0)
                env.push_back(*e);
        }
        if (disk) {
            env.push_back("SDL_AUDIODRIVER=disk");
            env.push_back("SDL_DISKAUDIOFILE=" + dir + "/audio.fifo");
        } else {
            env.push_back("SDL_AUDIODRIVER=dummy");
        }
        env.push_back("VORELIN_PROBE_FILE=" + probeFile);
        env.push_back("BENCH_FIRST_PRESENT_FILE=" + probeFile + ".present");
        return env;
    }

    std::string Run(const std::vector<std::string>& args) {
        return testsupport::RunCapturing(args, Environment(false));
    }

    // Starts the game; with a prefix (strace and its options) the game runs under it.
    bool Start(bool disk, const std::vector<std::string>& prefix = {}) {
        std::string program = gameProgram.empty() ? ProgramFolder() + "/bench_play_game" : gameProgram;
        if (access(program.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s is missing\n", program.c_str());
            return false;
        }
        unlink(probeFile.c_str());
        unlink((probeFile + ".stats").c_str());
        unlink((probeFile + ".present").c_str());
        last = ProbeState();
        std::vector<std::string> env = Environment(disk);
        // The first swap of the window's buffers is noted by a small preloaded library.
        std::string shim = ProgramFolder() + "/libbench_first_present.so";
        if (access(shim.c_str(), R_OK) == 0) env.push_back("LD_PRELOAD=" + shim);
        std::vector<std::string> args = prefix;
        args.push_back(program);
        spawnedAt = NowNs();
        game = fork();
        if (game == 0) {
            setpgid(0, 0);
            if (chdir(dir.c_str()) != 0) _exit(126);
            std::vector<char*> envp, argv;
            for (std::string& e : env) envp.push_back(&e[0]);
            envp.push_back(nullptr);
            for (std::string& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return game > 0;
    }

    bool Running() {
        if (game <= 0) return false;
        int status;
        if (waitpid(game, &status, WNOHANG) == game) {
            game = 0;
            return false;
        }
        return true;
    }

    void Kill() {
        if (game > 0) {
            kill(-game, SIGKILL);
            waitpid(game, nullptr, 0);
            game = 0;
        }
    }

    ProbeState Probe() {
        ProbeState s = ReadProbe(probeFile);
        if (s.valid) last = s;
        return last;
    }

    std::string FindWindow(double until) {
        while (window.empty() && Now() < until && Running()) {
            std::istringstream ids(Run({"xdotool", "search", "--name", "^Vorelin$"}));
            ids >> window;
            if (window.empty()) Pause(0.05);
        }
        return window;
    }

    void Key(const char* key) {
        Run({"xdotool", "windowfocus", window});
        Run({"xdotool", "key", key});
    }

    void Click(int x, int y) {
        Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }

    std::map<std::string, std::vector<double>> Stats() {
        std::map<std::string, std::vector<double>> stats;
        std::ifstream in(probeFile + ".stats");
        std::string key;
        while (in >> key) {
            if (key == "intervals" || key == "picks") {
                size_t n = 0;
                in >> n;
                for (size_t i = 0; i < n; ++i) {
                    double v;
                    in >> v;
                    stats[key].push_back(v);
                }
            } else {
                double v;
                in >> v;
                stats[key].push_back(v);
            }
        }
        return stats;
    }

    std::string dir, probeFile, display, window, gameProgram;
    pid_t game = 0;
    int64_t spawnedAt = 0;
    ProbeState last;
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

int ChooseRight(const ProbeState& s, int lead, int* aimX, int* aimY) {
    for (const FlowerInfo& f : s.flowers) {
        if (f.state != 0 || f.clicked || f.romaji != s.target) continue;
        float cx, cy;
        Predict(f, lead, &cx, &cy);
        if (cx < 30 || cx > 610 || cy < 30 || cy > 450) continue;
        if (f.vy > 1.5f && cy > 400) continue;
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

// Waits for the first frame of a scene; returns seconds from the spawn, or a negative value.
double WaitFirstFrame(Session& session, double timeout) {
    double until = Now() + timeout;
    while (Now() < until && session.Running()) {
        if (session.Probe().valid) return (NowNs() - session.spawnedAt) * 1e-9;
        Pause(0.001);
    }
    return -1;
}

// Milliseconds from the spawn to the first swap of the window's buffers, or a negative value.
double FirstPresent(Session& session) {
    std::ifstream in(session.probeFile + ".present");
    long long at = 0;
    if (!(in >> at) || at == 0) return -1;
    return (at - session.spawnedAt) * 1e-6;
}

void CloseGame(Session& session) {
    double closeBy = Now() + 15.0, lastClose = 0;
    while (session.Running() && Now() < closeBy) {
        if (Now() - lastClose > 3.0) {
            session.Key("alt+F4");
            lastClose = Now();
        }
        Pause(0.02);
    }
    session.Kill();
}

// The times the game itself noted, against the spawn.
void PrintGameTimes(Session& session) {
    std::map<std::string, std::vector<double>> stats = session.Stats();
    auto at = [&](const char* key) {
        return stats[key].empty() || stats[key][0] == 0 ? -1.0 : (stats[key][0] - session.spawnedAt) * 1e-6;
    };
    std::printf(
        "  exec -> program entry %.1f ms, -> first frame presented %.1f ms, -> logo scene made (after the "
        "0.6 s fade-in of the first transition) %.1f ms, -> its first frame drawn %.1f ms\n",
        at("entry"), FirstPresent(session), at("scene"), at("first"));
}

// One start under strace: the times of the system calls that mark the stages.
void StraceTimeline(Session& session) {
    if (!OnPath("strace")) {
        std::printf("strace is not installed: no system-call timeline\n");
        return;
    }
    std::string log = session.dir + "/strace.txt";
    if (!session.Start(
            false, {"strace", "-f", "-ttt", "--seccomp-bpf", "-e", "trace=execve,connect,openat,rename", "-o", log}))
        return;
    WaitFirstFrame(session, 60);
    session.FindWindow(Now() + 10);
    CloseGame(session);
    session.window.clear();
    std::ifstream in(log);
    std::string line;
    double exec = -1;
    std::vector<std::pair<std::string, double>> marks;
    std::map<std::string, std::pair<double, double>> folders;
    std::map<std::string, int> counts;
    auto mark = [&](const std::string& name, double t) {
        for (auto& m : marks)
            if (m.first == name) return;
        marks.push_back({name, t});
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long pid;
        double t;
        std::string call;
        words >> pid >> t;
        std::getline(words, call);
        if (call.find("ENOENT") != std::string::npos) continue;
        if (exec < 0 && call.find("execve(") != std::string::npos && call.find("= 0") != std::string::npos) exec = t;
        if (exec < 0) continue;
        if (call.find("connect(") != std::string::npos && call.find("X11-unix") != std::string::npos)
            mark("display connection", t);
        if (call.find("openat(") != std::string::npos && call.find("swrast_dri") != std::string::npos)
            mark("OpenGL driver opened", t);
        if (call.find("openat(") != std::string::npos && call.find("libbass") != std::string::npos)
            mark("sound library opened", t);
        if (call.find("rename(") != std::string::npos && call.find("probe.txt") != std::string::npos)
            mark("logo scene first frame drawn", t);
        size_t data = call.find("/data/");
        if (call.find("openat(") != std::string::npos && data != std::string::npos) {
            size_t end = call.find('/', data + 6);
            std::string folder = call.substr(data + 1, end == std::string::npos ? 0 : end - data - 1);
            if (folders.find(folder) == folders.end()) folders[folder] = {t, t};
            folders[folder].second = t;
            counts[folder]++;
        }
    }
    if (exec < 0) {
        std::printf("strace gave no timeline\n");
        return;
    }
    std::printf("one start under strace (its own cost included), ms after exec:\n");
    for (auto& f : folders)
        marks.push_back({f.first + " (" + std::to_string(counts[f.first]) + " files) first", f.second.first});
    for (auto& f : folders) marks.push_back({f.first + " last", f.second.second});
    std::sort(marks.begin(), marks.end(),
              [](const std::pair<std::string, double>& a, const std::pair<std::string, double>& b) {
                  return a.second < b.second;
              });
    for (auto& m : marks) std::printf("  %8.1f  %s\n", (m.second - exec) * 1000, m.first.c_str());
    std::printf("  first frame presented %.1f ms after the spawn of strace\n", FirstPresent(session));
}

int Starts(Session& session, int runs) {
    std::vector<double> firsts;
    for (int i = 0; i < runs; ++i) {
        if (!session.Start(false)) return 1;
        WaitFirstFrame(session, 60);
        // The logo's first frame has been drawn; let the game write its figures and close it.
        session.FindWindow(Now() + 10);
        CloseGame(session);
        session.window.clear();
        double first = FirstPresent(session);
        if (first < 0) {
            std::printf("start %d: no frame presented\n", i + 1);
            continue;
        }
        firsts.push_back(first);
        std::printf("start %d:\n", i + 1);
        PrintGameTimes(session);
    }
    std::printf("exec -> first frame presented: median %.1f ms, min %.1f, max %.1f (%zu starts)\n",
                Percentile(firsts, 0.5), Percentile(firsts, 0.0001), Percentile(firsts, 1.0), firsts.size());
    StraceTimeline(session);
    return 0;
}

int Play(Session& session) {
    std::string fifo = session.dir + "/audio.fifo";
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        std::fprintf(stderr, "cannot make the audio pipe\n");
        return 1;
    }
    OutputWatcher watcher;
    watcher.pipe = fifo;
    watcher.Start();
    if (!session.Start(true)) return 1;
    const double deadline = Now() + 300;
    WaitFirstFrame(session, 60);
    if (session.FindWindow(deadline).empty()) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    session.Run({"xdotool", "windowfocus", session.window});

    std::vector<ProcessSample> samples;
    std::atomic<bool> sampling{true};
    std::mutex sampleLock;
    std::thread sampler([&] {
        while (sampling) {
            ProcessSample s = Sample(session.game);
            {
                std::lock_guard<std::mutex> guard(sampleLock);
                samples.push_back(s);
            }
            Pause(0.1);
        }
    });

    // Logo (skipped with Esc) and title (left with Space); the title is measured first, idle.
    double lastPress = 0, titleSince = 0;
    ProcessSample titleStart, titleEnd;
    while (Now() < deadline && session.Running()) {
        ProbeState s = session.Probe();
        if (s.scene == 3) break;
        if (s.scene == 1 && s.updates > 0 && Now() - lastPress > 2.0) {
            session.Key("Escape");
            lastPress = Now();
        }
        if (s.scene == 2 && s.updates > 0) {
            if (titleSince == 0) {
                titleSince = Now();
                Pause(0.5);
                titleStart = Sample(session.game);
            } else if (Now() - titleSince > 5.5 && Now() - lastPress > 2.0) {
                if (titleEnd.at == 0) titleEnd = Sample(session.game);
                session.Key("space");
                lastPress = Now();
            }
        }
        Pause(0.02);
    }
    ProcessSample playStart = Sample(session.game);

    // Levels 1 to 3: a flower of the target's sound once its cue has sounded.
    const int lead = 3;
    int rightClicks = 0;
    while (Now() < deadline && session.Running()) {
        ProbeState s = session.Probe();
        if (s.scene == 3 && s.playLevel == 4) break;
        if (s.scene != 3 && s.scene != 0 && s.updates > 0) break;  // lost: result screen
        if (!s.Playing() || s.cue) {
            Pause(0.005);
            continue;
        }
        int x, y;
        if (ChooseRight(s, lead, &x, &y) < 0) {
            Pause(0.005);
            continue;
        }
        int scoreBefore = s.score;
        session.Click(x, y);
        double until = Now() + 0.5;
        while (Now() < until) {
            ProbeState t = session.Probe();
            if (t.score != scoreBefore || t.lives != s.lives || t.playLevel != s.playLevel || t.scene != 3) break;
            Pause(0.005);
        }
        if (session.last.score > scoreBefore) ++rightClicks;
    }
    ProcessSample playEnd = Sample(session.game);
    ProbeState reached = session.last;
    sampling = false;
    sampler.join();
    CloseGame(session);
    watcher.Stop();

    std::map<std::string, std::vector<double>> stats = session.Stats();
    std::vector<double> intervals;
    for (double v : stats["intervals"]) intervals.push_back(v * 1000);
    // The first few frames carry the start.
    if (intervals.size() > 10) intervals.erase(intervals.begin(), intervals.begin() + 10);
    double playSeconds = playEnd.at - playStart.at;
    std::printf("played to level %d (scene %d), %d right clicks, %.1f s of play\n", reached.playLevel, reached.scene,
                rightClicks, playSeconds);
    if (playSeconds <= 0 || intervals.empty()) {
        std::printf("no play measured\n");
        return 1;
    }
    double sum = 0;
    for (double v : intervals) sum += v;
    std::printf("frames: %.1f per second; interval median %.3f ms, p99 %.3f ms, largest %.3f ms (%zu frames)\n",
                1000.0 * intervals.size() / sum, Percentile(intervals, 0.5), Percentile(intervals, 0.99),
                Percentile(intervals, 1.0), intervals.size());
    auto share = [](const ProcessSample& a, const ProcessSample& b, bool main) {
        double dt = b.at - a.at;
        return dt > 0 ? 100.0 * ((main ? b.mainCpu - a.mainCpu : b.processCpu - a.processCpu) / dt) : 0.0;
    };
    if (titleEnd.at > 0)
        std::printf("title (%.1f s): main thread %.1f %% of a core, process %.1f %%\n", titleEnd.at - titleStart.at,
                    share(titleStart, titleEnd, true), share(titleStart, titleEnd, false));
    std::printf("play (%.1f s): main thread %.1f %% of a core, process %.1f %%\n", playSeconds,
                share(playStart, playEnd, true), share(playStart, playEnd, false));
    long peak = 0;
    for (const ProcessSample& s : samples) peak = std::max(peak, std::max(s.rssKiB, s.peakKiB));
    std::printf("resident memory: at the start of play %.1f MiB, peak %.1f MiB, at the end %.1f MiB\n",
                playStart.rssKiB / 1024.0, peak / 1024.0, playEnd.rssKiB / 1024.0);

    std::vector<double> latencies;
    {
        std::lock_guard<std::mutex> guard(watcher.lock);
        for (double pick : stats["picks"]) {
            for (int64_t onset : watcher.onsets) {
                double ms = (onset - pick) * 1e-6;
                if (ms >= 550 && ms <= 1000) {
                    latencies.push_back(ms);
                    break;
                }
                if (ms > 1000) break;
            }
        }
    }
    std::printf(
        "cue latency (pick -> first sample out of the device; 600 ms of it is the game's cue delay): "
        "median %.1f ms, largest %.1f ms (%zu of %zu cues measured)\n",
        Percentile(latencies, 0.5), Percentile(latencies, 1.0), latencies.size(), stats["picks"].size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!OnPath("xdotool")) {
        std::fprintf(stderr, "xdotool is missing\n");
        return 1;
    }
    Session session;
    if (!session.Prepare()) {
        std::fprintf(stderr, "needs DISPLAY\n");
        return 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--game") == 0) {
        session.gameProgram = argv[2];
        argc -= 2;
        argv += 2;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("llvmpipe threads: %s\n", threads ? threads : "default (one per core)");
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) return Starts(session, argc >= 3 ? std::atoi(argv[2]) : 9);
    if (Starts(session, 1) != 0) return 1;
    return Play(session);
}
