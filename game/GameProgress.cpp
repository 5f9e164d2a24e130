/*
 * Holds the one shared game state; a reset also reads the stored best score again.
 */
#include "game/GameProgress.h"

#include "game/BestScoreFile.h"

GameProgress gameProgress = {1, 5, 0, 0, 0, 0.0f};

void ResetGameProgress() {
    gameProgress.lives = 5;
    gameProgress.score = 0;
    gameProgress.playTime = 0.0f;
    gameProgress.bestScore = ReadBestScore();
    gameProgress.maxCombo = 0;
    gameProgress.level = 1;
}
