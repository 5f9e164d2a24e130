// The game with a window onto its play for the end-to-end test: the real entry, assets, director
// and scenes, but every scene is wrapped so that after each drawn frame the state the scripted
// player needs (scene, progress, the board's target and flowers, the practice set-up and
// results) is written to a small text file. The file named by VORELIN_PROBE_FILE (default
// "probe.txt" in the current directory) is replaced whole each frame, so a reader never sees
// half of it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/Timer.h"
#include "game/Board.h"
#include "game/DoorTransition.h"
#include "game/Flower.h"
#include "game/GameAssets.h"
#include "game/GameEntry.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "game/LearningRecord.h"
#include "game/PlayScene.h"
#include "game/PracticeSettings.h"
#include "game/PracticeSetupScene.h"
#include "game/PracticeStats.h"
#include "game/Scene.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

// WinMain fills this before RunGame starts, so the path is ready before the first scene is drawn.
std::string probeFile;
// Runs on across scenes, while each wrapper's updates starts again at 0. It rises before the file
// is opened, so a frame that could not be written leaves a gap in the numbers.
long frameCount = 0;

// Forwards each call to the scene it owns and adds the report after Render. Write casts inner by
// kind alone, so kind must be the value the inner scene was created with.
class ProbeScene : public Scene {
public:
    ProbeScene(Scene* scene, int kind) : inner(scene), kind(kind), updates(0) {}
    ~ProbeScene() override { delete inner; }

    void Enter() override { inner->Enter(); }
    void Leave() override { inner->Leave(); }
    // The inner result is passed on unchanged, so a scene ends in the same update as it would
    // without the wrapper.
    int Update() override {
        ++updates;
        return inner->Update();
    }
    void Render() override {
        inner->Render();
        Write();
    }

private:
    void Write() {
        ++frameCount;
        std::string temporary = probeFile + ".tmp";
        // Mode "w" empties a temporary file left by an earlier frame. If it cannot be opened, the
        // frame goes unreported and the previous report stays in place.
        std::FILE* out = std::fopen(temporary.c_str(), "w");
        if (!out) return;
        std::fprintf(out, "frame %ld\n", frameCount);
        std::fprintf(out, "scene %d updates %ld\n", kind, updates);
        std::fprintf(out, "progress level %d lives %d score %d best %d combo %d time %.3f\n", gameProgress.level,
                     gameProgress.lives, gameProgress.score, gameProgress.bestScore, gameProgress.maxCombo,
                     gameProgress.playTime);
        // The cast gives null both when no transition is set and when it is of another type, so
        // the door line appears only during a door transition.
        const DoorTransition* door = dynamic_cast<const DoorTransition*>(director.transition);
        if (door) std::fprintf(out, "door phase %d position %d\n", door->phase, door->position);
        if (kind == ScenePracticeSetup) {
            std::fprintf(out, "setup rows %u script %d style %d\n", practiceSettings.rows, practiceSettings.script,
                         practiceSettings.romajiStyle);
            std::fprintf(out, "record list %d drill %d\n",
                         static_cast<const PracticeSetupScene*>(inner)->listOpen ? 1 : 0, learningRecord.drill);
        }
        if (kind == ScenePracticeResults) {
            std::fprintf(out, "results answered %d first %d mistakes %zu\n", practiceStats.answered,
                         practiceStats.firstTry, practiceStats.mistakes.size());
        }
        if (kind == ScenePlay || kind == ScenePracticeRound) {
            const PlayScene* play = static_cast<const PlayScene*>(inner);
            const Board* board = play->board;
            std::fprintf(out, "play level %d phase %d paused %d\n", play->level, play->phase, play->paused ? 1 : 0);
            // A play scene without a board still reports its level, phase and pause, but no board
            // or flower lines.
            if (board) {
                const char* target = "-";
                // A target outside the flower list, such as -1, is reported as "-". The check must
                // come before CardOf and the table lookup, which need a real flower index: with 5
                // flowers, 0 to 4.
                if (board->target >= 0 && board->target < static_cast<int>(board->flowers.size())) {
                    target = kanaEntries[board->CardOf(board->target)].romaji;
                }
                std::fprintf(out, "board active %d pool %zu streak %d target %s flowers %zu\n", board->active ? 1 : 0,
                             board->pool.size(), board->streak, target, board->flowers.size());
                std::fprintf(out, "practice heard %d missed %d answered %d target %d\n", board->heard ? 1 : 0,
                             board->missed ? 1 : 0, board->answered, board->target);
                // The number i on each flower line counts as the target number above does, so a
                // reader can match the two directly.
                for (size_t i = 0; i < board->flowers.size(); ++i) {
                    const Flower& f = *board->flowers[i].flower;
                    std::fprintf(out, "flower %zu %.3f %.3f %.4f %.4f %.2f %.2f %.2f %.2f %d %d %s %d\n", i, f.x, f.y,
                                 f.vx, f.vy, f.hitBox.x1, f.hitBox.y1, f.hitBox.x2, f.hitBox.y2, f.state,
                                 board->flowers[i].clicked ? 1 : 0,
                                 kanaEntries[board->CardOf(static_cast<int>(i))].romaji, f.marked ? 1 : 0);
                }
            }
        }
        std::fprintf(out, "end\n");
        // fclose flushes the last buffered text, so its result is checked before the rename. After
        // a failed flush the last complete report remains.
        if (std::fclose(out) == 0) std::rename(temporary.c_str(), probeFile.c_str());
    }

    Scene* inner;
    int kind;
    long updates;
};

// A null from CreateGameScene is passed on as null, not wrapped, because the wrapper calls inner
// unchecked.
Scene* ProbeFactory(int kind) {
    Scene* scene = CreateGameScene(kind);
    return scene ? new ProbeScene(scene, kind) : nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* name = std::getenv("VORELIN_PROBE_FILE");
    // An empty variable counts as unset.
    probeFile = name && *name ? name : "probe.txt";
    director.factory = ProbeFactory;
    return RunGame();
}
