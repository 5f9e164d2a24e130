// The learning record: what every judged answer of practice and of the game has shown about each
// kana card (a chart cell in the script shown), kept across runs in the file "learning.rec" in
// the current folder, beside the best-score file. The record only listens: nothing in the
// game's rules reads it; practice rounds use it to choose their targets.
//
// The file, all numbers little-endian, every record of a fixed size:
//   offset size  field
//   0      4     tag "VLRC"
//   4      2     version, 1
//   6      2     size of a kana record, 32
//   8      2     kana records, 100 (one per card, in card order)
//   10     2     size of a pair record, 8
//   12     2     pair records, 0 .. 256
//   14     1     the practice drill chosen on the set-up (0 the chosen rows, 1 my confusions)
//   15     1     0
//   16     4     FNV-1a hash of every byte from offset 20 to the end
//   20     32 x 100 kana records:
//                  u32 asked, u32 right at the first try, u32 right answers timed,
//                  u32 their summed milliseconds from the end of the sound to the click
//                  (saturating), u32 recent milliseconds (a running mean, 3/4 old + 1/4 new),
//                  u32 answers right at the first try and quick in a row,
//                  u64 calendar seconds of the last time asked (0 never)
//   3220   8 x n pair records: u8 card heard, u8 card clicked, u16 0, u32 times
// so the file is at most 5 268 bytes however long the player plays. A file that is not exactly
// this (missing, short, long, of another tag or version, with a wrong hash or impossible
// counts) is not trusted in any part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/BoardRules.h"

class Random;

struct KanaRecord {
    uint32_t asked;       // targets of this card given a first judged click
    uint32_t firstRight;  // of those, right at the first click
    uint32_t timedRight;  // right clicks, each with its time after the sound
    uint32_t totalMs;     // their summed milliseconds, saturating
    uint32_t recentMs;    // running mean of the recent right clicks' milliseconds
    uint32_t streak;      // right at the first try and quicker than QuickMs, in a row
    uint64_t lastAsked;   // calendar seconds; 0 never asked
};

// "heard card, clicked card" and how many times it happened.
struct ConfusionPair {
    int heard;
    int clicked;
    uint32_t times;
};

enum PracticeDrill : int {
    DrillRows = 0,        // waves from the chosen rows
    DrillConfusions = 1,  // waves from the player's confusion pairs
};

class LearningRecord {
public:
    static constexpr int Cards = 100;
    static constexpr int MaxPairs = 256;
    static constexpr size_t HeaderSize = 20;
    static constexpr size_t KanaSize = 32;
    static constexpr size_t PairSize = 8;
    static constexpr size_t MaxFileSize = HeaderSize + KanaSize * Cards + PairSize * MaxPairs;
    static constexpr uint16_t Version = 1;
    // An answer quicker than this, right at the first try, counts toward the streak.
    static constexpr uint32_t QuickMs = 1500;
    // A recent mean slower than this makes a card weigh more.
    static constexpr uint32_t SlowMs = 2000;
    // Each such time since a card was last asked takes back one halving of its streak.
    static constexpr uint64_t RestSeconds = 2 * 24 * 3600;

    LearningRecord();

    // Everything back to a record of no answers.
    void Clear();
    // Counts one judged click at calendar second now. The first judged click at a target counts
    // it as asked; a right one times it; a wrong one counts the pair heard/clicked. When the
    // pairs are all taken, the least frequent one (the oldest among equals) gives way.
    void Note(const PracticeAnswer& answer, uint64_t now);

    uint32_t Confusions(int heard, int clicked) const;
    // The n most frequent pairs, most frequent first (equal counts by card order).
    std::vector<ConfusionPair> MostFrequent(size_t n) const;
    // Share of the card's targets right at the first try, 0..1; below 0 when never asked.
    float Known(int card) const;
    // How strongly practice asks for this card at calendar second now (see LearningRecord.cpp
    // for the rule; now 0 leaves out the time since the card was last asked).
    float Weight(int card, uint64_t now = 0) const;

    // The file's bytes; Decode takes them back. Decode gives false (and leaves a cleared
    // record) for anything that is not exactly a file of this version.
    std::vector<unsigned char> Encode() const;
    bool Decode(const unsigned char* bytes, size_t size);

    KanaRecord kana[Cards];
    std::vector<ConfusionPair> pairs;  // in the order they first happened
    int drill;
};

// The outcome of reading a record file.
enum RecordLoad : int {
    RecordFresh = 0,     // no file: a new record
    RecordRead = 1,      // the file's record
    RecordSetAside = 2,  // the file was no record of ours; it now has another name, a new record
    RecordStuck = 3,     // no record of ours and could not be renamed: a new record that must not
                         // be written over it
};

// Reads fileName into record. A file that is not a record of this version is renamed to
// "<fileName>.bad" (or ".bad-2" .. ".bad-99" when those are taken), never deleted or
// overwritten; asideName (may be null) then gets the new name.
int LoadLearningRecordFrom(const char* fileName, LearningRecord& record, char* asideName, size_t asideSize);
// Replaces the file with the record through a flushed temporary file renamed over it, so a
// failure at any point leaves the old file whole. False when it could not.
bool SaveLearningRecordTo(const char* fileName, const LearningRecord& record);

// The game's record, read on first use from "learning.rec".
extern LearningRecord learningRecord;
// Reads the file unless that was done; safe to call often.
void EnsureLearningRecord();
// The answer listener of both the game's and practice's boards.
void NoteLearningAnswer(const PracticeAnswer& answer);
// Writes the record when it changed since the last write (and may be written).
void SaveLearningRecord();
// The record has changed other than by an answer (the drill chosen); the next save writes it.
void MarkLearningRecordChanged();
// Forgets the record in memory so the next use reads the file again (tests).
void ForgetLearningRecord();

// The record as it was when the current practice round began, for the round's results.
extern LearningRecord roundStartRecord;
// Reads the record if needed and keeps its state as roundStartRecord.
void BeginRecordRound();
// Puts a practice round's rules on the record: targets weighted by it, and with the drill
// "my confusions" the round's cards and waves from ConfusionGroups in the script given.
void UseLearningRecord(BoardRules& rules, int script);

// Picks one of cards with the record's weights at calendar second now, one draw of random; -1
// for no cards.
int PickWeightedCard(const std::vector<int>& cards, const LearningRecord& record, Random& random, uint64_t now = 0);
// The target weight of the game's record, for practice's board rules.
float LearningWeight(int card);

// Built-in groups of chart cells that learners often confuse by ear.
extern const std::vector<std::vector<int>> ConfusableCells;
// The groups of cards a "my confusions" round is built from: the record's most frequent pairs
// (in cards of the script chosen, both kana of a pair in one group), then the built-in groups
// for as long as there are fewer than MinConfusionGroups.
const size_t MinConfusionGroups = 4;
const size_t MaxConfusionGroups = 8;
std::vector<std::vector<int>> ConfusionGroups(const LearningRecord& record, int script);
// Every card of the groups, once, in card order.
std::vector<int> GroupCards(const std::vector<std::vector<int>>& groups);

// The groups of the round now being played (set when a "my confusions" round starts).
extern std::vector<std::vector<int>> roundGroups;
// The wave arranger of a "my confusions" round: one group, picked at random, at the front of the
// pool's order, so the wave holds all of it (as much as fits) and its other places from the rest.
// Gives the number of front places it filled.
int ArrangeConfusionWave(std::vector<int>& pool, int waveSize);
// The wave arranger of a round over the chosen rows: one card drawn by its weight at the front.
int ArrangeWeightedWave(std::vector<int>& pool, int waveSize);
