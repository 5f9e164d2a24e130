// The fade and door transitions counted frame by frame, and the director's order of Enter,
// Leave, Update and Render around them, with small scenes that record what is called.
#include <cstdio>
#include <string>
#include <vector>

#include "game/BestScoreFile.h"
#include "game/DoorTransition.h"
#include "game/FadeTransition.h"
#include "game/GameProgress.h"
#include "game/Scene.h"
#include "game/SceneDirector.h"
#include "tests/support/GameWindow.h"
#include "tests/support/Pictures.h"

using namespace gametest;
using testsupport::Picture;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(true));

const float Frame = 0.01f;

int switches = 0;
void CountSwitch() { ++switches; }

struct PhaseRun {
    int phase;
    int frames;
};

// Steps a started transition to its end at Frame seconds a frame and gives the phases it went
// through with the number of Update calls spent in each (the call that leaves a phase counts
// for it). Stops after limit calls.
std::vector<PhaseRun> RunPhases(Transition& transition, int& phase, int limit = 2000) {
    std::vector<PhaseRun> runs;
    SetFrameTime(Frame);
    for (int i = 0; i < limit; ++i) {
        int before = phase;
        bool done = transition.Update();
        if (runs.empty() || runs.back().phase != before) runs.push_back({before, 0});
        runs.back().frames += 1;
        if (done) break;
    }
    return runs;
}

struct TransitionCase {
    const char* name;
    bool door;
    float seconds;
    int step;
    int covering;  // frames
    int holding;
    int uncovering;
};

const TransitionCase transitionCases[] = {
    {"fade 0.6 s", false, 0.6f, 4, 64, 1, 64},
    {"fade 1.0 s", false, 1.0f, 2, 128, 1, 128},
    // The doors hold 0.6 s whatever their speed: 61 frames of 0.01 s pass 0.6 s in floats.
    {"door 0.6 s", true, 0.6f, 5, 65, 61, 65},
    {"door 1.0 s", true, 1.0f, 3, 107, 61, 107},
};

TEST(Transitions, StepsAndFramesOfEachPhase) {
    REQUIRE_WINDOW();
    for (const TransitionCase& c : transitionCases) {
        SCOPED_TRACE(c.name);
        switches = 0;
        FadeTransition fade;
        DoorTransition doors;
        Transition& transition = c.door ? static_cast<Transition&>(doors) : fade;
        int& phase = c.door ? doors.phase : fade.phase;
        transition.Start(CountSwitch, c.seconds);
        EXPECT_EQ(c.door ? doors.step : fade.step, c.step);

        std::vector<PhaseRun> runs = RunPhases(transition, phase);
        ASSERT_EQ(runs.size(), 4u);
        EXPECT_EQ(runs[0].phase, PhaseCovering);
        EXPECT_EQ(runs[0].frames, c.covering);
        EXPECT_EQ(runs[1].phase, PhaseSwitching);
        EXPECT_EQ(runs[1].frames, 1);
        EXPECT_EQ(runs[2].phase, PhaseHolding);
        EXPECT_EQ(runs[2].frames, c.holding);
        EXPECT_EQ(runs[3].phase, PhaseUncovering);
        EXPECT_EQ(runs[3].frames, c.uncovering);
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(phase, PhaseFinished);
        // Finished stays finished and switches no more.
        EXPECT_TRUE(transition.Update());
        EXPECT_EQ(switches, 1);
        if (c.door) {
            EXPECT_EQ(doors.position, 0);
        }
    }
}

TEST(Transitions, FadeCarriesAlphaOnScreenSpriteAndKeepsItsColour) {
    REQUIRE_WINDOW();
    screenSprite->SetVertexColor(0xFF123456, -1);
    FadeTransition fade;
    fade.Start(CountSwitch, 0.6f);
    SetFrameTime(Frame);
    fade.Update();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(screenSprite->GetVertexColor(v), 0xFB123456u) << v;
    while (fade.phase == PhaseCovering) fade.Update();
    EXPECT_EQ(screenSprite->GetVertexColor(2), 0x00123456u);
    while (!fade.Update()) {
    }
    EXPECT_EQ(screenSprite->GetVertexColor(3), 0xFF123456u);
    screenSprite->SetVertexColor(0xFFFFFFFF, -1);
}

TEST(Transitions, DoorLeavesScreenAlphaAlone) {
    REQUIRE_WINDOW();
    screenSprite->SetVertexColor(0x80FFFFFF, -1);
    DoorTransition doors;
    doors.Start(CountSwitch, 0.6f);
    RunPhases(doors, doors.phase);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(screenSprite->GetVertexColor(v), 0x80FFFFFFu);
    screenSprite->SetVertexColor(0xFFFFFFFF, -1);
}

// The doors drawn onto the screen and read back: the left one is the picture, the right one the
// picture mirrored, each moved in by position pixels; between them the cleared frame shows.
TEST(Transitions, DoorsDrawnMirroredAtTheirPosition) {
    REQUIRE_WINDOW();
    Picture door;
    ASSERT_TRUE(door.Load("data/image/door.jpg"));
    ASSERT_EQ(door.width, ScreenWidth / 2) << "door picture of half the screen's width";
    TempFolder folder;
    DoorTransition doors;
    doors.Start(CountSwitch, 0.6f);
    SetFrameTime(Frame);
    for (int position : {160, 320}) {
        SCOPED_TRACE(position);
        while (doors.position < position) doors.Update();
        ASSERT_EQ(doors.position, position);
        ASSERT_TRUE(graphics->BeginScene(nullptr));
        graphics->Clear(0);
        doors.Render();
        graphics->EndScene();
        std::string file = folder.path + "/doors.bmp";
        graphics->SaveSnapshot(file.c_str());
        Bitmap frame;
        ASSERT_TRUE(ReadBitmap(file, frame));
        // The right door is checked also against the unmirrored picture: the door picture is
        // nearly symmetric, so mirroring shows in the summed differences rather than in counts.
        int wrong = 0, samples = 0;
        long mirroredError = 0, plainError = 0;
        for (int y = 1; y < ScreenHeight && y < door.height; y += 9) {
            for (int x = 1; x < ScreenWidth; x += 9) {
                uint32_t expected = 0;  // the black frame between the doors
                if (x < position) {
                    expected = door.At(x + ScreenWidth / 2 - position, y);
                } else if (x >= ScreenWidth - position) {
                    int column = x - (ScreenWidth - position);
                    expected = door.At(door.width - 1 - column, y);
                    mirroredError += ChannelDistance(frame.At(x, y), expected & 0xFFFFFF);
                    plainError += ChannelDistance(frame.At(x, y), door.At(column, y) & 0xFFFFFF);
                }
                ++samples;
                if (ChannelDistance(frame.At(x, y), expected & 0xFFFFFF) > 24) ++wrong;
            }
        }
        EXPECT_LT(mirroredError * 2, plainError) << "the right door is the mirrored picture";
        EXPECT_LE(wrong * 50, samples) << wrong << " of " << samples << " samples differ";
    }
}

// Scenes that write what is done to them into one log and return a chosen result.
std::vector<std::string> events;
int results[5] = {};
int created[5] = {};

class RecordingScene : public Scene {
public:
    explicit RecordingScene(int kind) : kind(kind) {}
    void Enter() override { Log("enter"); }
    void Leave() override { Log("leave"); }
    int Update() override {
        Log("update");
        return results[kind];
    }
    void Render() override { Log("render"); }

private:
    void Log(const char* what) { events.push_back(std::string(what) + " " + std::to_string(kind)); }
    int kind;
};

Scene* RecordingFactory(int kind) {
    if (kind < 1 || kind > 4) return nullptr;
    created[kind] += 1;
    return new RecordingScene(kind);
}

class Director : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) return;
        events.clear();
        for (int i = 0; i < 5; ++i) results[i] = created[i] = 0;
        director.Clear();
        director.factory = RecordingFactory;
        gameProgress = GameProgress{1, 5, 0, 0, 0, 0.0f};
    }
    void TearDown() override {
        director.Clear();
        director.factory = CreateGameScene;
    }

    // One frame step as the callbacks make it: update, then render. Gives the events of it.
    std::vector<std::string> Step() {
        events.clear();
        SetFrameTime(Frame);
        director.Update();
        director.Render();
        EndFrame();
        return events;
    }

    // Steps until the transition reports finished; the frames before the last one.
    int StepThroughTransition() {
        int frames = 0;
        while (!director.transition->Update()) {
            director.Render();
            ++frames;
        }
        return frames;
    }

    WorkingFolder work;
};

typedef std::vector<std::string> Events;

TEST_F(Director, FirstFadeRunsWithoutSceneThenEntersAndUpdatesWhenFinished) {
    REQUIRE_WINDOW();
    director.RequestScene(SceneSplash, TransitionFade, 0.6f);
    EXPECT_EQ(director.kind, SceneNone);
    for (int frame = 1; frame <= 64; ++frame) ASSERT_EQ(Step(), Events{}) << frame;
    // The switch frame: entered, then drawn under the fade.
    EXPECT_EQ(Step(), (Events{"enter 1", "render 1"}));
    EXPECT_EQ(director.kind, SceneSplash);
    // Hold and fade-in: drawn, not updated.
    for (int frame = 66; frame <= 129; ++frame) ASSERT_EQ(Step(), Events{"render 1"}) << frame;
    // The frame the fade finishes updates the scene.
    EXPECT_EQ(Step(), (Events{"update 1", "render 1"}));
    EXPECT_EQ(Step(), (Events{"update 1", "render 1"}));
}

TEST_F(Director, OldSceneDrawnNotUpdatedWhileCoveredThenLeftBeforeNewEntered) {
    REQUIRE_WINDOW();
    director.RequestScene(SceneSplash, TransitionFade, 0.6f);
    StepThroughTransition();
    results[SceneSplash] = 1;
    EXPECT_EQ(Step(), (Events{"update 1", "render 1"}));
    EXPECT_EQ(director.requested, SceneTitle);
    results[SceneSplash] = 0;
    // Fading out: the splash is drawn and not updated, even though it would report done.
    for (int frame = 1; frame <= 64; ++frame) ASSERT_EQ(Step(), Events{"render 1"}) << frame;
    EXPECT_EQ(Step(), (Events{"leave 1", "enter 2", "render 2"}));
    EXPECT_EQ(created[SceneSplash], 1);
    EXPECT_EQ(created[SceneTitle], 1);
}

TEST_F(Director, UnknownKindLeavesNoSceneAndKeepsKind) {
    REQUIRE_WINDOW();
    director.RequestScene(SceneTitle, TransitionFade, 0.6f);
    StepThroughTransition();
    director.RequestScene(7, TransitionFade, 0.6f);
    StepThroughTransition();
    EXPECT_EQ(director.scene, nullptr);
    EXPECT_EQ(director.kind, SceneTitle);
    EXPECT_EQ(Step(), Events{});
}

struct GraphCase {
    const char* name;
    int kind;
    int result;
    int level;
    int score;
    int bestScore;
    int requested;  // SceneNone: no request
    bool door;
    int step;  // of the new transition
    int levelAfter;
    bool bestWritten;
};

const GraphCase graphCases[] = {
    {"splash done", SceneSplash, 1, 1, 0, 0, SceneTitle, false, 4, 1, false},
    {"splash any result", SceneSplash, -3, 1, 0, 0, SceneTitle, false, 4, 1, false},
    {"title done resets the game", SceneTitle, 1, 7, 90, 0, ScenePlay, false, 4, 1, false},
    {"out of lives", ScenePlay, PlayOutOfLives, 3, 10, 0, SceneGameOver, true, 5, 3, false},
    {"level cleared", ScenePlay, PlayLevelCleared, 3, 10, 0, ScenePlay, true, 5, 4, false},
    {"level 9 cleared", ScenePlay, PlayLevelCleared, 9, 10, 0, ScenePlay, true, 5, 10, false},
    {"last level cleared", ScenePlay, PlayLevelCleared, 10, 10, 0, SceneGameOver, false, 4, 11, false},
    {"other play result", ScenePlay, 3, 2, 10, 0, SceneNone, false, 0, 2, false},
    {"game over, new best", SceneGameOver, 1, 4, 120, 80, SceneTitle, false, 2, 4, true},
    {"game over, no new best", SceneGameOver, 1, 4, 80, 80, SceneTitle, false, 2, 4, false},
};

TEST_F(Director, SceneGraph) {
    REQUIRE_WINDOW();
    for (const GraphCase& c : graphCases) {
        SCOPED_TRACE(c.name);
        std::remove("shoot.bst");
        if (c.kind == SceneTitle) WriteBestScore(55);
        director.Clear();
        director.RequestScene(c.kind, TransitionFade, 0.6f);
        gameProgress = GameProgress{c.level, 2, c.score, c.bestScore, 6, 30.0f};
        StepThroughTransition();
        ASSERT_EQ(director.kind, c.kind);
        Transition* before = director.transition;
        results[c.kind] = c.result;
        Step();
        results[c.kind] = 0;

        if (c.requested == SceneNone) {
            EXPECT_EQ(director.transition, before);
        } else {
            EXPECT_EQ(director.requested, c.requested);
            if (c.door) {
                DoorTransition* doors = dynamic_cast<DoorTransition*>(director.transition);
                ASSERT_NE(doors, nullptr);
                EXPECT_EQ(doors->step, c.step);
            } else {
                FadeTransition* fade = dynamic_cast<FadeTransition*>(director.transition);
                ASSERT_NE(fade, nullptr);
                EXPECT_EQ(fade->step, c.step);
            }
        }
        EXPECT_EQ(gameProgress.level, c.levelAfter);
        if (c.kind == SceneTitle) {
            EXPECT_EQ(gameProgress.lives, 5);
            EXPECT_EQ(gameProgress.score, 0);
            EXPECT_EQ(gameProgress.maxCombo, 0);
            EXPECT_EQ(gameProgress.playTime, 0.0f);
            EXPECT_EQ(gameProgress.bestScore, 55);
        } else {
            EXPECT_EQ(ReadBestScore(), c.bestWritten ? c.score : 0);
        }
    }
    std::remove("shoot.bst");
}

// The real splash: Esc pressed while the fade brings it in is not seen; pressed after, it is.
TEST_F(Director, InputIgnoredDuringTransition) {
    REQUIRE_WINDOW();
    director.factory = CreateGameScene;
    director.RequestScene(SceneSplash, TransitionFade, 0.6f);
    for (int frame = 1; frame < 130; ++frame) {
        PressKey(VK_ESCAPE);
        Step();
    }
    EXPECT_EQ(director.requested, SceneSplash);
    PressKey(VK_ESCAPE);
    Step();
    EXPECT_EQ(director.kind, SceneSplash);
    EXPECT_EQ(director.requested, SceneTitle);
}

}  // namespace
