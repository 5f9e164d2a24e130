// The way into practice and out of it, through the real App and scenes: P on the title, the
// set-up scene's row toggles by key and by a click on the chart (the last row stays on), its
// script and romaji choices, the settings file written the safe way and read back (a table of
// damaged files giving the defaults), the director's practice scenes and transitions, and the
// summary lines of the results screen.
#include <sys/stat.h>

#include <string>

#include "game/DoorTransition.h"
#include "game/FadeTransition.h"
#include "game/GameProgress.h"
#include "game/PlayScene.h"
#include "game/PracticeResultsScene.h"
#include "game/PracticeSettings.h"
#include "game/PracticeSetupScene.h"
#include "game/PracticeStats.h"
#include "game/Scene.h"
#include "game/SceneDirector.h"
#include "game/TitleScene.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(true));

// Takes numbers rather than a string literal because a literal would end at its first 0 byte.
// Bytes({'P', 'R', 'S', 0, 3, 0, 1, 2}) gives a string of 8 bytes with both zeros kept.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Compares field by field, so a field added to PracticeSettings has to be added here too, or the
// tests that use this will not notice it being lost.
bool Same(const PracticeSettings& a, const PracticeSettings& b) {
    return a.rows == b.rows && a.script == b.script && a.romajiStyle == b.romajiStyle;
}

TEST(PracticeSettingsFile, DamagedFilesGiveTheDefaults) {
    struct Case {
        const char* name;
        // False leaves the file unwritten, so the reader meets a name that does not exist; bytes
        // is then unused.
        bool present;
        std::string bytes;
    };
    // From "short" on, the rows stay close to a loadable file and spoil one thing. The row bytes
    // 0, 4 make 0x400, bit 10, one past the tenth row; script 3 and style 3 are one past the last
    // value; the lengths 7 and 9 sit on either side of 8.
    const Case cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"short", true, Bytes({'P', 'R', 'S', 0, 3, 0, 1})},
        {"foreign tag", true, Bytes({'B', 'S', 'T', 0, 3, 0, 1, 2})},
        {"no row", true, Bytes({'P', 'R', 'S', 0, 0, 0, 1, 2})},
        {"a row past the chart", true, Bytes({'P', 'R', 'S', 0, 0, 4, 1, 2})},
        {"unknown script", true, Bytes({'P', 'R', 'S', 0, 3, 0, 3, 2})},
        {"unknown romaji style", true, Bytes({'P', 'R', 'S', 0, 3, 0, 1, 3})},
        {"too long", true, Bytes({'P', 'R', 'S', 0, 3, 0, 1, 2, 0})},
    };
    // The defaults are pinned to literal values first, since the loop below compares against
    // whatever this call returned.
    PracticeSettings defaults = DefaultPracticeSettings();
    EXPECT_EQ(defaults.rows, 1u) << "the rows of level 1";
    EXPECT_EQ(defaults.script, ScriptBoth);
    EXPECT_EQ(defaults.romajiStyle, RomajiHepburn);
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the address of c within cases, which works because c is a reference
        // to the element and not a copy. Separate names keep a case from reading the file of the
        // one before.
        std::string name = std::string("settings_") + std::to_string(&c - cases);
        if (c.present) folder.Write(name, c.bytes);
        EXPECT_TRUE(Same(ReadPracticeSettingsFrom((folder.path + "/" + name).c_str()), defaults));
    }
    // The row bits are stored low byte first: 0x05 and 0x02 read as 0x205, which is rows 1, 3 and
    // 10. All three fields differ from the defaults, so a reader that returned the defaults for
    // everything would fail here.
    folder.Write("good", Bytes({'P', 'R', 'S', 0, 0x05, 0x02, 2, 1}));
    PracticeSettings good = ReadPracticeSettingsFrom((folder.path + "/good").c_str());
    EXPECT_EQ(good.rows, 0x205u);
    EXPECT_EQ(good.script, ScriptKatakana);
    EXPECT_EQ(good.romajiStyle, RomajiGame);
    EXPECT_TRUE(Same(ReadPracticeSettingsFrom(nullptr), defaults));
}

TEST(PracticeSettingsFile, WrittenWholeAndReadBack) {
    TempFolder folder;
    std::string file = folder.path + "/practice.set";
    // The row sets are the lowest row alone, all ten rows, and the highest row alone; the three
    // cases between them cover each script and each romaji style once.
    const PracticeSettings cases[] = {
        {0x001, ScriptBoth, RomajiHepburn},
        {0x3FF, ScriptHiragana, RomajiGame},
        {0x200, ScriptKatakana, RomajiHidden},
    };
    for (const PracticeSettings& s : cases) {
        // The same name is used for all cases, so the second and third writes have to replace a
        // file that is already there.
        ASSERT_TRUE(WritePracticeSettingsTo(file.c_str(), s));
        EXPECT_TRUE(Same(ReadPracticeSettingsFrom(file.c_str()), s));
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // Four tag bytes, two for the rows, one for the script and one for the romaji style.
        EXPECT_EQ(info.st_size, 8);
        EXPECT_NE(stat((file + ".tmp").c_str(), &info), 0) << "no temporary file left behind";
    }
    // Settings the file cannot hold are refused, and the file kept as it was.
    EXPECT_FALSE(WritePracticeSettingsTo(file.c_str(), PracticeSettings{0, ScriptBoth, 0}));
    // cases[2] is what the loop wrote last; a case added at the end of the table needs this index
    // changed.
    EXPECT_TRUE(Same(ReadPracticeSettingsFrom(file.c_str()), cases[2]));
    // A folder that does not exist: nothing written, no crash.
    EXPECT_FALSE(WritePracticeSettingsTo((folder.path + "/none/practice.set").c_str(), cases[0]));
}

TEST(PracticeSettingsFile, CardsOfTheChosenRowsAndScript) {
    struct Case {
        unsigned rows;
        int script;
        std::vector<int> cards;
    };
    // Row bit r covers cards 10r to 10r+9, the even numbers hiragana and the odd ones katakana.
    // 0x202 has bits 1 and 9, so katakana gives 11 to 19 and 91 to 99 in odd steps. The vectors
    // are compared in order, so the lower row must come first.
    const Case cases[] = {
        {0x001, ScriptBoth, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0x001, ScriptHiragana, {0, 2, 4, 6, 8}},
        {0x202, ScriptKatakana, {11, 13, 15, 17, 19, 91, 93, 95, 97, 99}},
    };
    for (const Case& c : cases) {
        PracticeSettings settings{c.rows, c.script, RomajiHepburn};
        EXPECT_EQ(PracticeCards(settings), c.cards) << c.rows << " " << c.script;
    }
}

class Setup : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before the test body and its REQUIRE_WINDOW, so it has to check for a display
        // itself. TearDown repeats the condition to keep Enter and Leave paired.
        if (HaveDisplay() && app) scene.Enter();
    }
    void TearDown() override {
        if (HaveDisplay() && app) scene.Leave();
    }

    // Plays one frame with one key press. The key goes down before Update so the scene can see it,
    // and is released before the next call so that pressing the same key again counts as a new
    // press.
    int UpdateWithKey(int key) {
        SetFrameTime(0.01f);
        PressKey(key);
        int result = scene.Update();
        ReleaseKey(key);
        EndFrame();
        return result;
    }

    // The move, press and release are all posted before the one Update, so the scene must act on a
    // click whose button is already up again.
    int UpdateWithClick(int x, int y) {
        SetFrameTime(0.01f);
        input->PostEvent(MouseMove, 0, 0, 0, x, y);
        input->PostEvent(ButtonDown, VK_LBUTTON, 0, 0, x, y);
        input->PostEvent(ButtonUp, VK_LBUTTON, 0, 0, x, y);
        int result = scene.Update();
        EndFrame();
        return result;
    }

    // Rows count from 0 here, so row 4 is the fifth row of the chart; the extra 20 moves the point
    // down from the row's top edge.
    static int RowY(int row) { return PracticeSetupScene::ChartY + PracticeSetupScene::Cell * row + 20; }

    // The working folder is the test's own, so the settings file starts missing.
    WorkingFolder here;
    // Declared after the working folder, so the scene is built once the folder is in place and
    // destroyed before it goes.
    PracticeSetupScene scene;
};

TEST_F(Setup, RowsToggleByKeyAndByClickAndTheLastRowStays) {
    REQUIRE_WINDOW();
    EXPECT_EQ(practiceSettings.rows, 1u) << "no file: the defaults";
    const int left = PracticeSetupScene::ChartX + 10;
    // Two pixels inside the right edge of the tenth cell, to show that a row answers to clicks
    // across its full width.
    const int rightEnd = PracticeSetupScene::ChartX + 10 * PracticeSetupScene::Cell - 2;
    const int beside = PracticeSetupScene::ChartX - 20;
    struct Step {
        const char* name;
        int key;  // 0: a click at x on row
        int x;
        int row;
        unsigned rowsAfter;
    };
    // The steps share one scene and build on each other, starting from 0x001. Key 2 sets bit 1
    // (0x003), key 0 sets bit 9 (0x203), a click on row index 4 sets 0x10 (0x213) and a second
    // click clears it. Once 0x200 is left, a toggle would give 0, so it is refused.
    const Step steps[] = {
        {"key 2 turns row 2 on", '2', 0, 0, 0x003},
        {"key 0 is the tenth row", '0', 0, 0, 0x203},
        {"a click on row 5", 0, left, 4, 0x213},
        {"a click at the right end of row 5", 0, rightEnd, 4, 0x203},
        {"key 1 turns row 1 off", '1', 0, 0, 0x202},
        {"key 2 again", '2', 0, 0, 0x200},
        {"the last row stays on by key", '0', 0, 0, 0x200},
        {"and by click", 0, left, 9, 0x200},
        {"a click beside the chart changes nothing", 0, beside, 3, 0x200},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The step for key 0 holds the character '0', whose code is not zero, so it still goes the
        // key way.
        int result = s.key ? UpdateWithKey(s.key) : UpdateWithClick(s.x, RowY(s.row));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(practiceSettings.rows, s.rowsAfter);
        // Every change is in the file at once.
        EXPECT_EQ(ReadPracticeSettings().rows, s.rowsAfter);
    }
}

// Key and click take turns on the same setting, so both must move one shared cycle: both,
// hiragana, katakana, and back to both. The romaji style goes from Hepburn to game to hidden.
TEST_F(Setup, ScriptAndRomajiChoicesCycleAndAreSaved) {
    REQUIRE_WINDOW();
    EXPECT_EQ(UpdateWithKey('S'), 0);
    EXPECT_EQ(practiceSettings.script, ScriptHiragana);
    UpdateWithClick(PracticeSetupScene::PanelX + 20, PracticeSetupScene::ScriptBoxY + 30);
    EXPECT_EQ(practiceSettings.script, ScriptKatakana);
    UpdateWithKey('S');
    EXPECT_EQ(practiceSettings.script, ScriptBoth);
    UpdateWithKey('M');
    EXPECT_EQ(practiceSettings.romajiStyle, RomajiGame);
    UpdateWithClick(PracticeSetupScene::PanelX + 20, PracticeSetupScene::RomajiBoxY + 30);
    EXPECT_EQ(practiceSettings.romajiStyle, RomajiHidden);
    PracticeSettings saved = ReadPracticeSettings();
    EXPECT_EQ(saved.script, ScriptBoth);
    EXPECT_EQ(saved.romajiStyle, RomajiHidden);
    // A new set-up starts from the file.
    practiceSettings = DefaultPracticeSettings();
    // The global was just put back to the defaults, so the hidden style seen after Enter can only
    // have come from the file. TearDown's Leave then pairs with this second Enter.
    scene.Leave();
    scene.Enter();
    EXPECT_EQ(practiceSettings.romajiStyle, RomajiHidden);
}

TEST_F(Setup, SpaceStartsEscGoesBack) {
    REQUIRE_WINDOW();
    // A key with no meaning here returns 0, which keeps the scene running.
    EXPECT_EQ(UpdateWithKey('A'), 0);
    EXPECT_EQ(UpdateWithKey(VK_SPACE), PracticeStart);
    EXPECT_EQ(UpdateWithKey(VK_ESCAPE), PracticeBack);
}

TEST(PracticeTitle, POpensPracticeSpaceAndEscStillStartTheGame) {
    REQUIRE_WINDOW();
    TitleScene title;
    title.Enter();
    // Paired by index with expected below; the loop bound of 4 must follow if a key is added. Q
    // stands for a key the title ignores.
    const int keys[] = {'P', VK_SPACE, VK_ESCAPE, 'Q'};
    const int expected[] = {TitlePractice, TitleStartGame, TitleStartGame, 0};
    for (int i = 0; i < 4; ++i) {
        SetFrameTime(0.01f);
        PressKey(keys[i]);
        EXPECT_EQ(title.Update(), expected[i]) << keys[i];
        ReleaseKey(keys[i]);
        EndFrame();
    }
    EXPECT_NE(title.practice, nullptr);
    EXPECT_GT(title.practice->width, 0.0f) << "the practice prompt's picture is there";
    title.Leave();
}

// A scene that only reports a chosen result.
class ResultScene : public Scene {
public:
    explicit ResultScene(int result) : result(result) {}
    void Enter() override {}
    void Leave() override {}
    int Update() override { return result; }
    void Render() override {}
    int result;
};

TEST(PracticeDirector, ScenesFollowEachOther) {
    REQUIRE_WINDOW();
    struct Case {
        const char* name;
        int kind;
        int result;
        int requested;  // SceneNone: no request
        // True expects a DoorTransition; false accepts any other transition. The two ways out of a
        // round are the ones with a door.
        bool door;
    };
    const Case cases[] = {
        {"title: P", SceneTitle, TitlePractice, ScenePracticeSetup, false},
        {"title: Space", SceneTitle, TitleStartGame, ScenePlay, false},
        {"set-up: Space", ScenePracticeSetup, PracticeStart, ScenePracticeRound, false},
        {"set-up: Esc", ScenePracticeSetup, PracticeBack, SceneTitle, false},
        {"set-up stays", ScenePracticeSetup, 0, SceneNone, false},
        {"round of 50 done", ScenePracticeRound, PlayLevelCleared, ScenePracticeResults, true},
        {"round left with Esc", ScenePracticeRound, PlayRoundLeft, ScenePracticeResults, true},
        {"round goes on", ScenePracticeRound, 0, SceneNone, false},
        {"results: Space", ScenePracticeResults, PracticeStart, ScenePracticeRound, false},
        {"results: Esc", ScenePracticeResults, PracticeBack, ScenePracticeSetup, false},
    };
    WorkingFolder here;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the request and transition of the previous case, which would otherwise be mistaken
        // for this one's.
        director.Clear();
        // Values other than 0, so that the reset checked below can be seen to have happened.
        practiceStats.answered = 7;
        gameProgress.score = 33;
        // The scene and its kind are set directly, without passing through the earlier scenes; the
        // director picks the next scene from the kind together with the result Update returns.
        director.scene = new ResultScene(c.result);
        director.kind = c.kind;
        director.Update();
        EXPECT_EQ(director.requested, c.requested);
        if (c.requested != SceneNone) {
            ASSERT_NE(director.transition, nullptr);
            EXPECT_EQ(dynamic_cast<DoorTransition*>(director.transition) != nullptr, c.door);
        }
        if (c.requested == ScenePracticeRound) {
            EXPECT_EQ(practiceStats.answered, 0) << "a new round counts from 0";
            EXPECT_EQ(gameProgress.score, 0) << "a round scores nothing";
        }
    }
    director.Clear();
}

// The real factory makes the practice scenes; the round is a play scene over the chosen cards.
TEST(PracticeDirector, TheRoundPlaysTheChosenCards) {
    REQUIRE_WINDOW();
    // 0x024 has bits 2 and 5, rows 3 and 6, so the highest row gives level 6. It must be set
    // before the factory call, which builds the round from this global.
    practiceSettings = PracticeSettings{0x024, ScriptHiragana, RomajiGame};
    Scene* scene = CreateGameScene(ScenePracticeRound);
    ASSERT_NE(scene, nullptr);
    PlayScene* play = dynamic_cast<PlayScene*>(scene);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->level, 6) << "the background of the highest row's level";
    EXPECT_EQ(play->rules.cards, PracticeCards(practiceSettings));
    EXPECT_EQ(play->rules.romajiStyle, RomajiGame);
    EXPECT_EQ(play->rules.onAnswer, NotePracticeAnswer);
    delete scene;
    for (int kind : {ScenePracticeSetup, ScenePracticeResults}) {
        Scene* made = CreateGameScene(kind);
        EXPECT_NE(made, nullptr) << kind;
        delete made;
    }
    // The settings are global and outlive this test, so the defaults are put back for the tests
    // after it.
    practiceSettings = DefaultPracticeSettings();
}

TEST(PracticeResults, SummaryLines) {
    struct Case {
        int answered, firstTry;
        float seconds;
        const char* lines[3];
    };
    // The mean divides by all answers, not by those right at first try: 61.5 / 50 is 1.23.
    // Percentages are rounded, 2 of 3 giving 67, and a round with no answers shows zeros instead
    // of dividing by 0.
    const Case cases[] = {
        {50, 41, 61.5f, {"Answered: 50", "Right at first try: 41 (82%)", "Mean time after the sound: 1.23 s"}},
        {3, 2, 1.0f, {"Answered: 3", "Right at first try: 2 (67%)", "Mean time after the sound: 0.33 s"}},
        {0, 0, 0.0f, {"Answered: 0", "Right at first try: 0 (0%)", "Mean time after the sound: 0.00 s"}},
    };
    for (const Case& c : cases) {
        practiceStats.answered = c.answered;
        practiceStats.firstTry = c.firstTry;
        practiceStats.rightSeconds = c.seconds;
        for (int line = 0; line < 3; ++line) {
            char text[96];
            PracticeResultsScene::FormatLine(line, text, sizeof text);
            EXPECT_STREQ(text, c.lines[line]);
        }
    }
    ResetPracticeStats();
}

}  // namespace
