// Practice mode through the real program (the probe build of the game), its window, OpenGL and
// audio layer (SDL's dummy driver), driven with real X key and pointer events (xdotool) on an X
// server of its own: title -> P -> set-up (a row turned on by key) -> a round with one deliberate
// miss and then the right flower -> Esc -> results -> Esc -> set-up -> Esc -> title. The game's
// own snapshots (F12) are read back: after the miss the marked flower glows where the probe says
// the target flies, and the results screen shows its summary lines and the wrong answer's
// glyphs. Finally the settings file holds the rows chosen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <string>
#include <vector>

#include "game/PracticeSettings.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/GameWindow.h"

namespace {

using testsupport::ChooseFlower;
using testsupport::Now;
using testsupport::Pause;
using testsupport::ProbeFlower;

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
    std::vector<ProbeFlower> flowers;

    bool Playing() const { return scene == 6 && updates > 0 && active && phase == 4 && !paused; }
};

ProbeState ReadProbe(const std::string& file) {
    ProbeState s;
    s.valid = testsupport::ReadProbeLines(file, [&s](const std::string& key, std::istream& words) {
        std::string skip;
        if (key == "scene") {
            words >> s.scene >> skip >> s.updates;
        } else if (key == "progress") {
            words >> skip >> skip >> skip >> s.lives;
        } else if (key == "play") {
            words >> skip >> skip >> skip >> s.phase >> skip >> s.paused;
        } else if (key == "board") {
            words >> skip >> s.active >> skip >> skip >> skip >> skip >> skip >> s.target;
        } else if (key == "practice") {
            words >> skip >> s.heard >> skip >> s.missed >> skip >> s.answered >> skip >> s.targetIndex;
        } else if (key == "setup") {
            words >> skip >> s.rows;
        } else if (key == "results") {
            words >> skip >> s.resultsAnswered >> skip >> s.resultsFirst >> skip >> s.resultsMistakes;
        } else if (key == "flower") {
            s.flowers.push_back(testsupport::ReadProbeFlower(words));
        }
    });
    return s;
}

// A flying, unclicked flower whose romaji is (right) or is not the target's; -1 when there is
// none now.
int Choose(const ProbeState& s, bool right, int lead, int* aimX, int* aimY) {
    return ChooseFlower(s.flowers, s.target, right, lead, aimX, aimY);
}

using PracticeEndToEnd = testsupport::ProbeGameTest<ProbeState, ReadProbe>;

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
    ASSERT_TRUE(game.FindWindow(deadline)) << "no window";

    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0)) << "the title never came";
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0)) << "P did not open the set-up";
    EXPECT_EQ(last.rows, 1u) << "no settings file: the rows of level 1";
    game.Key("2");
    double until = Now() + 5.0;
    while (Now() < until && Probe().rows != 3u) Pause(0.02);
    ASSERT_EQ(last.rows, 3u) << "key 2 turned the second row on";

    ASSERT_TRUE(ReachScene(6, "space", 5, 20.0)) << "Space did not start a round";
    EXPECT_EQ(last.lives, 5);

    // One deliberate miss, once the target's sound has been heard.
    const int lead = 3;
    bool missed = false;
    while (!missed && Now() < deadline && game.Running()) {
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
        game.Click(x, y);
        double wait = Now() + 1.0;
        while (Now() < wait && !Probe().missed && Probe().answered == s.answered) Pause(0.005);
        missed = last.missed != 0;
    }
    ASSERT_TRUE(missed) << "no miss was made";
    EXPECT_EQ(last.lives, 5) << "a miss costs no life";
    EXPECT_EQ(last.answered, 0);

    // The marked flower's ring shows where the target flies; around no other flower.
    gametest::Bitmap frame;
    ASSERT_TRUE(game.Snapshot(frame));
    ProbeState s = Probe();
    ASSERT_GE(s.targetIndex, 0);
    ASSERT_LT(s.targetIndex, static_cast<int>(s.flowers.size()));
    const ProbeFlower& marked = s.flowers[s.targetIndex];
    EXPECT_EQ(marked.marked, 1);
    const int reach = static_cast<int>(marked.x2 - marked.x1) + 20;  // the ring, and some lag
    const int cx = static_cast<int>(marked.x);
    const int cy = static_cast<int>(marked.y);
    int near = CountIn(frame, cx - reach, cy - reach, cx + reach, cy + reach, Ring);
    EXPECT_GT(near, 300) << "the ring around the marked flower at " << marked.x << "," << marked.y;
    EXPECT_EQ(CountIn(frame, 0, 0, 640, 480, Ring), near) << "and nowhere else";
    for (const ProbeFlower& f : s.flowers) EXPECT_EQ(f.marked, f.index == marked.index ? 1 : 0);

    // Now the right flower.
    bool answered = false;
    while (!answered && Now() < deadline && game.Running()) {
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
        game.Click(x, y);
        double wait = Now() + 1.0;
        while (Now() < wait && Probe().answered == 0) Pause(0.005);
        answered = last.answered > 0;
    }
    ASSERT_TRUE(answered);

    // Esc ends the round: the results.
    ASSERT_TRUE(ReachScene(7, "Escape", 6, 30.0)) << "Esc did not show the results";
    EXPECT_GE(last.resultsAnswered, 1);
    EXPECT_GE(last.resultsMistakes, 1);
    ASSERT_TRUE(game.Snapshot(frame));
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

    game.Close(15.0);
    ASSERT_FALSE(game.Running()) << "the window did not close";
    ASSERT_TRUE(WIFEXITED(game.exitStatus));
    EXPECT_EQ(WEXITSTATUS(game.exitStatus), 0);
    EXPECT_EQ(ReadPracticeSettingsFrom((game.dir + "/practice.set").c_str()).rows, 3u);
}

}  // namespace
