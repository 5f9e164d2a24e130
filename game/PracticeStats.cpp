/*
 * Keeps the running tally of one practice round in a global that the board's answers feed.
 */
#include "game/PracticeStats.h"

PracticeStats practiceStats = {0, 0, 0.0f, {}};

void ResetPracticeStats() {
    practiceStats.answered = 0;
    practiceStats.firstTry = 0;
    practiceStats.rightSeconds = 0.0f;
    practiceStats.mistakes.clear();
}

// A target clicked wrong twice and then right adds two mistakes and one answered, so answered
// counts right clicks only.
void NotePracticeAnswer(const PracticeAnswer& answer) {
    if (answer.right) {
        practiceStats.answered += 1;
        if (answer.firstTry) practiceStats.firstTry += 1;
        practiceStats.rightSeconds += answer.secondsAfterSound;
    } else {
        practiceStats.mistakes.push_back(PracticeMistake{answer.heardCard, answer.clickedCard});
    }
}

float MeanAnswerSeconds(const PracticeStats& stats) {
    return stats.answered > 0 ? stats.rightSeconds / static_cast<float>(stats.answered) : 0.0f;
}
