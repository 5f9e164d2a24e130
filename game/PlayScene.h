// The play screen of one level: a "ready" banner that grows, holds and shrinks, then the Board
// with the flowers and the score display. Space or Esc toggles a pause picture that freezes
// everything, the play time included.
#pragma once

#include "game/BoardRules.h"
#include "game/Scene.h"

class Board;
class Sprite;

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
    // 0 stay, 1 out of lives, 2 level cleared (the board's result, once the banner has gone);
    // under rules with escLeaves, 3 when Esc was pressed.
    int Update() override;
    void Render() override;

    BoardRules rules;
    int level;
    int phase;       // 0 start, 1 banner growing, 2 banner holding, 3 banner shrinking, 4 playing
    bool paused;
    float hold;      // seconds spent in phase 2
    int bannerSize;  // 0..90
    Board* board;
    Sprite* pauseSprite;
    Sprite* readySprite;
};
