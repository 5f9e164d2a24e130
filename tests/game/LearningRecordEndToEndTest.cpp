// The learning record through the real program (the probe build of the game) on an X server of
// its own, driven with real X keys and clicks (xdotool), over two runs in one folder: a practice
// round with deliberate misses, then the round's results, the set-up's tinted chart and the
// confusion list read back from the game's snapshots (F12) against the record file the game
// wrote; a second run of the program shows the same tint from the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <istream>
#include <string>
#include <vector>

#include "game/LearningRecord.h"
#include "game/PracticeSetupScene.h"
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
    int listOpen = -1, drill = -1;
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
        } else if (key == "record") {
            words >> skip >> s.listOpen >> skip >> s.drill;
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

using RecordEndToEnd = testsupport::ProbeGameTest<ProbeState, ReadProbe>;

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
    return CountIn(frame, x + 3, y + 3, x + 7, y + 37, test) + CountIn(frame, x + 33, y + 3, x + 37, y + 37, test);
}

TEST_F(RecordEndToEnd, MissesInARoundShowInTheResultsTheTintAndTheConfusionList) {
    StartGame();
    const double deadline = Now() + 240.0;
    ASSERT_TRUE(game.FindWindow(deadline)) << "no window";
    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0)) << "the title never came";
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0)) << "P did not open the set-up";
    ASSERT_TRUE(ReachScene(6, "space", 5, 20.0)) << "Space did not start a round";

    // Two targets each missed once, the first then answered right; then Esc.
    const int lead = 3;
    int misses = 0;
    bool answered = false;
    while (misses < 2 && Now() < deadline && game.Running()) {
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
        game.Click(x, y);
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
    ASSERT_EQ(LoadLearningRecordFrom((game.dir + "/learning.rec").c_str(), record, nullptr, 0), RecordRead);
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
    EXPECT_GE(record.kana[missedCards[0]].timedRight + record.kana[missedCards.back()].timedRight, 1u)
        << "the right answer was timed";

    // The results: one line of the record per kana asked, at the record's column.
    gametest::Bitmap frame;
    ASSERT_TRUE(game.Snapshot(frame));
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
    ASSERT_TRUE(game.Snapshot(frame));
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
    game.Key("c");
    double until = Now() + 5.0;
    while (Now() < until && Probe().listOpen != 1) Pause(0.02);
    ASSERT_EQ(last.listOpen, 1);
    ASSERT_TRUE(game.Snapshot(frame));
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
    game.Key("c");
    until = Now() + 5.0;
    while (Now() < until && Probe().listOpen != 0) Pause(0.02);
    ASSERT_EQ(last.listOpen, 0);
    ASSERT_TRUE(ReachScene(2, "Escape", 5, 20.0)) << "Esc did not go back to the title";

    game.Close(15.0);
    ASSERT_FALSE(game.Running()) << "the window did not close";
    ASSERT_TRUE(WIFEXITED(game.exitStatus));
    EXPECT_EQ(WEXITSTATUS(game.exitStatus), 0);

    // A second run reads the record back: the same kana are red.
    std::remove(game.probeFile.c_str());
    last = ProbeState();
    StartGame();
    ASSERT_TRUE(game.FindWindow(deadline)) << "no window the second time";
    ASSERT_TRUE(ReachScene(2, "Escape", 1, 30.0));
    ASSERT_TRUE(ReachScene(5, "p", 2, 20.0));
    Pause(1.0);
    ASSERT_TRUE(game.Snapshot(frame));
    for (int card : missedCards) {
        if (record.Known(card) < 0.25f) {
            EXPECT_GT(TintIn(frame, card, Red), 150) << card;
        }
    }
    ASSERT_TRUE(ReachScene(2, "Escape", 5, 20.0));
    game.Close(15.0);
    ASSERT_FALSE(game.Running());
    LearningRecord after;
    EXPECT_EQ(LoadLearningRecordFrom((game.dir + "/learning.rec").c_str(), after, nullptr, 0), RecordRead);
    EXPECT_TRUE(after.Encode() == record.Encode()) << "a run without answers changes nothing";
}

}  // namespace
