// What the end-to-end tests share: an X server of their own (Xvfb), the probe build of the game
// started in a folder of the test's, real X keys and clicks (xdotool), the probe's state file read
// line by line, the flight of a flower ahead of a click, and the game's snapshots (F12) read back.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "tests/support/GameWindow.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

// Seconds on a monotonic clock.
double Now();
void Pause(double seconds);
// Whether the program is found on PATH.
bool OnPath(const char* program);
// The folder of the running test program (where the game's programs are built too).
std::string ProgramFolder();

// A flower as the probe writes it.
struct ProbeFlower {
    int index = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int state = 0, clicked = 0, marked = 0;
    std::string romaji;
};

// Reads the probe's state file: each line's first word and the rest of the line go to the
// handler. True when the file was complete (its "end" line was read).
bool ReadProbeLines(const std::string& file,
                    const std::function<void(const std::string& key, std::istream& words)>& line);
// The rest of a "flower" line.
ProbeFlower ReadProbeFlower(std::istream& words);

// Where a flying flower's centre will be after the given number of frames.
void Predict(const ProbeFlower& f, int frames, float* x, float* y);
// Whether the point is within margin of the flower's box after the given number of frames.
bool Inside(const ProbeFlower& f, int frames, float px, float py, float margin);
// A flying, unclicked flower whose romaji is (right) or is not the target's, well on the screen
// and clear of the others; its index and where to aim, or -1 when there is none now.
int ChooseFlower(const std::vector<ProbeFlower>& flowers, const std::string& target, bool right, int lead, int* aimX,
                 int* aimY);

// The probe program on an X server of its own, the window it opens, and the snapshots it
// takes. Everything started is stopped when the object goes, or earlier by Stop.
class EndToEndGame {
public:
    EndToEndGame() = default;
    ~EndToEndGame();
    EndToEndGame(const EndToEndGame&) = delete;
    EndToEndGame& operator=(const EndToEndGame&) = delete;

    // Xvfb picks a free display number; empty when it did not start.
    std::string StartServer();
    // Runs the probe program in dir with the probe file in probeFile; false when the program
    // is not there.
    bool StartGame();
    // Whether the program still runs; once it has ended, exitStatus holds its status.
    bool Running();
    // Runs xdotool with the arguments and returns its output.
    std::string Xdotool(const std::vector<std::string>& args);
    // Waits (until deadline, on the monotonic clock) for the game's window and focuses it;
    // false when none came.
    bool FindWindow(double deadline);
    void Key(const char* key);
    void Click(int x, int y);
    // Waits for the probe (called again and again) to show the scene being updated; presses
    // key now and then (every two seconds) while the program has not moved on from fromScene.
    struct Scene {
        int scene = 0;
        long updates = 0;
    };
    bool ReachScene(const std::function<Scene()>& probe, int scene, const char* key, int fromScene, double seconds);
    // Alt+F4 every three seconds until the program has ended or the seconds have passed.
    void Close(double seconds);
    // F12 and the snapshot it writes, read back; the files are removed by Stop unless
    // VORELIN_KEEP_SNAPSHOTS is set.
    bool Snapshot(gametest::Bitmap& frame);
    // Kills the program and the server, and removes the snapshots taken.
    void Stop();

    std::string dir, probeFile, display, window;
    pid_t server = 0;
    pid_t game = 0;
    int exitStatus = -1;

private:
    std::vector<std::string> Environment() const;
    int HighestSnapshot() const;

    std::vector<std::string> taken;
    bool tookSnapshots = false;
};

// The fixture of an end-to-end test that needs a server of its own: the probe game on it, in a
// temporary folder, its state file read by Read into a State (with valid, scene and updates);
// Probe gives the last state that could be read.
template <typename State, State (*Read)(const std::string&)>
class ProbeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xdotool") || !OnPath("Xvfb")) GTEST_SKIP() << "xdotool or Xvfb is missing";
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
        ASSERT_FALSE(folder.path.empty());
        game.dir = folder.path;
        game.probeFile = game.dir + "/probe.txt";
        game.display = game.StartServer();
        ASSERT_FALSE(game.display.empty());
    }

    void TearDown() override { game.Stop(); }

    void StartGame() { ASSERT_TRUE(game.StartGame()) << ProgramFolder() << "/vorelin_probe"; }

    State Probe() {
        State s = Read(game.probeFile);
        if (s.valid) last = s;
        return last;
    }

    // Waits for the scene to be updated; presses key now and then while the program has not
    // moved on.
    bool ReachScene(int scene, const char* key, int fromScene, double seconds) {
        auto scenes = [this] {
            State s = Probe();
            return EndToEndGame::Scene{s.scene, s.updates};
        };
        return game.ReachScene(scenes, scene, key, fromScene, seconds);
    }

    TempFolder folder;  // removed with its files when the test ends
    EndToEndGame game;
    State last;
};

}  // namespace testsupport
