// What a practice round has counted so far, for its results screen: targets answered right,
// those right at the first try, the time from the end of the target's sound to each right click,
// and every wrong click as the card heard and the card clicked.
#pragma once

#include <vector>

#include "game/BoardRules.h"

struct PracticeMistake {
    int heardCard;
    int clickedCard;
};

struct PracticeStats {
    int answered;
    int firstTry;
    float rightSeconds;  // summed over the right clicks
    std::vector<PracticeMistake> mistakes;
};

extern PracticeStats practiceStats;

// Zeroes the counts for a new round.
void ResetPracticeStats();
// The answer callback of a practice round's board: every judged click comes through here.
void NotePracticeAnswer(const PracticeAnswer& answer);
// Mean seconds from the end of the sound to the right click; 0 with no right click.
float MeanAnswerSeconds(const PracticeStats& stats);
