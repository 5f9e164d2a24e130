// Owns the current scene and the running transition, and decides which scene follows which:
// splash -> title -> play level 1 -> play next level ... -> game over -> title, and beside the
// game title -> practice set-up -> practice round -> its results -> round or set-up. A scene is
// only ever replaced while a transition has the screen covered, and scenes are not updated while a
// transition runs (so input meant for a scene is ignored then).
#pragma once

#include "game/Transition.h"

class Scene;

enum SceneKind : int {
    SceneNone = 0,
    SceneSplash = 1,
    SceneTitle = 2,
    ScenePlay = 3,
    SceneGameOver = 4,
    // Practice: the set-up with the kana chart, a round, and the round's results.
    ScenePracticeSetup = 5,
    ScenePracticeRound = 6,
    ScenePracticeResults = 7,
};

// Result codes of the title: any other value but 0 starts a game.
enum TitleResult : int {
    TitleStartGame = 1,
    TitlePractice = 2,
};

// Result codes of the practice set-up and of the results screen.
enum PracticeChoice : int {
    PracticeStart = 1,  // a round with the chosen rows
    PracticeBack = 2,   // set-up: back to the title; results: back to the set-up
};

// Result codes of the play scene.
enum PlayResult : int {
    PlayOutOfLives = 1,
    PlayLevelCleared = 2,  // for a practice round: the round's targets are answered
    PlayRoundLeft = 3,     // a practice round left with Esc
};

const int LastLevel = 10;

// Makes the scene of a kind, not yet entered; null for a kind it does not know.
typedef Scene* (*SceneFactory)(int kind);

class SceneDirector {
public:
    SceneDirector();

    // Records kind and starts a new transition of transitionKind (the old one is destroyed).
    // The scene itself is replaced when the transition calls SwitchScene.
    void RequestScene(int kind, int transitionKind, float seconds);
    // Leaves and deletes the current scene, then creates and enters the requested one. For a
    // kind the factory cannot make the director is left without a scene and kind keeps its value.
    void SwitchScene();
    // Steps the transition; once none runs, updates the scene and acts on its result.
    void Update();
    // The scene, then the transition, into the current target.
    void Render();
    // Leaves and deletes the scene and deletes the transition; back to the starting state.
    void Clear();

    Scene* scene;
    int kind;
    int requested;
    Transition* transition;
    // The game's scenes by default; tests put scenes of their own here.
    SceneFactory factory;
};

// Prepares the shared values for a practice round: the round's counts zeroed, no score.
void StartPracticeRound();

// The game's factory: splash, title, play (at gameProgress.level), game over, and the practice
// set-up, round (over practiceSettings) and results.
Scene* CreateGameScene(int kind);

extern SceneDirector director;
