// The learning record: what answers make of it, its file read back from a table of good, short,
// foreign, damaged and huge-count files in a folder of their own (the bad ones set aside under
// another name, never deleted, never taken in part), a writer killed at random moments (a child
// process saving two records in turn, the parent reading what is left after each kill), the
// target weights drawn over many picks with a seeded generator against the stated rule, and the
// "my confusions" groups and waves through the real board (both kana of a pair in one wave, the
// built-in groups when the record is empty).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/Random.h"
#include "game/Board.h"
#include "game/BoardRules.h"
#include "game/Flower.h"
#include "game/GameAssets.h"
#include "game/GameProgress.h"
#include "game/LearningRecord.h"
#include "game/PracticeSettings.h"
#include "tests/support/PlayWorld.h"

namespace {

PracticeAnswer Answer(int heard, int clicked, bool firstTry, float seconds) {
    PracticeAnswer a;
    a.heardCard = heard;
    a.clickedCard = clicked;
    a.right = heard == clicked;
    a.firstTry = firstTry;
    a.secondsAfterSound = seconds;
    return a;
}

class Folder {
public:
    Folder() {
        char pattern[] = "/tmp/learning_record_XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~Folder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

bool WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    // An empty vector's data() may be null, which fwrite must not be given.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& name, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

bool Exists(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0;
}

// A record with a little of everything.
LearningRecord Sample() {
    LearningRecord r;
    r.Note(Answer(22, 22, true, 0.8f), 1000);
    r.Note(Answer(32, 22, true, 0.0f), 1001);
    r.Note(Answer(32, 32, false, 1.9f), 1002);
    r.Note(Answer(34, 24, true, 0.0f), 1003);
    r.drill = DrillConfusions;
    return r;
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The hash over the body again, so a changed field is judged on its own.
void Rehash(std::vector<unsigned char>& b) {
    uint32_t h = 2166136261u;
    for (size_t i = LearningRecord::HeaderSize; i < b.size(); ++i) {
        h ^= b[i];
        h *= 16777619u;
    }
    Put32(b, 16, h);
}

bool SameRecord(const LearningRecord& a, const LearningRecord& b) { return a.Encode() == b.Encode(); }

TEST(LearningRecord, AnswersCountAskedFirstRightTimesStreaksAndPairs) {
    LearningRecord r;
    r.Note(Answer(22, 22, true, 0.5f), 100);  // right, quick
    r.Note(Answer(22, 22, true, 0.9f), 200);  // right, quick
    const KanaRecord& k = r.kana[22];
    EXPECT_EQ(k.asked, 2u);
    EXPECT_EQ(k.firstRight, 2u);
    EXPECT_EQ(k.timedRight, 2u);
    EXPECT_EQ(k.totalMs, 1400u);
    EXPECT_EQ(k.recentMs, (3u * 500u + 900u) / 4u);
    EXPECT_EQ(k.streak, 2u);
    EXPECT_EQ(k.lastAsked, 200u);
    EXPECT_FLOAT_EQ(r.Known(22), 1.0f);

    // A miss, another wrong click at the same target, then the right one.
    r.Note(Answer(22, 32, true, 0.3f), 300);
    r.Note(Answer(22, 12, false, 0.6f), 300);
    r.Note(Answer(22, 22, false, 2.5f), 300);
    EXPECT_EQ(k.asked, 3u) << "one target, asked once";
    EXPECT_EQ(k.firstRight, 2u);
    EXPECT_EQ(k.timedRight, 3u);
    EXPECT_EQ(k.streak, 0u) << "a miss ends the streak";
    EXPECT_EQ(r.Confusions(22, 32), 1u);
    EXPECT_EQ(r.Confusions(22, 12), 1u);
    EXPECT_EQ(r.Confusions(32, 22), 0u) << "pairs have a direction";
    r.Note(Answer(22, 32, true, 0.0f), 400);
    std::vector<ConfusionPair> top = r.MostFrequent(1);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].heard, 22);
    EXPECT_EQ(top[0].clicked, 32);
    EXPECT_EQ(top[0].times, 2u);
    // A right answer slower than the quick limit does not build a streak.
    r.Note(Answer(22, 22, true, 1.6f), 500);
    EXPECT_EQ(k.streak, 0u);
    EXPECT_LT(r.Known(50), 0.0f) << "never asked";
}

TEST(LearningRecord, PairsStayWithinTheFileSizeHoweverManyConfusions) {
    LearningRecord r;
    // The pairs of three cards three times, then every ordered pair of 30 cards once.
    for (int round = 0; round < 4; ++round) {
        for (int h = 0; h < 30; ++h) {
            for (int c = 0; c < 30; ++c) {
                if (h == c || (round < 3 && (h > 2 || c > 2))) continue;
                r.Note(Answer(h, c, true, 0.0f), 1);
            }
        }
    }
    EXPECT_EQ(static_cast<int>(r.pairs.size()), LearningRecord::MaxPairs);
    EXPECT_EQ(r.Confusions(0, 1), 4u) << "frequent pairs are kept when the table is full";
    EXPECT_EQ(r.Confusions(29, 28), 1u) << "the newest pair takes the place of a rare one";
    EXPECT_EQ(r.Encode().size(), LearningRecord::MaxFileSize);
    EXPECT_LT(LearningRecord::MaxFileSize, 6000u);
}

TEST(LearningRecord, CountsSaturateInsteadOfWrapping) {
    LearningRecord r;
    r.kana[4].asked = 0xFFFFFFFFu;
    r.kana[4].firstRight = 0xFFFFFFFFu;
    r.kana[4].timedRight = 0xFFFFFFFEu;
    r.kana[4].totalMs = 0xFFFFFFF0u;
    r.kana[4].lastAsked = 1;
    r.Note(Answer(4, 4, true, 100.0f), 2);
    EXPECT_EQ(r.kana[4].asked, 0xFFFFFFFFu);
    EXPECT_EQ(r.kana[4].firstRight, 0xFFFFFFFFu);
    EXPECT_EQ(r.kana[4].totalMs, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(r.Known(4), 1.0f);
}

// Each case: the bytes of the file (or none), what reading gives, and whether the record read
// is the sample's.
TEST(LearningRecordFile, ATableOfFilesReadBack) {
    const std::vector<unsigned char> good = Sample().Encode();
    auto changed = [&good](size_t at, unsigned char value, bool rehash) {
        std::vector<unsigned char> b = good;
        b[at] = value;
        if (rehash) Rehash(b);
        return b;
    };
    std::vector<unsigned char> huge = good;
    Put32(huge, LearningRecord::HeaderSize, 0xFFFFFFFFu);      // asked of card 0
    Put32(huge, LearningRecord::HeaderSize + 4, 0xFFFFFFFFu);  // right at the first try
    Rehash(huge);
    std::vector<unsigned char> impossible = good;
    Put32(impossible, LearningRecord::HeaderSize + 4, 5);  // right more often than asked
    Rehash(impossible);
    std::vector<unsigned char> manyPairs = good;  // a pair count far beyond the file
    manyPairs[12] = 0xFF;
    manyPairs[13] = 0xFF;
    Rehash(manyPairs);
    std::vector<unsigned char> bigFile = good;
    bigFile.resize(1 << 20, 0xAB);
    std::vector<unsigned char> twoPairs = good;  // the same pair twice
    size_t pairs = LearningRecord::HeaderSize + LearningRecord::KanaSize * LearningRecord::Cards;
    std::copy(twoPairs.begin() + pairs, twoPairs.begin() + pairs + 8, twoPairs.begin() + pairs + 8);
    Rehash(twoPairs);
    const unsigned char bst[] = {'B', 'S', 'T', 0, 100, 0, 0, 0};

    struct Case {
        const char* name;
        bool present;
        std::vector<unsigned char> bytes;
        int result;
        bool sample;
    };
    const Case cases[] = {
        {"good", true, good, RecordRead, true},
        {"missing", false, {}, RecordFresh, false},
        {"empty", true, {}, RecordSetAside, false},
        {"header only", true, std::vector<unsigned char>(good.begin(), good.begin() + 20), RecordSetAside, false},
        {"short by one byte", true, std::vector<unsigned char>(good.begin(), good.end() - 1), RecordSetAside, false},
        {"one byte more", true,
         [&good] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         RecordSetAside, false},
        {"foreign", true, std::vector<unsigned char>(bst, bst + sizeof bst), RecordSetAside, false},
        {"another version", true, changed(4, 2, true), RecordSetAside, false},
        {"another kana record size", true, changed(6, 28, true), RecordSetAside, false},
        {"a changed count", true, changed(LearningRecord::HeaderSize + 32, 9, false), RecordSetAside, false},
        {"a pair of no card", true, changed(pairs, 200, true), RecordSetAside, false},
        {"a pair counted twice", true, twoPairs, RecordSetAside, false},
        {"right more often than asked", true, impossible, RecordSetAside, false},
        {"pair count beyond the file", true, manyPairs, RecordSetAside, false},
        {"a megabyte", true, bigFile, RecordSetAside, false},
        {"huge counts that can be", true, huge, RecordRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        std::string name = folder.File("learning.rec");
        if (c.present) {
            ASSERT_TRUE(WriteFile(name, c.bytes));
        }
        LearningRecord record = Sample();
        char aside[300];
        EXPECT_EQ(LoadLearningRecordFrom(name.c_str(), record, aside, sizeof aside), c.result);
        if (c.sample) {
            EXPECT_TRUE(SameRecord(record, Sample()));
        }
        if (c.result == RecordSetAside) {
            // Nothing of it is taken, and it is kept whole under another name.
            EXPECT_TRUE(SameRecord(record, LearningRecord()));
            EXPECT_FALSE(Exists(name));
            EXPECT_EQ(std::string(aside), name + ".bad");
            std::vector<unsigned char> kept;
            ASSERT_TRUE(ReadFile(aside, kept));
            EXPECT_TRUE(kept == c.bytes);
        } else if (c.present) {
            EXPECT_TRUE(Exists(name));
            EXPECT_STREQ(aside, "");
        }
        if (c.result == RecordRead && !c.sample) {
            EXPECT_EQ(record.kana[0].asked, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(record.Known(0), 1.0f);
        }
    }
}

TEST(LearningRecordFile, SetAsideNeverOverwritesAnEarlierOne) {
    Folder folder;
    std::string name = folder.File("learning.rec");
    const std::vector<unsigned char> first = {1, 2, 3};
    const std::vector<unsigned char> second = {4, 5};
    LearningRecord record;
    ASSERT_TRUE(WriteFile(name, first));
    EXPECT_EQ(LoadLearningRecordFrom(name.c_str(), record, nullptr, 0), RecordSetAside);
    ASSERT_TRUE(WriteFile(name, second));
    char aside[300];
    EXPECT_EQ(LoadLearningRecordFrom(name.c_str(), record, aside, sizeof aside), RecordSetAside);
    EXPECT_EQ(std::string(aside), name + ".bad-2");
    std::vector<unsigned char> kept;
    ASSERT_TRUE(ReadFile(name + ".bad", kept));
    EXPECT_TRUE(kept == first);
    ASSERT_TRUE(ReadFile(name + ".bad-2", kept));
    EXPECT_TRUE(kept == second);

    // With every name taken the file stays where it is, and the game does not write over it.
    for (int n = 3; n <= 99; ++n) ASSERT_TRUE(WriteFile(name + ".bad-" + std::to_string(n), {0}));
    ASSERT_TRUE(WriteFile(name, first));
    EXPECT_EQ(LoadLearningRecordFrom(name.c_str(), record, nullptr, 0), RecordStuck);
    ASSERT_TRUE(ReadFile(name, kept));
    EXPECT_TRUE(kept == first);
}

TEST(LearningRecordFile, SavedAndReadBackWithNoTemporaryFileLeft) {
    Folder folder;
    std::string name = folder.File("learning.rec");
    ASSERT_TRUE(SaveLearningRecordTo(name.c_str(), Sample()));
    LearningRecord record;
    EXPECT_EQ(LoadLearningRecordFrom(name.c_str(), record, nullptr, 0), RecordRead);
    EXPECT_TRUE(SameRecord(record, Sample()));
    EXPECT_EQ(record.drill, DrillConfusions);
    std::string listing = folder.path + "/listing";
    std::system(("ls -A '" + folder.path + "' > '" + listing + "'").c_str());
    std::vector<unsigned char> files;
    ASSERT_TRUE(ReadFile(listing, files));
    EXPECT_EQ(std::string(files.begin(), files.end()), "learning.rec\nlisting\n");
    EXPECT_FALSE(SaveLearningRecordTo((folder.path + "/no/such/folder/x.rec").c_str(), Sample()));
}

// The game names its record without a folder: the temporary file then comes back in the
// Windows form ".\\name", which only the Windows calls open as a file of the current folder.
TEST(LearningRecordFile, ABareNameIsSavedInTheCurrentFolderWhole) {
    Folder folder;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    bool saved = SaveLearningRecordTo("learning.rec", Sample());
    LearningRecord record;
    int result = LoadLearningRecordFrom("learning.rec", record, nullptr, 0);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(result, RecordRead);
    EXPECT_TRUE(SameRecord(record, Sample()));
    std::string listing = folder.path + "/../" + folder.path.substr(5) + ".listing";
    std::system(("ls -A '" + folder.path + "' > '" + listing + "'").c_str());
    std::vector<unsigned char> files;
    ASSERT_TRUE(ReadFile(listing, files));
    std::remove(listing.c_str());
    EXPECT_EQ(std::string(files.begin(), files.end()), "learning.rec\n") << "no temporary file left";
}

TEST(LearningRecordFile, AWriteKilledAtRandomMomentsLeavesTheOldOrTheNewRecord) {
    Folder folder;
    std::string name = folder.File("learning.rec");
    LearningRecord a = Sample();
    LearningRecord b = Sample();
    for (int i = 0; i < 200; ++i) b.Note(Answer(i % 100, (i + 7) % 100, true, 0.0f), 5000 + i);
    ASSERT_TRUE(SaveLearningRecordTo(name.c_str(), a));
    Random random(4242);
    int seenA = 0, seenB = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) SaveLearningRecordTo(name.c_str(), n % 2 ? a : b);
        }
        usleep(static_cast<useconds_t>(random.Int(0, 20000)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(ReadFile(name, bytes)) << "the record is never missing";
        LearningRecord read;
        ASSERT_TRUE(read.Decode(bytes.data(), bytes.size())) << "kill " << round;
        if (SameRecord(read, a)) {
            ++seenA;
        } else {
            EXPECT_TRUE(SameRecord(read, b));
            ++seenB;
        }
    }
    EXPECT_EQ(seenA + seenB, 40);
    // The next save that goes through removes what the killed writers left behind.
    ASSERT_TRUE(SaveLearningRecordTo(name.c_str(), a));
    std::string listing = folder.path + ".listing";
    std::system(("ls -A '" + folder.path + "' > '" + listing + "'").c_str());
    std::vector<unsigned char> files;
    ASSERT_TRUE(ReadFile(listing, files));
    std::remove(listing.c_str());
    EXPECT_EQ(std::string(files.begin(), files.end()), "learning.rec\n");
}

// The stated rule: never asked 2; else 1 + 4 x share missed, +1 when the recent mean is slower
// than SlowMs, halved for each quick first-try answer in a row, at most four times, one halving
// taken back for every two days since the card was last asked.
TEST(LearningWeights, TheRuleAndDrawsOverManyPicks) {
    LearningRecord r;
    auto set = [&r](int card, uint32_t asked, uint32_t right, uint32_t recentMs, uint32_t streak) {
        KanaRecord& k = r.kana[card];
        k.asked = asked;
        k.firstRight = right;
        k.timedRight = asked;
        k.recentMs = recentMs;
        k.streak = streak;
        k.lastAsked = 1;
    };
    set(1, 10, 10, 500, 10);  // known well and fast: 1/16
    set(2, 10, 10, 500, 1);   // right, one quick in a row: 1/2
    set(3, 10, 5, 900, 0);    // half missed: 3
    set(4, 10, 0, 900, 0);    // all missed: 5
    set(5, 10, 10, 2600, 0);  // right but slow: 2
    set(6, 10, 0, 3000, 0);   // missed and slow: 6
    struct Case {
        int card;
        float weight;
    };
    const Case cases[] = {{0, 2.0f}, {1, 1.0f / 16}, {2, 0.5f}, {3, 3.0f}, {4, 5.0f}, {5, 2.0f}, {6, 6.0f}};
    std::vector<int> cards;
    double total = 0;
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(r.Weight(c.card), c.weight) << c.card;
        cards.push_back(c.card);
        total += c.weight;
    }
    Random random(20261218);
    const int picks = 200000;
    std::vector<int> drawn(7, 0);
    for (int i = 0; i < picks; ++i) {
        int card = PickWeightedCard(cards, r, random);
        ASSERT_GE(card, 0);
        ASSERT_LT(card, 7);
        drawn[card] += 1;
    }
    for (const Case& c : cases) {
        double expected = picks * c.weight / total;
        EXPECT_NEAR(drawn[c.card], expected, 0.05 * expected + 60) << c.card;
    }
    EXPECT_GT(drawn[4], drawn[3]) << "more misses, drawn more often";
    EXPECT_GT(drawn[3], drawn[2]);
    EXPECT_GT(drawn[6], drawn[4]) << "slow answers add weight";
    EXPECT_EQ(PickWeightedCard({}, r, random), -1);

    // Time away: every two days since the card was last asked take one halving back.
    const uint64_t day = 24 * 3600;
    r.kana[1].lastAsked = 10 * day;
    EXPECT_FLOAT_EQ(r.Weight(1, 10 * day + 3600), 1.0f / 16);
    EXPECT_FLOAT_EQ(r.Weight(1, 12 * day + 1), 1.0f / 8);
    EXPECT_FLOAT_EQ(r.Weight(1, 14 * day + 1), 1.0f / 4);
    EXPECT_FLOAT_EQ(r.Weight(1, 40 * day), 1.0f) << "never more than its weight without a streak";
    EXPECT_FLOAT_EQ(r.Weight(4, 40 * day), 5.0f) << "no streak, nothing to take back";
}

TEST(ConfusionGroups, PairsFirstThenTheBuiltInListWhileTheRecordIsThin) {
    LearningRecord empty;
    std::vector<std::vector<int>> groups = ConfusionGroups(empty, ScriptHiragana);
    ASSERT_EQ(groups.size(), MinConfusionGroups);
    EXPECT_EQ(groups[0], (std::vector<int>{12, 22, 32})) << "し ち き";
    EXPECT_EQ(groups[1], (std::vector<int>{24, 34})) << "つ す";
    EXPECT_EQ(groups[2], (std::vector<int>{4, 44, 54})) << "ふ う ぬ";
    EXPECT_EQ(groups[3], (std::vector<int>{40, 80})) << "ら な";
    std::vector<std::vector<int>> katakana = ConfusionGroups(empty, ScriptKatakana);
    EXPECT_EQ(katakana[0], (std::vector<int>{13, 23, 33}));

    LearningRecord r;
    for (int i = 0; i < 3; ++i) r.Note(Answer(60, 62, true, 0.0f), 1);  // ま - み, three times
    r.Note(Answer(71, 75, true, 0.0f), 1);                              // ヤ - ユ, katakana
    groups = ConfusionGroups(r, ScriptBoth);
    ASSERT_EQ(groups.size(), MinConfusionGroups);
    EXPECT_EQ(groups[0], (std::vector<int>{60, 62})) << "the most frequent pair first";
    EXPECT_EQ(groups[1], (std::vector<int>{71, 75}));
    EXPECT_EQ(groups[2].size(), 6u) << "し ち き in both scripts fill in";
    // In one script the pair is asked in that script.
    EXPECT_EQ(ConfusionGroups(r, ScriptHiragana)[1], (std::vector<int>{70, 74}));

    // A record with many pairs needs no built-in group.
    for (int c = 0; c < 8; ++c) r.Note(Answer(80 + c, 90, true, 0.0f), 1);
    groups = ConfusionGroups(r, ScriptBoth);
    EXPECT_EQ(groups.size(), MaxConfusionGroups);
    for (const std::vector<int>& g : groups) EXPECT_EQ(g.size(), 2u);
}

int Frame(Board& board) {
    playworld::SetFrameTime(0.01);
    int result = board.Update();
    input->ClearFrame();
    return result;
}

// Clicks the centre flower i will have after this frame's move.
void ClickFlower(Board& board, int i) {
    const Flower& f = *board.flowers[i].flower;
    playworld::PostClick(static_cast<int>(f.x + f.vx), static_cast<int>(f.y + f.vy + Flower::Pull));
    Frame(board);
}

// The game's own board counts its answers in the record, as they are judged, and plays on by
// its rules: a wrong click still costs a life and moves to another target.
TEST(LearningRecordListens, TheGamesAnswersAreCounted) {
    REQUIRE_WORLD();
    Folder folder;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path.c_str()), 0);
    ForgetLearningRecord();
    {
        Board board(2);
        playworld::NewGame(31);
        board.Start();
        // Right: after the cue's sound, the target's flower.
        for (int f = 0; f < 150; ++f) Frame(board);
        int heard = board.CardOf(board.target);
        ClickFlower(board, board.target);
        EXPECT_EQ(gameProgress.score, 1);
        EXPECT_EQ(learningRecord.kana[heard].asked, 1u);
        EXPECT_EQ(learningRecord.kana[heard].firstRight, 1u);
        EXPECT_EQ(learningRecord.kana[heard].timedRight, 1u);
        // Wrong: a flower of another sound.
        for (int f = 0; f < 20; ++f) Frame(board);
        heard = board.CardOf(board.target);
        int wrong = -1;
        for (int i = 0; i < static_cast<int>(board.flowers.size()); ++i) {
            if (!board.flowers[i].clicked &&
                std::strcmp(kanaEntries[board.CardOf(i)].romaji, kanaEntries[heard].romaji) != 0) {
                wrong = i;
            }
        }
        ASSERT_GE(wrong, 0);
        int clicked = board.CardOf(wrong);
        ClickFlower(board, wrong);
        EXPECT_EQ(gameProgress.lives, 4) << "the game's rule holds";
        EXPECT_EQ(learningRecord.kana[heard].asked, 1u);
        EXPECT_EQ(learningRecord.kana[heard].firstRight, 0u);
        EXPECT_EQ(learningRecord.Confusions(heard, clicked), 1u);
        board.ClearWave();
    }
    SaveLearningRecord();
    LearningRecord saved;
    EXPECT_EQ(LoadLearningRecordFrom("learning.rec", saved, nullptr, 0), RecordRead);
    EXPECT_TRUE(SameRecord(saved, learningRecord));
    ForgetLearningRecord();
    ASSERT_EQ(chdir(previous), 0);
}

// Every wave of a "my confusions" round holds a whole group: both kana of a pair fly together.
TEST(ConfusionWaves, BothKanaOfAPairFlyInTheSameWave) {
    REQUIRE_WORLD();
    struct Case {
        const char* name;
        bool withPairs;
    };
    const Case cases[] = {{"pairs from the record", true}, {"empty record: built-in", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LearningRecord r;
        if (c.withPairs) {
            for (int i = 0; i < 4; ++i) r.Note(Answer(60, 62, true, 0.0f), 1);
            for (int i = 0; i < 3; ++i) r.Note(Answer(2, 26, true, 0.0f), 1);
            for (int i = 0; i < 2; ++i) r.Note(Answer(86, 88, true, 0.0f), 1);
            for (int i = 0; i < 2; ++i) r.Note(Answer(40, 48, true, 0.0f), 1);
        }
        roundGroups = ConfusionGroups(r, ScriptHiragana);
        BoardRules rules = PracticeRules(GroupCards(roundGroups), RomajiHepburn);
        rules.arrangeWave = ArrangeConfusionWave;
        Board board(1, rules);
        playworld::NewGame(77);
        std::vector<int> groupSeen(roundGroups.size(), 0);
        for (int wave = 0; wave < 300; ++wave) {
            board.SpawnWave();
            std::vector<int> cards;
            for (int i = 0; i < static_cast<int>(board.flowers.size()); ++i) {
                cards.push_back(board.CardOf(i));
            }
            bool whole = false;
            for (size_t g = 0; g < roundGroups.size(); ++g) {
                bool all = true;
                for (int card : roundGroups[g]) {
                    all = all && std::find(cards.begin(), cards.end(), card) != cards.end();
                }
                if (all) {
                    whole = true;
                    groupSeen[g] += 1;
                }
            }
            EXPECT_TRUE(whole) << "wave " << wave << " holds no whole group";
            board.ClearWave();
        }
        for (size_t g = 0; g < roundGroups.size(); ++g) {
            EXPECT_GT(groupSeen[g], 30) << "group " << g << " comes up";
        }
        if (c.withPairs) {
            EXPECT_EQ(roundGroups[0], (std::vector<int>{60, 62}));
        } else {
            EXPECT_EQ(roundGroups[0], (std::vector<int>{12, 22, 32}));
        }
    }
    roundGroups.clear();
}

}  // namespace
