#include "game/LearningRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/app/Random.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/PracticeSettings.h"
#include "game/SafeFile.h"
#include "platform/win32/Windows.h"

LearningRecord learningRecord;
LearningRecord roundStartRecord;
std::vector<std::vector<int>> roundGroups;

namespace {

const char RecordName[] = "learning.rec";
const unsigned char Tag[4] = {'V', 'L', 'R', 'C'};
// Name buffers hold a path of 260 characters with its terminating zero.
const size_t PathSize = 260;
const int AsideNames = 99;
const uint32_t Saturated = 0xFFFFFFFFu;

bool loaded = false;
bool dirty = false;
bool writable = true;

uint32_t AddSaturating(uint32_t a, uint32_t b) { return a > Saturated - b ? Saturated : a + b; }

void Put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t Get16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (p[1] << 8); }
uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Get64(const unsigned char* p) {
    return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}

uint32_t Hash(const unsigned char* bytes, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

bool ValidCard(int card) { return card >= 0 && card < LearningRecord::Cards; }

}  // namespace

LearningRecord::LearningRecord() { Clear(); }

void LearningRecord::Clear() {
    std::memset(kana, 0, sizeof kana);
    pairs.clear();
    drill = DrillRows;
}

void LearningRecord::Note(const PracticeAnswer& answer, uint64_t now) {
    if (!ValidCard(answer.heardCard)) return;
    KanaRecord& k = kana[answer.heardCard];
    uint32_t ms = 0;
    if (answer.secondsAfterSound > 0.0f) {
        double value = static_cast<double>(answer.secondsAfterSound) * 1000.0 + 0.5;
        ms = value >= 4.0e9 ? 4000000000u : static_cast<uint32_t>(value);
    }
    // A later try at a card never asked counts as its first: the counts stay possible (right
    // at most once per target asked) whatever order answers come in.
    bool first = answer.firstTry || k.asked == 0;
    if (first) {
        k.asked = AddSaturating(k.asked, 1);
        k.lastAsked = now;
        if (answer.right) k.firstRight = AddSaturating(k.firstRight, 1);
    }
    if (answer.right && k.timedRight >= k.asked) return;
    if (answer.right) {
        k.recentMs = k.timedRight == 0 ? ms : static_cast<uint32_t>((3ull * k.recentMs + ms) / 4ull);
        k.timedRight = AddSaturating(k.timedRight, 1);
        k.totalMs = AddSaturating(k.totalMs, ms);
        if (first && ms < QuickMs) {
            k.streak = AddSaturating(k.streak, 1);
        } else {
            k.streak = 0;
        }
        return;
    }
    k.streak = 0;
    if (!ValidCard(answer.clickedCard) || answer.clickedCard == answer.heardCard) return;
    for (ConfusionPair& pair : pairs) {
        if (pair.heard == answer.heardCard && pair.clicked == answer.clickedCard) {
            pair.times = AddSaturating(pair.times, 1);
            return;
        }
    }
    ConfusionPair fresh = {answer.heardCard, answer.clickedCard, 1};
    if (static_cast<int>(pairs.size()) < MaxPairs) {
        pairs.push_back(fresh);
        return;
    }
    // Full: the rarest pair, the first of equals (the oldest), makes room. The file keeps its
    // size; a confusion seen once long ago matters least.
    size_t rarest = 0;
    for (size_t i = 1; i < pairs.size(); ++i) {
        if (pairs[i].times < pairs[rarest].times) rarest = i;
    }
    pairs.erase(pairs.begin() + static_cast<long>(rarest));
    pairs.push_back(fresh);
}

uint32_t LearningRecord::Confusions(int heard, int clicked) const {
    for (const ConfusionPair& pair : pairs) {
        if (pair.heard == heard && pair.clicked == clicked) return pair.times;
    }
    return 0;
}

std::vector<ConfusionPair> LearningRecord::MostFrequent(size_t n) const {
    std::vector<ConfusionPair> sorted = pairs;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ConfusionPair& a, const ConfusionPair& b) {
        if (a.times != b.times) return a.times > b.times;
        if (a.heard != b.heard) return a.heard < b.heard;
        return a.clicked < b.clicked;
    });
    if (sorted.size() > n) sorted.resize(n);
    return sorted;
}

float LearningRecord::Known(int card) const {
    if (!ValidCard(card) || kana[card].asked == 0) return -1.0f;
    return static_cast<float>(static_cast<double>(kana[card].firstRight) / kana[card].asked);
}

// The spaced rule of practice's targets:
//   a card never asked weighs 2, so new kana come up early;
//   any other weighs 1 + 4 x (its share of targets missed at the first try), plus 1 when its
//   recent answers take longer than SlowMs after the sound;
//   and each answer right at the first try and quicker than QuickMs in a row halves that, down
//   to a sixteenth after four, so a kana known well comes back seldom but does come back;
//   every RestSeconds (two days) since it was last asked takes one of those halvings back, so
//   a kana left alone for a while is asked again before it is forgotten.
float LearningRecord::Weight(int card, uint64_t now) const {
    if (!ValidCard(card)) return 0.0f;
    const KanaRecord& k = kana[card];
    if (k.asked == 0) return 2.0f;
    double missed = static_cast<double>(k.asked - std::min(k.firstRight, k.asked)) / k.asked;
    double weight = 1.0 + 4.0 * missed;
    if (k.timedRight > 0 && k.recentMs > SlowMs) weight += 1.0;
    uint64_t halvings = std::min<uint32_t>(k.streak, 4);
    if (now > k.lastAsked) {
        uint64_t rests = (now - k.lastAsked) / RestSeconds;
        halvings = rests >= halvings ? 0 : halvings - rests;
    }
    return static_cast<float>(weight / static_cast<double>(1u << halvings));
}

std::vector<unsigned char> LearningRecord::Encode() const {
    size_t count = std::min(pairs.size(), static_cast<size_t>(MaxPairs));
    std::vector<unsigned char> bytes(HeaderSize + KanaSize * Cards + PairSize * count, 0);
    unsigned char* p = bytes.data();
    std::memcpy(p, Tag, sizeof Tag);
    Put16(p + 4, Version);
    Put16(p + 6, KanaSize);
    Put16(p + 8, Cards);
    Put16(p + 10, PairSize);
    Put16(p + 12, static_cast<uint32_t>(count));
    p[14] = static_cast<unsigned char>(drill == DrillConfusions ? DrillConfusions : DrillRows);
    p += HeaderSize;
    for (const KanaRecord& k : kana) {
        Put32(p, k.asked);
        Put32(p + 4, k.firstRight);
        Put32(p + 8, k.timedRight);
        Put32(p + 12, k.totalMs);
        Put32(p + 16, k.recentMs);
        Put32(p + 20, k.streak);
        Put64(p + 24, k.lastAsked);
        p += KanaSize;
    }
    for (size_t i = 0; i < count; ++i) {
        p[0] = static_cast<unsigned char>(pairs[i].heard);
        p[1] = static_cast<unsigned char>(pairs[i].clicked);
        Put32(p + 4, pairs[i].times);
        p += PairSize;
    }
    Put32(bytes.data() + 16, Hash(bytes.data() + HeaderSize, bytes.size() - HeaderSize));
    return bytes;
}

bool LearningRecord::Decode(const unsigned char* bytes, size_t size) {
    Clear();
    // Every field is checked against the bytes actually there before anything is taken.
    if (!bytes || size < HeaderSize || size > MaxFileSize) return false;
    if (std::memcmp(bytes, Tag, sizeof Tag) != 0 || Get16(bytes + 4) != Version) return false;
    if (Get16(bytes + 6) != KanaSize || Get16(bytes + 8) != Cards || Get16(bytes + 10) != PairSize ||
        bytes[14] > DrillConfusions || bytes[15] != 0) {
        return false;
    }
    uint32_t count = Get16(bytes + 12);
    if (count > MaxPairs || size != HeaderSize + KanaSize * Cards + PairSize * count) return false;
    if (Hash(bytes + HeaderSize, size - HeaderSize) != Get32(bytes + 16)) return false;

    LearningRecord read;
    read.drill = bytes[14];
    const unsigned char* p = bytes + HeaderSize;
    for (KanaRecord& k : read.kana) {
        k.asked = Get32(p);
        k.firstRight = Get32(p + 4);
        k.timedRight = Get32(p + 8);
        k.totalMs = Get32(p + 12);
        k.recentMs = Get32(p + 16);
        k.streak = Get32(p + 20);
        k.lastAsked = Get64(p + 24);
        p += KanaSize;
        // Counts that cannot come from answers: a target is right at most once.
        if (k.firstRight > k.asked || k.timedRight > k.asked || k.streak > k.asked) return false;
        if (k.asked == 0 && k.lastAsked != 0) return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ConfusionPair pair = {p[0], p[1], Get32(p + 4)};
        if (!ValidCard(pair.heard) || !ValidCard(pair.clicked) || pair.heard == pair.clicked || Get16(p + 2) != 0 ||
            pair.times == 0 || read.Confusions(pair.heard, pair.clicked)) {
            return false;
        }
        read.pairs.push_back(pair);
        p += PairSize;
    }
    *this = read;
    return true;
}

int LoadLearningRecordFrom(const char* fileName, LearningRecord& record, char* asideName, size_t asideSize) {
    record.Clear();
    if (asideName && asideSize > 0) asideName[0] = 0;
    if (!fileName) return RecordFresh;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return RecordFresh;
    // One byte more than the largest record tells a longer file apart; nothing beyond is read.
    unsigned char bytes[LearningRecord::MaxFileSize + 1];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (record.Decode(bytes, got)) return RecordRead;

    // Not a record of ours: kept under a free name, never deleted or written over.
    char aside[PathSize];
    for (int n = 1; n <= AsideNames; ++n) {
        int length = n == 1 ? std::snprintf(aside, sizeof aside, "%s.bad", fileName)
                            : std::snprintf(aside, sizeof aside, "%s.bad-%d", fileName, n);
        if (length < 0 || static_cast<size_t>(length) >= sizeof aside) break;
        if (MoveFileExA(fileName, aside, 0)) {
            if (asideName && asideSize > 0) std::snprintf(asideName, asideSize, "%s", aside);
            return RecordSetAside;
        }
    }
    return RecordStuck;
}

bool SaveLearningRecordTo(const char* fileName, const LearningRecord& record) {
    if (!fileName || !fileName[0]) return false;
    std::vector<unsigned char> bytes = record.Encode();
    // Replaced as the best score is: the old record or the new one survives any failure.
    return ReplaceFileSafely(fileName, bytes.data(), bytes.size());
}

void EnsureLearningRecord() {
    if (loaded) return;
    loaded = true;
    dirty = false;
    writable = LoadLearningRecordFrom(RecordName, learningRecord, nullptr, 0) != RecordStuck;
}

void NoteLearningAnswer(const PracticeAnswer& answer) {
    EnsureLearningRecord();
    learningRecord.Note(answer, static_cast<uint64_t>(std::time(nullptr)));
    dirty = true;
}

void SaveLearningRecord() {
    if (!loaded || !dirty || !writable) return;
    if (SaveLearningRecordTo(RecordName, learningRecord)) dirty = false;
}

void MarkLearningRecordChanged() { dirty = true; }

void BeginRecordRound() {
    EnsureLearningRecord();
    roundStartRecord = learningRecord;
}

void ForgetLearningRecord() {
    loaded = false;
    dirty = false;
    writable = true;
    learningRecord.Clear();
}

int PickWeightedCard(const std::vector<int>& cards, const LearningRecord& record, Random& random, uint64_t now) {
    if (cards.empty()) return -1;
    double total = 0.0;
    for (int card : cards) total += record.Weight(card, now);
    if (total <= 0.0) return cards[static_cast<size_t>(random.Int(0, static_cast<int>(cards.size()) - 1))];
    double r = static_cast<double>(random.Float(0.0f, 1.0f)) * total;
    for (int card : cards) {
        r -= record.Weight(card, now);
        if (r < 0.0) return card;
    }
    return cards.back();
}

float LearningWeight(int card) {
    EnsureLearningRecord();
    return learningRecord.Weight(card, static_cast<uint64_t>(std::time(nullptr)));
}

// Cells: し ち き, つ す, ふ う ぬ, ら な, ひ し, れ ね, ろ よ (を and お are one sound here).
const std::vector<std::vector<int>> ConfusableCells = {
    {11, 16, 6}, {17, 12}, {27, 2, 22}, {40, 20}, {26, 11}, {43, 23}, {44, 39},
};

namespace {

// The card of a cell in the chosen script; with both scripts, the card given keeps its script.
int CardInScript(int cell, int script, int set) {
    if (script == ScriptHiragana) set = 0;
    if (script == ScriptKatakana) set = 1;
    return KanaCardIndex(cell / KanaTable::Columns, cell % KanaTable::Columns, set);
}

int CellOf(int card) { return card / 10 * KanaTable::Columns + card % 10 / 2; }

}  // namespace

std::vector<std::vector<int>> ConfusionGroups(const LearningRecord& record, int script) {
    std::vector<std::vector<int>> groups;
    auto add = [&groups](std::vector<int> group) {
        std::sort(group.begin(), group.end());
        group.erase(std::unique(group.begin(), group.end()), group.end());
        if (group.size() < 2) return;
        for (const std::vector<int>& g : groups) {
            if (g == group) return;
        }
        groups.push_back(group);
    };
    for (const ConfusionPair& pair : record.MostFrequent(MaxConfusionGroups)) {
        add({CardInScript(CellOf(pair.heard), script, pair.heard % 2),
             CardInScript(CellOf(pair.clicked), script, pair.clicked % 2)});
    }
    for (const std::vector<int>& cells : ConfusableCells) {
        if (groups.size() >= MinConfusionGroups) break;
        std::vector<int> group;
        for (int cell : cells) {
            if (script != ScriptKatakana) group.push_back(CardInScript(cell, script, 0));
            if (script != ScriptHiragana) group.push_back(CardInScript(cell, script, 1));
        }
        add(group);
    }
    return groups;
}

std::vector<int> GroupCards(const std::vector<std::vector<int>>& groups) {
    std::vector<int> cards;
    for (const std::vector<int>& group : groups) cards.insert(cards.end(), group.begin(), group.end());
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    return cards;
}

int ArrangeConfusionWave(std::vector<int>& pool, int waveSize) {
    if (roundGroups.empty() || waveSize <= 0 || !gameRandom) return 0;
    std::vector<int> group =
        roundGroups[static_cast<size_t>(gameRandom->Int(0, static_cast<int>(roundGroups.size()) - 1))];
    // A group larger than the wave gives a random part of itself.
    for (int i = static_cast<int>(group.size()) - 1; i >= 1; --i) {
        std::swap(group[static_cast<size_t>(i)], group[static_cast<size_t>(gameRandom->Int(0, i))]);
    }
    int place = 0;
    for (int card : group) {
        if (place >= waveSize) break;
        auto found = std::find(pool.begin() + place, pool.end(), card);
        if (found == pool.end()) continue;
        std::iter_swap(pool.begin() + place, found);
        ++place;
    }
    return place;
}

int ArrangeWeightedWave(std::vector<int>& pool, int waveSize) {
    if (pool.empty() || waveSize <= 0 || !gameRandom) return 0;
    EnsureLearningRecord();
    int card = PickWeightedCard(pool, learningRecord, *gameRandom, static_cast<uint64_t>(std::time(nullptr)));
    auto found = std::find(pool.begin(), pool.end(), card);
    if (found == pool.end()) return 0;
    std::iter_swap(pool.begin(), found);
    return 1;
}

void UseLearningRecord(BoardRules& rules, int script) {
    EnsureLearningRecord();
    rules.targetWeight = LearningWeight;
    rules.arrangeWave = ArrangeWeightedWave;
    if (learningRecord.drill != DrillConfusions) return;
    roundGroups = ConfusionGroups(learningRecord, script);
    rules.cards = GroupCards(roundGroups);
    rules.arrangeWave = ArrangeConfusionWave;
}
