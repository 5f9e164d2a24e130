// The practice rules of the board, through the real App, board, flowers and sound module (SDL's
// dummy audio driver plays the real kana samples): clicks are judged only once the target's sound
// has ended, the sound comes again on R or a right click, a miss keeps and marks the target and
// costs nothing, fallen targets and wrongly clicked cards come back, a round ends at 50 answers,
// the waves hold only the chosen cards, the romaji follows the chosen style, and the kana stand
// upright (the glyph quad's angle, and the drawn pixels against an unrotated glyph).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/toolkit/Sprite.h"
#include "game/Board.h"
#include "game/BoardRules.h"
#include "game/Flower.h"
#include "game/PlayScene.h"
#include "game/PracticeSettings.h"
#include "game/PracticeStats.h"
#include "game/SceneDirector.h"
#include "tests/support/GameWindow.h"
#include "tests/support/PlayWorld.h"

namespace {

using playworld::NewGame;
using playworld::PostClick;
using playworld::PostKey;
using playworld::SetFrameTime;

// Advances the board by one 10 ms step. Input is cleared only after the update, so a posted event
// reaches exactly this frame and is not judged again in the next.
int Frame(Board& board) {
    SetFrameTime(0.01);
    int result = board.Update();
    input->ClearFrame();
    return result;
}

// Clicks the centre flower i will have after this frame's move.
int ClickFlower(Board& board, int i) {
    // The event is posted before the update that moves the flower, so the aim adds one step of
    // motion, with Pull on top of the vertical speed. The cast drops the fraction: x 100.0 with vx
    // 1.5 gives 101.
    const Flower& f = *board.flowers[i].flower;
    PostClick(static_cast<int>(f.x + f.vx), static_cast<int>(f.y + f.vy + Flower::Pull));
    return Frame(board);
}

// The move comes first so that the pointer is already at the point when the button goes down.
// Press and release fall into the same frame.
void PostRightClick(int x, int y) {
    input->PostEvent(MouseMove, 0, 0, 0, x, y);
    input->PostEvent(ButtonDown, VK_RBUTTON, 0, 0, x, y);
    input->PostEvent(ButtonUp, VK_RBUTTON, 0, 0, x, y);
}

// A flying, unclicked flower whose romaji does (right) or does not match the target's; -1 if none.
int FindFlower(const Board& board, bool right) {
    // A negative target means that no flower is being asked. CardOf must not be given that index.
    if (board.target < 0) return -1;
    const char* wanted = kanaEntries[board.CardOf(board.target)].romaji;
    for (int i = 0; i < static_cast<int>(board.flowers.size()); ++i) {
        const FlowerSlot& slot = board.flowers[i];
        if (slot.clicked || slot.flower->state != FlowerFlying) continue;
        // Compares the text and not the card, so the hiragana and the katakana of one sound both
        // count as right for each other.
        bool same = std::strcmp(kanaEntries[board.CardOf(i)].romaji, wanted) == 0;
        if (same == right) return i;
    }
    return -1;
}

// Runs at most limit frames (1000 are 10 s of game time) so that a sound that does not end fails
// the test instead of hanging it. Callers must check the result.
bool WaitHeard(Board& board, int limit = 1000) {
    for (int frame = 0; frame < limit && !board.heard; ++frame) Frame(board);
    return board.heard;
}

// Builds rules the way the set-up screen's choices would: rows is a bit mask in which bit n stands
// for row n, so 0x3 takes rows 0 and 1.
BoardRules Practice(unsigned rows, int script, int style) {
    PracticeSettings settings = DefaultPracticeSettings();
    settings.rows = rows;
    settings.script = script;
    settings.romajiStyle = style;
    return PracticeRules(PracticeCards(settings), style);
}

// A started practice board over rows 0 and 1 in both scripts: 20 cards, 10 sounds, so every
// wave of 3 or more has a wrong flower for the target.
void StartPractice(Board& board, uint32_t seed) {
    // The progress and the practice statistics are globals shared by the boards of all cases. They
    // are reset before Start so that lives, score, answers and mistakes count from this board
    // alone.
    NewGame(seed);
    ResetPracticeStats();
    board.Start();
}

// Rounds to hundredths of a second so that two lengths can be compared as integers: 0.734 s
// becomes 73.
int Seconds100(float seconds) { return static_cast<int>(std::lround(seconds * 100.0f)); }

// The sample of a card as the sound module reports it, from a playback of its own.
float SampleSeconds(int card) { return Audio::ChannelSeconds(Audio::PlayEffect(kanaEntries[card].sound)); }

// Takes a fresh board to one of three moments around the target's sound, then clicks the right
// flower there. Only the last moment may count as an answer. In the two early ones a wrong flower
// is clicked as well.
TEST(PracticeRules, ClicksBeforeTheSoundHasEndedAreNotJudged) {
    REQUIRE_WORLD();
    enum When { BeforeTheCue, DuringTheSound, AfterTheSound };
    struct Case {
        const char* name;
        When when;
        bool judged;
    };
    const Case cases[] = {
        {"while the sound is still to come", BeforeTheCue, false},
        {"while the sound plays", DuringTheSound, false},
        {"once the sound has ended", AfterTheSound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(2, Practice(0x3, ScriptBoth, RomajiHepburn));
        StartPractice(board, 7);
        if (c.when == BeforeTheCue) {
            // 20 frames are 0.2 s, less than the delay before the first sound. The assertion after
            // the loop fails if that delay ever becomes shorter.
            for (int i = 0; i < 20; ++i) Frame(board);
            ASSERT_TRUE(board.cuePending);
        } else if (c.when == DuringTheSound) {
            while (board.cuePending) Frame(board);
            // One frame beyond the start of the sound, so that the click lands while it is
            // running: time is left and heard is still false.
            Frame(board);
            ASSERT_GT(board.soundLeft, 0.0f) << "the kana sample has a length";
            ASSERT_FALSE(board.heard);
        } else {
            ASSERT_TRUE(WaitHeard(board));
        }
        const char* romaji = RomajiText(board.CardOf(board.target), RomajiHepburn);
        EXPECT_STREQ(board.ShownRomaji(), c.judged ? romaji : "")
            << "the romaji shows only once the sound has been heard";
        // Kept in a local so that the checks after the click look at the flower that was clicked,
        // whatever board.target holds by then.
        int target = board.target;
        ClickFlower(board, target);
        EXPECT_EQ(board.flowers[target].clicked, c.judged);
        EXPECT_EQ(board.flowers[target].flower->state, c.judged ? FlowerCaught : FlowerFlying);
        EXPECT_EQ(board.answered, c.judged ? 1 : 0);
        EXPECT_EQ(practiceStats.answered, c.judged ? 1 : 0);
        EXPECT_TRUE(practiceStats.mistakes.empty());
        // Holds for the judged case too: even a right answer in practice leaves the game's lives
        // and score as they were.
        EXPECT_EQ(gameProgress.lives, 5);
        EXPECT_EQ(gameProgress.score, 0);
        // A wrong flower clicked too early is no miss either.
        if (!c.judged) {
            // Only for the early cases. Once the sound has been heard, this same click would be
            // recorded as a miss.
            int wrong = FindFlower(board, false);
            ASSERT_GE(wrong, 0);
            ClickFlower(board, wrong);
            EXPECT_FALSE(board.flowers[wrong].clicked);
            EXPECT_FALSE(board.missed);
            EXPECT_TRUE(practiceStats.mistakes.empty());
        }
    }
}

// Asks for the sound again by key and by right click, both after it was heard and before it first
// played. Each request must start one new playback, of the target's own sample, and restart the
// countdown that leads to heard.
TEST(PracticeRules, RightClickAndRReplayTheTargetsSample) {
    REQUIRE_WORLD();
    struct Case {
        const char* name;
        bool key;
        bool afterHeard;
    };
    const Case cases[] = {
        {"R once heard", true, true},
        {"right click once heard", false, true},
        {"R before the cue", true, false},
        {"right click before the cue", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(2, Practice(0x3, ScriptBoth, RomajiHepburn));
        StartPractice(board, 11);
        if (c.afterHeard) {
            ASSERT_TRUE(WaitHeard(board));
        } else {
            // A single frame leaves the first sound still pending, so the replay request has to
            // take its place.
            Frame(board);
        }
        // Count and channel are noted before the request. Together they tell a new playback from
        // one still running: the count must go up by one and the channel must change.
        int plays = board.cuePlays;
        Channel before = board.cueChannel;
        if (c.key) {
            PostKey('R');
        } else {
            PostRightClick(320, 60);
        }
        Frame(board);
        EXPECT_EQ(board.cuePlays, plays + 1);
        EXPECT_NE(board.cueChannel, 0u);
        EXPECT_NE(board.cueChannel, before);
        EXPECT_FALSE(board.cuePending) << "the sound plays now, not again after the delay";
        // The board's playback first: a playback of our own may take over one of the sample's.
        float played = Audio::ChannelSeconds(board.cueChannel);
        float seconds = SampleSeconds(board.CardOf(board.target));
        ASSERT_GT(seconds, 0.05f);
        EXPECT_EQ(Seconds100(played), Seconds100(seconds)) << "the playback is of the target's own sample";
        // The margin is one frame of 0.01 s plus a little for rounding, so it does not matter
        // whether the frame that starts the sound already takes its own time off.
        EXPECT_NEAR(board.soundLeft, seconds, 0.011f) << "the end of the sound counted anew";
        EXPECT_EQ(board.answered, 0) << "a right click is no answer";
        EXPECT_FALSE(board.flowers[board.target].clicked);
        // Heard once the replay has ended, when it had not been before.
        ASSERT_TRUE(WaitHeard(board));
    }
}

// The channel's length in seconds is the sample file's: its data bytes over 2 bytes per sample,
// the channel count and the rate of its header.
TEST(PracticeRules, ChannelSecondsIsTheLengthOfTheSampleFile) {
    REQUIRE_WORLD();
    std::FILE* file = std::fopen("data/sound/jp/s/si.wav", "rb");
    ASSERT_NE(file, nullptr);
    // Room for 1 MiB, cut down to the bytes really read so that the chunk loop below stops at the
    // end of the data.
    std::vector<unsigned char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // Reads a little-endian 32-bit number, as WAV headers store them. The top byte is widened to
    // unsigned first, because shifting an int by 24 could run into its sign bit.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
               (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    uint32_t channels = 0, rate = 0, bits = 0, data = 0;
    // Chunks begin after the 12-byte RIFF/WAVE header. Each has an 8-byte head (name and size) and
    // a body padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            // Offsets count from the chunk's head, so 8 is the start of its body: the channel
            // count is 2 bytes in, the rate 4 and the bits per sample 14.
            channels = bytes[at + 10] | (bytes[at + 11] << 8);
            rate = u32(at + 12);
            bits = bytes[at + 22] | (bytes[at + 23] << 8);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = u32(at + 4);
            break;
        }
    }
    // A value whose chunk was not found is still 0, and the division below needs all of them.
    ASSERT_GT(channels * rate * bits * data, 0u);
    // For example, 44100 data bytes of 16-bit mono at 22050 samples a second: 44100 / 2 / 1 /
    // 22050 = 1.0 s.
    double expected = static_cast<double>(data) / (bits / 8) / channels / rate;
    Effect effect = Audio::LoadEffect("data/sound/jp/s/si.wav", 0);
    ASSERT_NE(effect, 0u);
    EXPECT_NEAR(Audio::ChannelSeconds(Audio::PlayEffect(effect)), expected, 1e-4);
    // Channel 0 stands for no playback and has length zero.
    EXPECT_EQ(Audio::ChannelSeconds(0), 0.0f);
    Audio::FreeEffect(effect);
}

// Follows one miss through to the next wave, in each romaji style: what the wrong click changes,
// what it leaves alone, how the later right answer is counted, and that the card clicked by
// mistake is asked next.
TEST(PracticeRules, AMissKeepsAndMarksTheTargetReplaysItAndCostsNothing) {
    REQUIRE_WORLD();
    for (int style : {RomajiHepburn, RomajiGame, RomajiHidden}) {
        SCOPED_TRACE(style);
        Board board(2, Practice(0x3, ScriptBoth, style));
        StartPractice(board, 5);
        ASSERT_TRUE(WaitHeard(board));
        int target = board.target;
        // Cards are read before the clicks and kept. Flower indexes belong to the current wave
        // only, so after the next one is thrown the same index can mean another card.
        int heardCard = board.CardOf(target);
        int plays = board.cuePlays;
        int wrong = FindFlower(board, false);
        ASSERT_GE(wrong, 0);
        int wrongCard = board.CardOf(wrong);
        ClickFlower(board, wrong);

        EXPECT_EQ(board.target, target) << "the target stays the target";
        EXPECT_TRUE(board.flowers[target].flower->marked);
        EXPECT_FALSE(board.flowers[wrong].flower->marked);
        EXPECT_EQ(board.cuePlays, plays + 1) << "its sound again";
        float played = Audio::ChannelSeconds(board.cueChannel);
        EXPECT_EQ(Seconds100(played), Seconds100(SampleSeconds(heardCard)));
        // With hidden romaji there is no text of its own to show, so a miss reveals the Hepburn
        // spelling. Only the game style shows its own.
        const char* romaji = RomajiText(heardCard, style == RomajiGame ? RomajiGame : RomajiHepburn);
        EXPECT_STREQ(board.ShownRomaji(), romaji) << "the romaji shows after a miss, in any style";
        // The flower points at the board's one ring sprite and has none of its own.
        EXPECT_EQ(board.flowers[target].flower->markRing, board.ringSprite);
        ASSERT_NE(board.ringSprite, nullptr);
        EXPECT_GT(board.ringSprite->width, 0.0f) << "the ring picture is there";
        EXPECT_EQ(gameProgress.lives, 5) << "no life lost";
        EXPECT_EQ(gameProgress.score, 0);
        EXPECT_EQ(board.answered, 0);
        ASSERT_EQ(practiceStats.mistakes.size(), 1u);
        EXPECT_EQ(practiceStats.mistakes[0].heardCard, heardCard);
        EXPECT_EQ(practiceStats.mistakes[0].clickedCard, wrongCard);
        EXPECT_NE(std::find(board.askAgain.begin(), board.askAgain.end(), wrongCard), board.askAgain.end());

        // The right flower now: an answer, but not at the first try.
        ClickFlower(board, target);
        EXPECT_EQ(board.answered, 1);
        EXPECT_EQ(practiceStats.answered, 1);
        // The answer counts in the total but not as a first try, because the miss came before it.
        EXPECT_EQ(practiceStats.firstTry, 0);

        // The card clicked by mistake stays in the pool after the wave, and is the next wave's
        // target.
        int waves = board.waves;
        // Lets the rest of the wave play out, for at most 20 s of game time, until the wave
        // counter shows that the next one was thrown.
        for (int frame = 0; frame < 2000 && board.waves == waves; ++frame) Frame(board);
        ASSERT_EQ(board.waves, waves + 1);
        EXPECT_EQ(board.pool.size(), 20u);
        EXPECT_NE(std::find(board.pool.begin(), board.pool.end(), wrongCard), board.pool.end());
        ASSERT_GE(board.target, 0);
        EXPECT_EQ(board.CardOf(board.target), wrongCard);
    }
}

TEST(PracticeRules, AClickOnNoFlowerCostsNothing) {
    REQUIRE_WORLD();
    Board board(2, Practice(0x3, ScriptBoth, RomajiHepburn));
    StartPractice(board, 9);
    ASSERT_TRUE(WaitHeard(board));
    int target = board.target;
    // Relies on no flower being at this point high on the screen when the sound ends with this
    // seed. A change of the seed or of the throw may need another point.
    PostClick(320, 60);
    Frame(board);
    EXPECT_EQ(gameProgress.lives, 5);
    EXPECT_EQ(board.target, target);
    EXPECT_FALSE(board.missed);
    EXPECT_TRUE(practiceStats.mistakes.empty());
}

// Lets the target fall unanswered. Its card must wait in askAgain, the question must pass to a
// flower still flying if there is one, and the next wave must ask the fallen card first.
TEST(PracticeRules, AFallenTargetIsAskedAgain) {
    REQUIRE_WORLD();
    Board board(2, Practice(0x3, ScriptBoth, RomajiHepburn));
    StartPractice(board, 3);
    ASSERT_TRUE(WaitHeard(board));
    int target = board.target;
    int card = board.CardOf(target);
    while (board.flowers[target].flower->state == FlowerFlying) Frame(board);
    EXPECT_NE(std::find(board.askAgain.begin(), board.askAgain.end(), card), board.askAgain.end());
    // Not left hanging: another flower still flying is asked, or none while none flies.
    if (board.target >= 0) {
        EXPECT_NE(board.target, target);
        EXPECT_EQ(board.flowers[board.target].flower->state, FlowerFlying);
        // The new target has its own sound still to come, so it cannot be answered on the strength
        // of the old one.
        EXPECT_TRUE(board.cuePending);
    }
    EXPECT_EQ(board.answered, 0);
    int waves = board.waves;
    for (int frame = 0; frame < 2000 && board.waves == waves; ++frame) Frame(board);
    ASSERT_EQ(board.waves, waves + 1);
    ASSERT_GE(board.target, 0);
    EXPECT_EQ(board.CardOf(board.target), card) << "asked again in the next wave";
    // Becoming the target takes the card off the list; left there, it would be asked once more
    // without a reason.
    EXPECT_EQ(std::find(board.askAgain.begin(), board.askAgain.end(), card), board.askAgain.end());
}

// Plays a whole round by clicking a right flower as soon as the sound has been heard. The smallest
// choice, one row in one script, gives 5 cards, so they must come round many times to reach 50
// answers.
TEST(PracticeRules, TheRoundEndsAtFiftyAnswers) {
    REQUIRE_WORLD();
    Board board(1, Practice(0x1, ScriptHiragana, RomajiHepburn));
    StartPractice(board, 21);
    ASSERT_EQ(board.pool.size(), 5u);
    int result = BoardContinue;
    int clicks = 0;
    for (int frame = 0; frame < 200000 && result == BoardContinue; ++frame) {
        int i = board.heard ? FindFlower(board, true) : -1;
        // Flowers this close to the bottom of the 480-pixel screen are passed over, as they may
        // drop out in the very frame that judges the click.
        if (i >= 0 && board.flowers[i].flower->y < 470.0f) {
            ++clicks;
            int before = board.answered;
            result = ClickFlower(board, i);
            EXPECT_LE(board.answered, before + 1);
            if (board.answered < PracticeTargets) {
                // Up to the 49th answer the round has to go on; only the 50th may end it.
                EXPECT_EQ(result, BoardContinue);
            }
        } else {
            result = Frame(board);
        }
    }
    EXPECT_EQ(result, BoardCleared);
    EXPECT_EQ(board.answered, PracticeTargets);
    EXPECT_EQ(practiceStats.answered, PracticeTargets);
    EXPECT_GE(clicks, PracticeTargets);
    EXPECT_EQ(gameProgress.lives, 5);
    EXPECT_GT(MeanAnswerSeconds(practiceStats), 0.0f);
    // 0.1 s is ten frames. A mean that also counted the wait for the sound or its playing time
    // would come out longer.
    EXPECT_LT(MeanAnswerSeconds(practiceStats), 0.1f) << "each click came right after the sound";
}

TEST(PracticeRules, WavesHoldOnlyTheChosenRowsAndScript) {
    REQUIRE_WORLD();
    struct Case {
        unsigned rows;
        int script;
    };
    // The masks choose row 0, row 9, rows 2 and 5 (0x024 is binary 10 0100) and all ten rows.
    const Case cases[] = {
        {0x001, ScriptBoth},
        {0x200, ScriptHiragana},
        {0x024, ScriptKatakana},
        {0x3FF, ScriptBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        SCOPED_TRACE(c.script);
        Board board(1, Practice(c.rows, c.script, RomajiHepburn));
        NewGame(13);
        std::vector<bool> seen(KanaCards, false);
        for (int wave = 0; wave < 200; ++wave) {
            // Waves are thrown and cleared by hand without Start or Update, so only the choice of
            // cards is tested, with no timing or clicks.
            board.SpawnWave();
            for (int i = 0; i < static_cast<int>(board.flowers.size()); ++i) {
                int card = board.CardOf(i);
                // Ten cards make a row, and the two scripts alternate within it: card 47 is row 4,
                // set 1. Set 0 is hiragana and set 1 katakana.
                int row = card / 10;
                int set = card % 2;
                EXPECT_TRUE(c.rows & (1u << row)) << card;
                if (c.script != ScriptBoth) {
                    EXPECT_EQ(set, c.script == ScriptHiragana ? 0 : 1) << card;
                }
                seen[card] = true;
            }
            board.ClearWave();
        }
        PracticeSettings settings = DefaultPracticeSettings();
        settings.rows = c.rows;
        settings.script = c.script;
        // The other direction: each chosen card must have turned up at least once. Cards are drawn
        // by chance, hence as many as 200 waves.
        for (int card : PracticeCards(settings)) {
            EXPECT_TRUE(seen[card]) << "never thrown: " << card;
        }
        EXPECT_EQ(board.pool.size(), PracticeCards(settings).size()) << "caught or not, cards stay";
    }
}

// Follows the shown romaji through a question for sounds whose spelling differs between the
// styles, with "o" as one that does not: empty before the sound, by style once heard, visible
// after a miss and after the answer.
TEST(PracticeRules, RomajiInEachStyle) {
    REQUIRE_WORLD();
    struct Case {
        int row, column;
        const char* hepburn;
        const char* game;
    };
    const Case cases[] = {
        {2, 1, "shi", "si"}, {3, 1, "chi", "ti"}, {3, 2, "tsu", "tu"}, {5, 2, "fu", "hu"}, {9, 4, "o", "o"},
    };
    const int other = KanaCardIndex(1, 0, 0);  // ka: a wrong answer for each of them
    for (const Case& c : cases) {
        for (int style : {RomajiHepburn, RomajiGame, RomajiHidden}) {
            for (int set = 0; set < 2; ++set) {
                SCOPED_TRACE(std::string(c.hepburn) + " style " + std::to_string(style) + " set " +
                             std::to_string(set));
                int card = KanaCardIndex(c.row, c.column, set);
                // With just two cards in the pool, a flower that is wrong for the target can only
                // be the ka card, so FindFlower has one to find.
                BoardRules rules = PracticeRules({card, other}, style);
                Board board(1, rules);
                NewGame(17);
                board.askAgain.push_back(card);  // so that it is the first target
                board.Start();
                ASSERT_EQ(board.CardOf(board.target), card);
                EXPECT_STREQ(board.ShownRomaji(), "") << "nothing before the sound";
                ASSERT_TRUE(WaitHeard(board));
                // The spelling expected whenever text is visible. The hidden style falls back to
                // Hepburn, as it does after a miss.
                const char* shown = style == RomajiGame ? c.game : c.hepburn;
                EXPECT_STREQ(board.ShownRomaji(), style == RomajiHidden ? "" : shown);
                int wrong = FindFlower(board, false);
                ASSERT_GE(wrong, 0);
                ClickFlower(board, wrong);
                EXPECT_STREQ(board.ShownRomaji(), shown) << "after a miss";
                // Answered: the answer stays shown until the next target's sound begins.
                ClickFlower(board, board.target);
                ASSERT_EQ(board.answered, 1);
                EXPECT_STREQ(board.ShownRomaji(), shown) << "once answered";
                // answeredCard turns negative when the answer is no longer on show; the limit
                // keeps the loop finite.
                for (int frame = 0; frame < 1000 && board.answeredCard >= 0; ++frame) Frame(board);
                if (style == RomajiHidden) {
                    EXPECT_STREQ(board.ShownRomaji(), "") << "the next target hidden again";
                }
            }
        }
    }
}

// The round's scene pauses on Space as the game's does; Esc leaves the round (paused or not),
// where the game's scene pauses on it.
TEST(PracticeRules, SpacePausesTheRoundEscLeavesIt) {
    REQUIRE_WORLD();
    // One 10 ms frame of the scene, with key 0 for no key. Input is cleared afterwards so that one
    // press does not toggle the pause twice.
    auto update = [](PlayScene& scene, int key) {
        SetFrameTime(0.01);
        if (key) PostKey(key);
        int result = scene.Update();
        input->ClearFrame();
        return result;
    };
    PlayScene round(1, Practice(0x1, ScriptBoth, RomajiHepburn));
    round.Enter();
    NewGame(37);
    // The banner takes a little over a hundred frames before phase 4 starts the board, so 300 are
    // ample.
    for (int frame = 0; frame < 300 && round.phase != 4; ++frame) update(round, 0);
    ASSERT_EQ(round.phase, 4);
    update(round, VK_SPACE);
    ASSERT_TRUE(round.paused);
    float time = gameProgress.playTime;
    int cue = round.board->cuePlays;
    for (int frame = 0; frame < 200; ++frame) EXPECT_EQ(update(round, 0), 0);
    EXPECT_EQ(gameProgress.playTime, time) << "nothing advances while paused";
    EXPECT_EQ(round.board->cuePlays, cue);
    // Leaving is only reported through the return value. The scene itself stays paused and usable,
    // which lets the test go on, resume with Space and try Esc once more while running.
    EXPECT_EQ(update(round, VK_ESCAPE), PlayRoundLeft);
    update(round, VK_SPACE);
    EXPECT_FALSE(round.paused);
    EXPECT_EQ(update(round, VK_ESCAPE), PlayRoundLeft);
    round.Leave();

    // Built without rules, so it behaves as the game's own scene does.
    PlayScene game(1);
    game.Enter();
    EXPECT_EQ(update(game, VK_ESCAPE), 0);
    EXPECT_TRUE(game.paused) << "the game's scene still pauses on Esc";
    game.Leave();
}

// The angle of a drawn quad's top edge.
float QuadAngle(const Sprite& sprite) {
    // The direction from vertex 0 to vertex 1: 0 for a level edge, about 1.57 for one pointing
    // along +y. atan2 answers between -pi and pi, so it can be compared with a rotation only
    // inside that range.
    return std::atan2(sprite.quad.v[1].y - sprite.quad.v[0].y, sprite.quad.v[1].x - sprite.quad.v[0].x);
}

// Draws the same kind of waves under both sets of rules. The flower picture turns in both, while
// the glyph stays level in practice and turns along with the picture in the game.
TEST(PracticeRules, KanaAreDrawnUpright) {
    REQUIRE_WORLD();
    for (bool practice : {true, false}) {
        SCOPED_TRACE(practice ? "practice" : "game");
        Board board(1, practice ? Practice(0x3FF, ScriptBoth, RomajiHepburn) : GameRules());
        NewGame(29);
        EXPECT_EQ(board.ringSprite != nullptr, practice) << "the game's board makes no ring";
        for (int wave = 0; wave < 10; ++wave) {
            board.SpawnWave();
            ASSERT_TRUE(graphics->BeginScene(nullptr));
            graphics->Clear(0);
            // The angles below are read from the sprites' vertices, which drawing sets, so each
            // wave must be rendered before it is checked.
            board.Render();
            graphics->EndScene();
            for (const FlowerSlot& slot : board.flowers) {
                const Flower& f = *slot.flower;
                EXPECT_NEAR(QuadAngle(f.flowerSprite), f.rotation, 1e-4) << "the picture turns";
                EXPECT_NEAR(QuadAngle(f.glyphSprite), practice ? 0.0f : f.rotation, 1e-4);
            }
            board.ClearWave();
        }
    }
}

// ツ on a flower turned by 0.8 radians, drawn alone (no flower picture) and read back: upright it
// is the glyph drawn unrotated at the flower's scale, pixel for pixel within a small tolerance;
// turned, most of it is not.
TEST(PracticeRules, AnUprightGlyphShowsUnrotated) {
    REQUIRE_WORLD();
    gametest::TempFolder folder;
    const int card = KanaCardIndex(3, 2, 1);  // ツ
    Texture saved[5];
    // The flower textures are taken away while the flower is constructed, so that it gets no
    // picture and only its glyph is drawn. They are put back right after, because other boards and
    // tests use the same array.
    for (int i = 0; i < 5; ++i) {
        saved[i] = flowerTextures[i];
        flowerTextures[i] = nullptr;
    }
    NewGame(31);
    Flower flower(*kanaEntries[card].glyph, 320.0f, 240.0f, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i) flowerTextures[i] = saved[i];
    flower.rotation = 0.8f;

    // Draws one version and reads it back: 0 is the reference, a plain unrotated sprite, 1 the
    // upright flower and 2 the turned one. A failed assertion leaves only this lambda, not the
    // test.
    auto draw = [&](int which, gametest::Bitmap& out) {
        ASSERT_TRUE(graphics->BeginScene(nullptr));
        graphics->Clear(0);
        if (which == 0) {
            Sprite glyph(*kanaEntries[card].glyph);
            // The flower's own tint, so that the comparison finds differences of shape and not of
            // colour.
            glyph.SetVertexColor(Flower::Tints[flower.picture]);
            // The glyph's square is 40 units wide at scale 1, so the reference then spans 300 to
            // 340 across and 220 to 260 down.
            float half = 20.0f * flower.scale;
            glyph.DrawStretched(320.0f - half, 240.0f - half, 320.0f + half, 240.0f + half);
        } else {
            flower.upright = which == 1;
            flower.Render();
        }
        graphics->EndScene();
        std::string file = folder.path + "/glyph" + std::to_string(which) + ".bmp";
        graphics->SaveSnapshot(file.c_str());
        ASSERT_TRUE(gametest::ReadBitmap(file, out));
    };
    gametest::Bitmap reference, upright, turned;
    draw(0, reference);
    draw(1, upright);
    draw(2, turned);
    ASSERT_EQ(reference.width, ScreenWidth);
    int lit = 0, uprightWrong = 0, turnedWrong = 0;
    // A window of 100 by 100 pixels around the flower's centre, wide enough for the corners of the
    // turned glyph.
    for (int y = 190; y < 290; ++y) {
        for (int x = 270; x < 370; ++x) {
            uint32_t expected = reference.At(x, y);
            if (gametest::ChannelDistance(expected, 0) > 40) ++lit;
            if (gametest::ChannelDistance(upright.At(x, y), expected) > 40) ++uprightWrong;
            if (gametest::ChannelDistance(turned.At(x, y), expected) > 40) ++turnedWrong;
        }
    }
    // Besides proving that something was drawn, this keeps the limits below meaningful. With 400
    // lit pixels the upright glyph must have fewer than 8 wrong ones and the turned glyph more
    // than 133.
    ASSERT_GT(lit, 150) << "the glyph shows";
    EXPECT_LT(uprightWrong, lit / 50);
    EXPECT_GT(turnedWrong, lit / 3) << "the check tells a turned glyph";
}

}  // namespace
