// The play board's rules, driven through the real App: waves and their shuffle, judging of
// clicks, scoring and the end of a combo, and when the board reports its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/toolkit/ParticleSystem.h"
#include "game/Board.h"
#include "game/Flower.h"
#include "tests/support/PlayWorld.h"

namespace {

using playworld::NewGame;
using playworld::PostClick;
using playworld::SetFrameTime;

int Frame(Board& board) {
    SetFrameTime(0.01);
    int result = board.Update();
    input->ClearFrame();
    return result;
}

// Clicks the centre flower i will have after this frame's move.
int ClickFlower(Board& board, int i) {
    const Flower& f = *board.flowers[i].flower;
    PostClick(static_cast<int>(f.x + f.vx), static_cast<int>(f.y + f.vy + Flower::Pull));
    return Frame(board);
}

const char* RomajiOf(const Board& board, int i) { return kanaEntries[board.CardOf(i)].romaji; }

// A flying, unclicked flower whose romaji does (right) or does not match the target's; -1 if none.
int FindFlower(const Board& board, bool right) {
    for (int i = 0; i < static_cast<int>(board.flowers.size()); ++i) {
        const FlowerSlot& slot = board.flowers[i];
        if (slot.clicked || slot.flower->state != FlowerFlying) continue;
        bool same = std::strcmp(RomajiOf(board, i), RomajiOf(board, board.target)) == 0;
        if (same == right) return i;
    }
    return -1;
}

// A started level-10 board whose first wave has five flowers.
void StartFullWave(Board& board) {
    for (uint32_t seed = 1;; ++seed) {
        NewGame(seed);
        board.Start();
        if (board.flowers.size() == 5) return;
        board.ClearWave();
    }
}

TEST(BoardTest, PoolHoldsTheLevelsRowsInOrder) {
    REQUIRE_WORLD();
    for (int level : {1, 4, 10}) {
        Board board(level);
        ASSERT_EQ(board.pool.size(), static_cast<size_t>(10 * level));
        for (int i = 0; i < 10 * level; ++i) EXPECT_EQ(board.pool[i], i);
        EXPECT_FALSE(board.active);
        EXPECT_EQ(board.Update(), BoardContinue) << "nothing happens before Start";
        EXPECT_TRUE(board.flowers.empty());
    }
}

TEST(BoardTest, ShuffleLeavesNoCardInPlace) {
    REQUIRE_WORLD();
    for (int size : {2, 3, 10, 100}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            NewGame(seed);
            Board board(10);
            board.pool.resize(size);
            std::vector<int> before = board.pool;
            board.SpawnWave();
            for (int p = 0; p < size; ++p) EXPECT_NE(board.pool[p], before[p]) << size << " " << p;
            std::vector<int> sorted = board.pool;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, before) << "a permutation";
        }
    }
}

TEST(BoardTest, WavesAreEvenlySpacedBelowTheScreen) {
    REQUIRE_WORLD();
    const std::vector<float> expected[6] = {
        {}, {320}, {213, 426}, {160, 320, 480}, {128, 256, 384, 512}, {106, 212, 318, 424, 530},
    };
    bool seen[6] = {};
    // Full pools give waves of 3 to 5; the last cards of a level give waves of 1 or 2.
    for (int poolSize : {100, 2, 1}) {
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            NewGame(seed);
            Board board(10);
            board.pool.resize(poolSize);
            board.SpawnWave();
            size_t n = board.flowers.size();
            ASSERT_GE(n, poolSize < 3 ? size_t(poolSize) : size_t(3));
            ASSERT_LE(n, poolSize < 5 ? size_t(poolSize) : size_t(5));
            seen[n] = true;
            for (size_t i = 0; i < n; ++i) {
                const Flower& f = *board.flowers[i].flower;
                EXPECT_FLOAT_EQ(f.x, expected[n][i]) << n << " " << i;
                EXPECT_FLOAT_EQ(f.y, 545.0f);
                EXPECT_GE(f.vy, -3.0f);
                EXPECT_LE(f.vy, -2.0f);
                EXPECT_GE(f.vx, -0.25f);
                EXPECT_LE(f.vx, 0.25f);
                EXPECT_EQ(board.CardOf(i), board.pool[i]);
                EXPECT_FALSE(board.flowers[i].clicked);
            }
        }
    }
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(seen[n]) << n;
}

// Scripts of clicks within one wave of five: R a right flower, W a wrong one, M empty space.
TEST(BoardTest, ScoringAndCombo) {
    REQUIRE_WORLD();
    struct Case {
        const char* script;
        int score, streak, maxCombo, lives;
    };
    const Case cases[] = {
        {"RRRRR", 15, 5, 0, 5},  // a run of k is worth k (k + 1) / 2
        {"RRM", 3, 0, 2, 4},     // a click on nothing ends the run and costs a life
        {"RRWR", 4, 1, 2, 4},    // so does a wrong flower
        {"MRR", 3, 2, 0, 4},     // a miss before any sound is still a miss
        {"RMRRR", 7, 3, 1, 4},
    };
    for (const Case& c : cases) {
        Board board(10);
        StartFullWave(board);
        for (const char* step = c.script; *step; ++step) {
            if (*step == 'M') {
                PostClick(320, 60);
                Frame(board);
                continue;
            }
            int i = FindFlower(board, *step == 'R');
            ASSERT_GE(i, 0) << c.script;
            ClickFlower(board, i);
            EXPECT_TRUE(board.flowers[i].clicked);
            EXPECT_EQ(board.flowers[i].flower->state, FlowerCaught);
        }
        EXPECT_EQ(gameProgress.score, c.score) << c.script;
        EXPECT_EQ(board.streak, c.streak) << c.script;
        EXPECT_EQ(gameProgress.maxCombo, c.maxCombo) << c.script;
        EXPECT_EQ(gameProgress.lives, c.lives) << c.script;
    }
}

TEST(BoardTest, ComboEndsAfterWindowWithoutRightClick) {
    REQUIRE_WORLD();
    Board board(10);
    StartFullWave(board);
    ClickFlower(board, FindFlower(board, true));
    ClickFlower(board, FindFlower(board, true));
    ASSERT_EQ(board.streak, 2);
    int frames = 0;
    while (board.streak == 2 && frames < 400) {
        Frame(board);
        ++frames;
    }
    EXPECT_NEAR(frames, 260, 1) << "2.6 s at 100 frames per second";
    EXPECT_EQ(board.streak, 0);
    EXPECT_EQ(gameProgress.maxCombo, 2);
    EXPECT_EQ(gameProgress.score, 3);
}

// A wave that ends with a flower never clicked ends the run, even inside the 2.6 s window.
TEST(BoardTest, ComboEndsWithWaveThatLeftAFlower) {
    REQUIRE_WORLD();
    Board board(10);
    StartFullWave(board);
    while (!std::any_of(board.flowers.begin(), board.flowers.end(),
                        [](const FlowerSlot& s) { return s.flower->state == FlowerGone; })) {
        Frame(board);
    }
    int i = FindFlower(board, true);
    if (i < 0) {
        i = FindFlower(board, false);
        ASSERT_GE(i, 0);
        board.target = i;
    }
    ClickFlower(board, i);
    ASSERT_EQ(board.streak, 1);
    int frames = 0;
    while (board.pool.size() == 100 && frames < 400) {
        Frame(board);
        ++frames;
    }
    EXPECT_LT(frames, 260) << "the wave ended inside the combo window";
    EXPECT_EQ(board.streak, 0);
    EXPECT_EQ(gameProgress.maxCombo, 1);
    EXPECT_EQ(board.pool.size(), 99u) << "only the clicked card left the pool";
}

// Cards with the same romaji are the same answer: both glyph sets of a cell, and the gap cells
// of the y and w rows with the vowels.
TEST(BoardTest, CardsWithEqualRomajiAreInterchangeable) {
    REQUIRE_WORLD();
    struct Case {
        int target, clicked;
        bool right;
    };
    const Case cases[] = {
        {2, 3, true},    {10, 11, true},  {2, 72, true},   {92, 2, true}, {4, 95, true},
        {6, 76, true},   {8, 99, true},   {76, 96, true},  {0, 2, false}, {0, 90, false},
        {10, 20, false}, {72, 76, false}, {78, 98, false},
    };
    for (const Case& c : cases) {
        NewGame(1);
        Board board(10);
        // The shuffle of two cards swaps them: flower 0 shows the clicked card, flower 1 the target.
        board.pool = {c.target, c.clicked};
        board.Start();
        ASSERT_EQ(board.CardOf(0), c.clicked);
        board.target = 1;
        ClickFlower(board, 0);
        EXPECT_EQ(gameProgress.score, c.right ? 1 : 0) << c.target << " " << c.clicked;
        EXPECT_EQ(gameProgress.lives, c.right ? 5 : 4) << c.target << " " << c.clicked;
        EXPECT_TRUE(board.flowers[0].clicked);
        EXPECT_EQ(board.target, 1) << "the one unclicked flower is the next target";
    }
}

TEST(BoardTest, ClickOnFadingFlowerCostsALife) {
    REQUIRE_WORLD();
    NewGame(2);
    Board board(1);
    board.pool = {5};
    board.Start();
    ASSERT_EQ(board.flowers.size(), 1u);
    ClickFlower(board, 0);
    ASSERT_EQ(gameProgress.score, 1);
    // The caught flower stands still while it fades: a click on it hits nothing.
    const Flower& f = *board.flowers[0].flower;
    ASSERT_EQ(f.state, FlowerCaught);
    PostClick(static_cast<int>(f.x), static_cast<int>(f.y));
    Frame(board);
    EXPECT_EQ(gameProgress.lives, 4);
    EXPECT_EQ(board.streak, 0);
    EXPECT_EQ(gameProgress.maxCombo, 1);
}

TEST(BoardTest, NoClickCountsWithoutLives) {
    REQUIRE_WORLD();
    NewGame(3);
    Board board(1);
    board.Start();
    gameProgress.lives = 0;
    ClickFlower(board, 0);
    EXPECT_FALSE(board.flowers[0].clicked);
    EXPECT_EQ(board.flowers[0].flower->state, FlowerFlying);
    PostClick(320, 60);
    Frame(board);
    EXPECT_EQ(gameProgress.lives, 0);
    EXPECT_EQ(gameProgress.score, 0);
}

// The results wait for the flowers to be gone and the spark burst to die out.
TEST(BoardTest, ResultsComeAfterFlowersAndBurst) {
    REQUIRE_WORLD();
    NewGame(4);
    Board board(1);
    board.pool = {5};
    board.Start();
    ClickFlower(board, 0);
    int frames = 0;
    int result = BoardContinue;
    while (result == BoardContinue && frames < 2000) {
        result = Frame(board);
        ++frames;
    }
    EXPECT_EQ(result, BoardCleared);
    EXPECT_TRUE(board.pool.empty());
    EXPECT_GE(frames, 32) << "the caught flower fades first";
    EXPECT_EQ(board.boom->LiveCount(), 0);

    // Out of lives: the wave in the air still falls out before the board reports.
    NewGame(5);
    Board lost(1);
    lost.Start();
    gameProgress.lives = 1;
    PostClick(320, 60);
    result = Frame(lost);
    ASSERT_EQ(gameProgress.lives, 0);
    frames = 0;
    while (result == BoardContinue && frames < 2000) {
        result = Frame(lost);
        ++frames;
    }
    EXPECT_EQ(result, BoardOutOfLives);
    EXPECT_GE(frames, 440) << "flowers thrown at vy -2 or faster fall for 443 frames or more";
    EXPECT_EQ(lost.pool.size(), 10u);
}

// The last card caught before its cue was played: the cue goes with its wave instead of
// naming a card no longer in the pool.
TEST(BoardTest, CueOfLastWaveIsDroppedWithIt) {
    REQUIRE_WORLD();
    NewGame(6);
    Board board(1);
    board.pool = {7};
    board.Start();
    ASSERT_TRUE(board.cuePending);
    ClickFlower(board, 0);
    int result = BoardContinue;
    for (int frames = 0; result == BoardContinue && frames < 2000; ++frames) result = Frame(board);
    EXPECT_EQ(result, BoardCleared);
    EXPECT_FALSE(board.cuePending);
}

TEST(BoardTest, PlayTimeAndFlashes) {
    REQUIRE_WORLD();
    NewGame(7);
    Board board(1);
    board.Start();
    PostClick(320, 60);
    Frame(board);
    EXPECT_GT(board.livesFlash, 0.0f);
    for (int i = 0; i < 21; ++i) Frame(board);
    EXPECT_LE(board.livesFlash, 0.0f) << "0.2 s";
    EXPECT_NEAR(gameProgress.playTime, 0.22f, 1e-4f);
}

}  // namespace
