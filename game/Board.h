// The rules and the play field of one level. The level's cards (10 per chart row in play) sit in
// a pool; waves of up to five flowers are thrown from the pool's first cards, one of them is the
// target whose sound is played, and the player clicks a flower with the same romaji. A right
// click scores the length of the running combo; a wrong flower or a click on no flower costs a
// life. Caught cards leave the pool when their wave ends; the others come back later.
#pragma once

#include <vector>

#include "engine/graphics/GraphicsTypes.h"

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
    // holds the cards 0 .. 10 * level - 1 in order.
    explicit Board(int level);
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
    // Destroys the wave's flowers; the cards of clicked ones leave the pool.
    void ClearWave();

    static const float ComboWindow;  // seconds after a right click for the next one
    static const float CueDelay;     // seconds between picking a target and its sound
    static const float FlashTime;    // seconds an icon stays enlarged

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
    Texture background;
    Sprite* backgroundSprite;
    Sprite* scoreIcon;
    Sprite* livesIcon;
    Sprite* frameSprite;
    Sprite* mouthSprite;
    Sprite* sparkSprite;
    ParticleSystem* boom;
};
