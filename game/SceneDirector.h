// Owns the current scene and the running transition, and decides which scene follows which:
// splash -> title -> play level 1 -> play next level ... -> game over -> title. A scene is only
// ever replaced while a transition has the screen covered, and scenes are not updated while a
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
};

// Result codes of the play scene.
enum PlayResult : int {
    PlayOutOfLives = 1,
    PlayLevelCleared = 2,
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

// The game's factory: splash, title, play (at gameProgress.level) and game over.
Scene* CreateGameScene(int kind);

extern SceneDirector director;
