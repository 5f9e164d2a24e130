// The rules and the play field of one level. The level's cards (10 per chart row in play) sit in
// a pool; waves of up to five flowers are thrown from the pool's first cards, one of them is the
// target whose sound is played, and the player clicks a flower with the same romaji. A right
// click scores the length of the running combo; a wrong flower or a click on no flower costs a
// life. Caught cards leave the pool when their wave ends; the others come back later.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/graphics/GraphicsTypes.h"
#include "game/BoardRules.h"

class Flower;
class ParticleSystem;
class Sprite;

enum BoardResult : int {
    BoardContinue = 0,
    BoardOutOfLives = 1,
    BoardCleared = 2,
};

struct FlowerSlot {
    Flower* flower;  // owned
    bool clicked;
};

class Board {
public:
    // Loads the level's background and makes the display sprites and the spark burst. The pool
    // holds the cards 0 .. 10 * level - 1 in order. Plays by the game's rules.
    explicit Board(int level);
    // The same board under another rule set; its cards, when it names any, make the pool.
    Board(int level, const BoardRules& rules);
    // Clears the wave and frees everything the board made.
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Begins play: ends any combo, throws the first wave and picks its target.
    void Start();
    // One frame: times, flowers, the click of this frame, the next wave, the target's cue.
    // BoardOutOfLives or BoardCleared only once the spark burst has died out.
    int Update();
    void Render();

    // Any flower not gone yet.
    bool AnyInPlay() const;
    // Any flower the player has not clicked (gone ones included).
    bool AnyUnclicked() const;
    // The card (index into kanaEntries) of flower i of the wave.
    int CardOf(int i) const { return pool[i]; }

    // A derangement of the pool, then a wave of 3 to 5 flowers (fewer when the pool is smaller)
    // evenly spaced just below the screen. Plays the launch sound.
    void SpawnWave();
    // A random unclicked flower becomes the target; its sound follows 0.6 s later.
    void PickTarget();
    // Judges a left click at the mouse position; only while lives remain.
    void HandleClick();
    // Folds the running combo into maxCombo and resets it.
    void EndCombo();
    // Destroys the wave's flowers; the cards of clicked ones leave the pool (unless the rules
    // keep the cards).
    void ClearWave();

    // Practice rules. Plays the target's sound now and counts down to its end.
    void PlayCue();
    // A target is set and its flower is flying, unclicked.
    bool TargetFlying() const;
    // Clicks are judged: under hearFirst only once the target's sound has ended.
    bool ClicksJudged() const;
    // The romaji text drawn beside the mouth picture; "" when none is shown.
    const char* ShownRomaji() const;
    // The one place where a practice click is judged: counts it and tells rules.onAnswer.
    void JudgeAnswer(int clickedCard, bool right);

    static const float ComboWindow;  // seconds after a right click for the next one
    static const float CueDelay;     // seconds between picking a target and its sound
    static const float FlashTime;    // seconds an icon stays enlarged

    BoardRules rules;
    int level;
    bool active;
    std::vector<int> pool;
    int streak;
    float scoreFlash;
    float livesFlash;
    float comboTimer;
    std::vector<FlowerSlot> flowers;
    int target;
    bool cuePending;
    float cueTimer;
    // Practice state: the target's sound has finished at least once (heard), the seconds left of
    // the sound playing now, the seconds since the target was first heard, whether the target
    // was missed, the targets answered right, the last playback of the target's sound and how
    // many times it was played, and the cards to ask again (front first).
    bool heard;
    float soundLeft;
    float sinceHeard;
    bool missed;
    int answered;
    Channel cueChannel;
    int cuePlays;
    std::vector<int> askAgain;
    int waves;  // waves thrown since construction
    // The card last answered right, whose romaji stays shown until the next target's sound
    // begins (-1 for none).
    int answeredCard;
    Texture background;
    Sprite* backgroundSprite;
    Sprite* scoreIcon;
    Sprite* livesIcon;
    Sprite* frameSprite;
    Sprite* mouthSprite;
    Sprite* sparkSprite;
    ParticleSystem* boom;
    // The ring around a flower marked after a miss; made only under rules that mark.
    Texture ringTexture;
    Sprite* ringSprite;
};
