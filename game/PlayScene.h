// The play screen of one level: a "ready" banner that grows, holds and shrinks, then the Board
// with the flowers and the score display. Space or Esc toggles a pause picture that freezes
// everything, the play time included. A practice round is this scene over a board of practice
// rules: there Space pauses and Esc ends the round.
#pragma once

#include "game/BoardRules.h"
#include "game/Scene.h"

class Board;
class Sprite;

// The phases of the "ready" banner, in order; the board plays in the last one.
enum ReadyPhase : int {
    ReadyStart = 0,  // the banner's sound is played on the next frame
    ReadyGrowing = 1,
    ReadyHolding = 2,  // at full size, for 0.8 s of frame time
    ReadyShrinking = 3,
    ReadyGone = 4,  // the board has started and plays
};

class PlayScene : public Scene {
public:
    // The level (1..10) whose cards the board plays; nothing is created before Enter.
    explicit PlayScene(int level);
    // A scene whose board plays by other rules (a practice round); the level picks the
    // background when the rules name their own cards.
    PlayScene(int level, const BoardRules& rules);

    // Creates the board of the level and the pause and banner sprites.
    void Enter() override;
    // Destroys what Enter created.
    void Leave() override;
    // 0 stay, or a PlayResult: the board's result, once the banner has gone; under rules with
    // escLeaves, PlayRoundLeft when Esc was pressed.
    int Update() override;
    void Render() override;

    BoardRules rules;
    int level;
    int phase;  // a ReadyPhase
    bool paused;
    float hold;      // seconds spent in ReadyHolding
    int bannerSize;  // 0..90
    Board* board;
    Sprite* pauseSprite;
    Sprite* readySprite;
};
