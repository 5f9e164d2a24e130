// The state of the game in progress, shared by the director and the scenes.
#pragma once

#include <cstdint>

struct GameProgress {
    int32_t level;  // 1..10 while playing; 11 after the last level was cleared
    int32_t lives;
    int32_t score;
    int32_t bestScore;  // the stored best as it was when this game began
    int32_t maxCombo;   // longest run of right clicks
    float playTime;     // seconds of unpaused play
};

extern GameProgress gameProgress;

// A new game: level 1, 5 lives, score, combo and time 0, and the best score read from the
// best-score file.
void ResetGameProgress();
