// The game with a window onto its play for the playing benchmark: the real entry, assets,
// director and scenes, every scene wrapped so that after each drawn frame the state the scripted
// player needs is written to a small text file (VORELIN_PROBE_FILE, replaced whole each frame).
// It also keeps what the benchmark measures inside the game: the performance-counter times of
// the entry, of the first scene being made (the assets are loaded by then) and of the first
// frame drawn, every frame interval, and the time each target was picked. They are written to
// the probe file's name plus ".stats" when the game ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/Timer.h"
#include "game/Board.h"
#include "game/DoorTransition.h"
#include "game/Flower.h"
#include "game/GameAssets.h"
#include "game/GameEntry.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "game/PlayScene.h"
#include "game/Scene.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

std::string probeFile;
long frameCount = 0;
int64_t entryTime = 0, sceneTime = 0, firstFrameTime = 0;
std::vector<float> intervals;
std::vector<int64_t> picks;
bool cueWasPending = false;
float lastCueTimer = 0.0f;

// Nanoseconds of the performance counter.
int64_t Nanoseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<int64_t>(static_cast<double>(now.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart));
}

class ProbeScene : public Scene {
public:
    ProbeScene(Scene* scene, int kind) : inner(scene), kind(kind), updates(0) {}
    ~ProbeScene() override { delete inner; }

    void Enter() override { inner->Enter(); }
    void Leave() override { inner->Leave(); }
    int Update() override {
        ++updates;
        int result = inner->Update();
        if (kind == ScenePlay) {
            const Board* board = static_cast<const PlayScene*>(inner)->board;
            // A pick restarts the cue timer.
            if (board && board->cuePending && (!cueWasPending || board->cueTimer < lastCueTimer))
                picks.push_back(Nanoseconds());
            cueWasPending = board && board->cuePending;
            lastCueTimer = board ? board->cueTimer : 0.0f;
        }
        return result;
    }
    void Render() override {
        inner->Render();
        if (!firstFrameTime) firstFrameTime = Nanoseconds();
        intervals.push_back(timer->FrameTime());
        Write();
    }

private:
    void Write() {
        ++frameCount;
        std::string temporary = probeFile + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "w");
        if (!out) return;
        std::fprintf(out, "frame %ld\n", frameCount);
        std::fprintf(out, "scene %d updates %ld\n", kind, updates);
        std::fprintf(out, "progress level %d lives %d score %d best %d combo %d time %.3f\n", gameProgress.level,
                     gameProgress.lives, gameProgress.score, gameProgress.bestScore, gameProgress.maxCombo,
                     gameProgress.playTime);
        const DoorTransition* door = dynamic_cast<const DoorTransition*>(director.transition);
        if (door) std::fprintf(out, "door phase %d position %d\n", door->phase, door->position);
        if (kind == ScenePlay) {
            const PlayScene* play = static_cast<const PlayScene*>(inner);
            const Board* board = play->board;
            std::fprintf(out, "play level %d phase %d paused %d\n", play->level, play->phase, play->paused ? 1 : 0);
            if (board) {
                const char* target = "-";
                if (board->target >= 0 && board->target < static_cast<int>(board->flowers.size())) {
                    target = kanaEntries[board->CardOf(board->target)].romaji;
                }
                std::fprintf(out, "board active %d pool %zu streak %d target %s flowers %zu cue %d\n",
                             board->active ? 1 : 0, board->pool.size(), board->streak, target, board->flowers.size(),
                             board->cuePending ? 1 : 0);
                for (size_t i = 0; i < board->flowers.size(); ++i) {
                    const Flower& f = *board->flowers[i].flower;
                    std::fprintf(out, "flower %zu %.3f %.3f %.4f %.4f %.2f %.2f %.2f %.2f %d %d %s\n", i, f.x, f.y,
                                 f.vx, f.vy, f.hitBox.x1, f.hitBox.y1, f.hitBox.x2, f.hitBox.y2, f.state,
                                 board->flowers[i].clicked ? 1 : 0,
                                 kanaEntries[board->CardOf(static_cast<int>(i))].romaji);
                }
            }
        }
        std::fprintf(out, "end\n");
        if (std::fclose(out) == 0) std::rename(temporary.c_str(), probeFile.c_str());
    }

    Scene* inner;
    int kind;
    long updates;
};

Scene* ProbeFactory(int kind) {
    if (!sceneTime) sceneTime = Nanoseconds();
    Scene* scene = CreateGameScene(kind);
    return scene ? new ProbeScene(scene, kind) : nullptr;
}

void WriteStats() {
    std::FILE* out = std::fopen((probeFile + ".stats").c_str(), "w");
    if (!out) return;
    std::fprintf(out, "entry %lld\nscene %lld\nfirst %lld\n", static_cast<long long>(entryTime),
                 static_cast<long long>(sceneTime), static_cast<long long>(firstFrameTime));
    std::fprintf(out, "intervals %zu\n", intervals.size());
    for (float seconds : intervals) std::fprintf(out, "%.7f\n", seconds);
    std::fprintf(out, "picks %zu\n", picks.size());
    for (int64_t t : picks) std::fprintf(out, "%lld\n", static_cast<long long>(t));
    std::fclose(out);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    entryTime = Nanoseconds();
    const char* name = std::getenv("VORELIN_PROBE_FILE");
    probeFile = name && *name ? name : "probe.txt";
    director.factory = ProbeFactory;
    int result = RunGame();
    WriteStats();
    return result;
}
