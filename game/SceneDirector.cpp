/*
 * Owns the current scene and decides which one follows it. Update switches on the kind of scene
 * and its result code and calls RequestScene, which only notes the wanted kind and starts a
 * transition; the transition's callback leads to SwitchScene, where the old scene is left and
 * deleted and the new one made. Whatever a new scene reads when it is built, such as
 * gameProgress.level, must therefore be set before the switch.
 */
#include "game/SceneDirector.h"

#include "game/BestScoreFile.h"
#include "game/DoorTransition.h"
#include "game/FadeTransition.h"
#include "game/GameOverScene.h"
#include "game/GameProgress.h"
#include "game/LearningRecord.h"
#include "game/PlayScene.h"
#include "game/PracticeResultsScene.h"
#include "game/PracticeSettings.h"
#include "game/PracticeSetupScene.h"
#include "game/PracticeStats.h"
#include "game/Scene.h"
#include "game/SplashScene.h"
#include "game/TitleScene.h"

SceneDirector director;

namespace {

// Transitions take a plain function; the director is the game-wide one.
void SwitchDirectorScene() { director.SwitchScene(); }

}  // namespace

Scene* CreateGameScene(int kind) {
    switch (kind) {
    case SceneSplash: return new SplashScene();
    case SceneTitle: return new TitleScene();
    case ScenePlay: return new PlayScene(gameProgress.level);
    case SceneGameOver: return new GameOverScene();
    case ScenePracticeSetup: return new PracticeSetupScene();
    case ScenePracticeRound: {
        // The background of the level that would first play the highest chosen row.
        int level = 1;
        // The loop runs upwards, so the highest chosen row wins: rows 0 and 2 give level 3 when
        // LastLevel allows it. Rows from LastLevel on are not looked at, and level 1 stays if no
        // lower row is chosen.
        for (int row = 0; row < LastLevel; ++row) {
            if (practiceSettings.rows & (1u << row)) level = row + 1;
        }
        BoardRules rules = PracticeRules(PracticeCards(practiceSettings), practiceSettings.romajiStyle);
        // Adjusts the rules before PlayScene receives them in its constructor.
        UseLearningRecord(rules, practiceSettings.script);
        return new PlayScene(level, rules);
    }
    case ScenePracticeResults: return new PracticeResultsScene();
    default: return nullptr;
    }
}

// Clears the counts of the last round before the next one is requested, from the set-up and the
// results alike.
void StartPracticeRound() {
    ResetPracticeStats();
    BeginRecordRound();
    // A practice round scores nothing: the best-score save at exit finds nothing to save.
    gameProgress.lives = 5;
    gameProgress.score = 0;
    gameProgress.bestScore = ReadBestScore();
    gameProgress.maxCombo = 0;
    gameProgress.playTime = 0.0f;
}

SceneDirector::SceneDirector()
    : scene(nullptr), kind(SceneNone), requested(SceneNone), transition(nullptr), factory(CreateGameScene) {}

// A request made while another is pending replaces it: the old transition is deleted and the
// newest kind is the one switched to. Any transition kind but the door gives a fade.
void SceneDirector::RequestScene(int newKind, int transitionKind, float seconds) {
    requested = newKind;
    delete transition;
    transition = nullptr;
    if (transitionKind == TransitionDoor) {
        transition = new DoorTransition();
    } else {
        transition = new FadeTransition();
    }
    transition->Start(SwitchDirectorScene, seconds);
}

void SceneDirector::SwitchScene() {
    if (scene) {
        scene->Leave();
        delete scene;
        // Here kind still names the scene that has just ended, since it is updated only after the
        // new scene's Enter.
        scene = nullptr;
        // What a game or a round taught is kept as it ends.
        if (kind == ScenePlay || kind == ScenePracticeRound) SaveLearningRecord();
    }
    scene = factory ? factory(requested) : nullptr;
    // An unknown kind leaves no scene; Update and Render both allow for that.
    if (!scene) return;
    scene->Enter();
    kind = requested;
}

void SceneDirector::Update() {
    // While the transition reports that it is still running, the scene gets no input. A finished
    // one is not deleted here but stays until the next request or Clear.
    if (transition && !transition->Update()) return;
    if (!scene) return;
    int result = scene->Update();
    switch (kind) {
    case SceneSplash:
        if (result != 0) RequestScene(SceneTitle, TransitionFade, 0.6f);
        break;
    case SceneTitle:
        if (result == TitlePractice) {
            RequestScene(ScenePracticeSetup, TransitionFade, 0.6f);
        } else if (result != 0) {
            // Progress is reset before the request, because CreateGameScene builds PlayScene from
            // gameProgress.level.
            ResetGameProgress();
            RequestScene(ScenePlay, TransitionFade, 0.6f);
        }
        break;
    case ScenePlay:
        if (result == PlayOutOfLives) {
            RequestScene(SceneGameOver, TransitionDoor, 0.6f);
        } else if (result == PlayLevelCleared) {
            // The level is raised first, so clearing LastLevel makes it LastLevel + 1 and leads to
            // the game-over scene.
            gameProgress.level += 1;
            if (gameProgress.level <= LastLevel) {
                RequestScene(ScenePlay, TransitionDoor, 0.6f);
            } else {
                RequestScene(SceneGameOver, TransitionFade, 0.6f);
            }
        }
        break;
    case SceneGameOver:
        if (result != 0) {
            // Only a score above the best is written; an equal one leaves the file alone.
            if (gameProgress.score > gameProgress.bestScore) WriteBestScore(gameProgress.score);
            RequestScene(SceneTitle, TransitionFade, 1.0f);
        }
        break;
    case ScenePracticeSetup:
        if (result == PracticeStart) {
            StartPracticeRound();
            RequestScene(ScenePracticeRound, TransitionFade, 0.6f);
        } else if (result == PracticeBack) {
            RequestScene(SceneTitle, TransitionFade, 0.6f);
        }
        break;
    case ScenePracticeRound:
        // Finishing the round and leaving it early both lead to the results.
        if (result == PlayLevelCleared || result == PlayRoundLeft) {
            RequestScene(ScenePracticeResults, TransitionDoor, 0.6f);
        }
        break;
    case ScenePracticeResults:
        if (result == PracticeStart) {
            StartPracticeRound();
            RequestScene(ScenePracticeRound, TransitionFade, 0.6f);
        } else if (result == PracticeBack) {
            RequestScene(ScenePracticeSetup, TransitionFade, 0.6f);
        }
        break;
    default: break;
    }
}

// The transition is drawn second so that it covers the scene.
void SceneDirector::Render() {
    if (scene) scene->Render();
    if (transition) transition->Render();
}

// Puts the director back in its starting state, apart from the factory, which is kept. The scene
// gets its Leave before it is deleted, as in SwitchScene.
void SceneDirector::Clear() {
    if (scene) {
        scene->Leave();
        delete scene;
        scene = nullptr;
    }
    delete transition;
    transition = nullptr;
    kind = SceneNone;
    requested = SceneNone;
}
