// A whole game through the real program, window, OpenGL and audio layer (SDL's dummy driver): a
// scripted player reads the board's target and flowers from the probe build of the game and
// clicks with real X pointer events (xdotool), as a player's mouse would. It plays level 1 to
// its end, sees level 2 begin behind the door, loses its remaining lives on empty space, waits
// through the result screen back to the title, closes the window and finds the score in
// "shoot.bst" in the game's working directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <string>
#include <vector>

#include "game/BestScoreFile.h"
#include "tests/support/Display.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::Inside;
using testsupport::Now;
using testsupport::OnPath;
using testsupport::Pause;
using testsupport::Predict;
using testsupport::ProbeFlower;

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
    std::vector<ProbeFlower> flowers;

    bool Playing() const { return scene == 3 && updates > 0 && active && phase == 4 && !paused; }
};

ProbeState ReadProbe(const std::string& file) {
    ProbeState s;
    s.valid = testsupport::ReadProbeLines(file, [&s](const std::string& key, std::istream& words) {
        std::string skip;
        if (key == "frame") {
            words >> s.frame;
        } else if (key == "scene") {
            words >> s.scene >> skip >> s.updates;
        } else if (key == "progress") {
            words >> skip >> s.level >> skip >> s.lives >> skip >> s.score >> skip >> s.best >> skip >> s.combo;
        } else if (key == "door") {
            words >> skip >> s.doorPhase >> skip >> s.doorPosition;
        } else if (key == "play") {
            words >> skip >> s.playLevel >> skip >> s.phase >> skip >> s.paused;
        } else if (key == "board") {
            words >> skip >> s.active >> skip >> s.pool >> skip >> s.streak >> skip >> s.target;
        } else if (key == "flower") {
            s.flowers.push_back(testsupport::ReadProbeFlower(words));
        }
    });
    return s;
}

class EndToEndPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is missing";
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no DISPLAY";
        ASSERT_FALSE(folder.path.empty());
        game.dir = folder.path;
        game.probeFile = game.dir + "/probe.txt";
        // A server of its own keeps other tests' windows from taking the clicks.
        game.display = OnPath("Xvfb") ? game.StartServer() : std::string(std::getenv("DISPLAY"));
        ASSERT_FALSE(game.display.empty());
    }

    void TearDown() override { game.Stop(); }

    void StartGame() { ASSERT_TRUE(game.StartGame()) << testsupport::ProgramFolder() << "/vorelin_probe"; }

    ProbeState Probe() {
        ProbeState s = ReadProbe(game.probeFile);
        if (s.valid) {
            last = s;
            // The doors closed over a play scene.
            if (s.scene == 3 && s.doorPhase >= 0 && s.doorPosition == 320) doorClosedAt = s.frame;
        }
        return last;
    }

    testsupport::TempFolder folder;  // removed with its files when the test ends
    testsupport::EndToEndGame game;
    ProbeState last;
    long doorClosedAt = -1;
};

// A flying, unclicked flower with the target's romaji whose predicted centre is well on the
// screen and no other flying flower could take the click first; -1 when there is none now.
int ChooseRight(const ProbeState& s, int lead, int* aimX, int* aimY) {
    for (const ProbeFlower& f : s.flowers) {
        if (f.state != 0 || f.clicked || f.romaji != s.target) continue;
        float cx, cy;
        Predict(f, lead, &cx, &cy);
        if (cx < 30 || cx > 610 || cy < 30 || cy > 450) continue;
        if (f.vy > 1.5f && cy > 400) continue;  // about to fall out
        bool blocked = false;
        for (const ProbeFlower& o : s.flowers) {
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
        for (const ProbeFlower& f : s.flowers) {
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
    ASSERT_TRUE(game.FindWindow(deadline)) << "no window";

    // Splash (skipped with Esc) and title (left with Space), each pressed only once the scene
    // is being updated, and again only if it has not reacted within two seconds.
    double lastPress = 0;
    while (Now() < deadline && game.Running()) {
        ProbeState s = Probe();
        if (s.scene == 3) break;
        if ((s.scene == 1 || s.scene == 2) && s.updates > 0 && Now() - lastPress > 2.0) {
            game.Key(s.scene == 1 ? "Escape" : "space");
            lastPress = Now();
        }
        Pause(0.02);
    }
    ASSERT_EQ(last.scene, 3) << "the play scene never came";

    // Level 1: click a flower of the target's sound until the level is cleared.
    const int lead = 3;  // frames between reading the probe and the click reaching the game
    int rightClicks = 0;
    bool sawLevelTwo = false;
    while (Now() < deadline && game.Running()) {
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
        game.Click(x, y);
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
    while (Now() < deadline && game.Running() && !Probe().Playing()) Pause(0.005);
    EXPECT_GE(doorClosedAt, 0) << "no door transition into level 2";

    // Level 2: every remaining life goes on clicks on empty space.
    while (Now() < deadline && game.Running()) {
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
        game.Click(x, y);
        double until = Now() + 0.5;
        while (Now() < until && Probe().lives == livesBefore) Pause(0.005);
        EXPECT_EQ(last.score, scoreAfterLevelOne) << "an empty click never scores";
    }

    // The result screen follows once the last flowers have fallen, then the title.
    int resultScore = -1;
    bool sawTitle = false;
    while (Now() < deadline && game.Running()) {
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
    game.Close(15.0);
    ASSERT_FALSE(game.Running()) << "the window did not close";
    ASSERT_TRUE(WIFEXITED(game.exitStatus)) << "status " << game.exitStatus;
    EXPECT_EQ(WEXITSTATUS(game.exitStatus), 0);

    EXPECT_EQ(ReadBestScoreFrom((game.dir + "/shoot.bst").c_str()), scoreAfterLevelOne);
    std::printf("level 1: %d right clicks, %d lives kept, score %d; game over after %.1f s\n", rightClicks,
                livesAfterLevelOne, scoreAfterLevelOne, Now() - (deadline - 240.0));
}

}  // namespace
