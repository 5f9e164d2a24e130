// The rule set a Board plays by. The game's levels use GameRules(), under which the board plays
// exactly as it always has; practice rounds switch on the listening-drill rules below. Every
// difference between the two lives here as a setting, so there is one board for both.
#pragma once

#include <vector>

// How the romaji of a target is shown.
enum RomajiStyle : int {
    RomajiHepburn = 0,  // shi chi tsu fu
    RomajiGame = 1,     // si ti tu hu, the texts of the kana table
    RomajiHidden = 2,   // nothing until the target has been missed (then Hepburn)
};
const int RomajiStyles = 3;

// One judged click of a practice round: the target's card, the card clicked, whether it was
// right, whether it was the first try at this target, and for a right click the seconds from
// the end of the target's sound to the click.
struct PracticeAnswer {
    int heardCard;
    int clickedCard;
    bool right;
    bool firstTry;
    float secondsAfterSound;
};

typedef void (*AnswerCallback)(const PracticeAnswer& answer);

struct BoardRules {
    // Wrong clicks and empty clicks cost a life, right clicks score and build the combo.
    bool livesAndScore;
    // The romaji and mouth picture appear, and clicks are judged, only once the target's sound
    // has finished playing; a click before that does nothing.
    bool hearFirst;
    // A right click or the R key plays the target's sound again.
    bool replayCue;
    // A wrong click leaves the target in place, marks its flower, plays its sound again and
    // shows its romaji; the card clicked by mistake is asked again later.
    bool keepTargetOnMiss;
    // Kana are drawn upright on their flowers; the flower pictures still turn.
    bool uprightGlyphs;
    // A target whose flower fell away unanswered is asked again in a later wave, and a new
    // target is picked among the flowers still flying.
    bool askFallenAgain;
    // Caught cards stay in the pool: the board goes on throwing waves of the same cards.
    bool keepCards;
    // Esc leaves the scene (result PlayRoundLeft) instead of pausing it.
    bool escLeaves;
    // Above 0: the board reports BoardCleared once this many targets have been answered right.
    int answerLimit;
    int romajiStyle;
    // The pool's cards (indices into kanaEntries), in order; empty means the level's rows.
    std::vector<int> cards;
    // Told of every judged click (practice only); may be null.
    AnswerCallback onAnswer;
    // Told of every judged click of the game and of practice, for the learning record; it only
    // listens. May be null.
    AnswerCallback onRecord;
    // Practice: how strongly a card is asked as the target among the flowers flying (null: all
    // alike), and a wave arranger that may bring cards to the front of the pool's order before a
    // wave of waveSize is thrown, giving the number of front places it filled (null: none).
    float (*targetWeight)(int card);
    int (*arrangeWave)(std::vector<int>& pool, int waveSize);
};

// The rules of the game's levels.
BoardRules GameRules();
// The rules of a practice round over the given cards.
BoardRules PracticeRules(const std::vector<int>& cards, int romajiStyle);

// Targets a practice round asks before it ends.
const int PracticeTargets = 50;

// The romaji text of a card in a style; RomajiHidden gives the Hepburn text too (the caller
// decides when it may be seen).
const char* RomajiText(int card, int style);
