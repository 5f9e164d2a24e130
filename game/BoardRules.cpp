/*
 * Builds the rule sets a board plays by and looks up the romaji text of a card. The practice set
 * starts from the game's set and overrides part of it. Whatever it leaves alone, such as onRecord,
 * therefore follows the game's value.
 */
#include "game/BoardRules.h"

#include <cstring>

#include "game/GameAssets.h"
#include "game/LearningRecord.h"
#include "game/PracticeStats.h"

// The struct has no default values, so a new plain setting must be given one here; cards starts
// empty by itself.
BoardRules GameRules() {
    BoardRules rules;
    rules.livesAndScore = true;
    rules.hearFirst = false;
    rules.replayCue = false;
    rules.keepTargetOnMiss = false;
    rules.uprightGlyphs = false;
    rules.askFallenAgain = false;
    rules.keepCards = false;
    rules.escLeaves = false;
    rules.answerLimit = 0;
    rules.romajiStyle = RomajiGame;
    rules.onAnswer = nullptr;
    rules.onRecord = NoteLearningAnswer;
    rules.targetWeight = nullptr;
    rules.arrangeWave = nullptr;
    return rules;
}

BoardRules PracticeRules(const std::vector<int>& cards, int romajiStyle) {
    BoardRules rules = GameRules();
    rules.livesAndScore = false;
    rules.hearFirst = true;
    rules.replayCue = true;
    rules.keepTargetOnMiss = true;
    rules.uprightGlyphs = true;
    rules.askFallenAgain = true;
    rules.keepCards = true;
    rules.escLeaves = true;
    rules.answerLimit = PracticeTargets;
    // A style outside 0..2, such as 3 or -1, falls back to Hepburn.
    rules.romajiStyle = (romajiStyle >= 0 && romajiStyle < RomajiStyles) ? romajiStyle : RomajiHepburn;
    rules.cards = cards;
    rules.onAnswer = NotePracticeAnswer;
    return rules;
}

const char* RomajiText(int card, int style) {
    if (card < 0 || card >= KanaCards || !kanaEntries[card].romaji) return "";
    const char* text = kanaEntries[card].romaji;
    if (style == RomajiGame) return text;
    // The table writes the sounds of し ち つ ふ the way the game judges them; Hepburn writes
    // them the way they are said.
    static const char* const spelling[][2] = {
        {"si", "shi"},
        {"ti", "chi"},
        {"tu", "tsu"},
        {"hu", "fu"},
    };
    // Whole texts must match: "tu" gives "tsu", while a text such as "ka" comes back unchanged.
    for (const auto& pair : spelling) {
        if (std::strcmp(text, pair[0]) == 0) return pair[1];
    }
    return text;
}
