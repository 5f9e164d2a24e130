/*
 * Turns the practice choices into a list of cards and keeps them in a small file between runs.
 * Reading and writing both go through Valid, so a value out of range is neither saved nor handed
 * on: the reader gives the defaults instead. TogglePracticeRow keeps the same rule in memory by
 * refusing to empty the row mask.
 */
#include "game/PracticeSettings.h"

#include <cstdio>
#include <cstring>

#include "game/BoardRules.h"
#include "game/GameAssets.h"
#include "game/SafeFile.h"

PracticeSettings practiceSettings = DefaultPracticeSettings();

namespace {

const char SettingsName[] = "practice.set";
const unsigned char Tag[4] = {'P', 'R', 'S', 0};
const size_t FileSize = 8;
// One bit for each chart row, which makes 0x3FF with ten rows; Valid refuses a mask with a bit
// above these.
const unsigned AllRows = (1u << KanaTable::Rows) - 1;

bool Valid(const PracticeSettings& settings) {
    return settings.rows != 0 && (settings.rows & ~AllRows) == 0 && settings.script >= 0 &&
           settings.script < PracticeScripts && settings.romajiStyle >= 0 && settings.romajiStyle < RomajiStyles;
}

}  // namespace

PracticeSettings DefaultPracticeSettings() {
    PracticeSettings settings;
    settings.rows = 1u;
    settings.script = ScriptBoth;
    settings.romajiStyle = RomajiHepburn;
    return settings;
}

// The order comes from the nesting: by row, then column, then set, so with both scripts the
// hiragana card (set 0) comes right before the katakana card (set 1) of the same cell.
std::vector<int> PracticeCards(const PracticeSettings& settings) {
    std::vector<int> cards;
    for (int row = 0; row < KanaTable::Rows; ++row) {
        if (!(settings.rows & (1u << row))) continue;
        for (int column = 0; column < KanaTable::Columns; ++column) {
            for (int set = 0; set < 2; ++set) {
                if (settings.script == ScriptHiragana && set != 0) continue;
                if (settings.script == ScriptKatakana && set != 1) continue;
                cards.push_back(KanaCardIndex(row, column, set));
            }
        }
    }
    return cards;
}

bool TogglePracticeRow(PracticeSettings& settings, int row) {
    if (row < 0 || row >= KanaTable::Rows) return false;
    unsigned bit = 1u << row;
    // The mask equals the bit only when this row alone is on. With rows 0 and 2 on (mask 5),
    // switching off row 0 gives 4, and row 2 is then refused.
    if (settings.rows == bit) return false;
    settings.rows ^= bit;
    return true;
}

PracticeSettings ReadPracticeSettingsFrom(const char* fileName) {
    PracticeSettings defaults = DefaultPracticeSettings();
    if (!fileName) return defaults;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return defaults;
    // One byte more than the record, so a longer file reads as 9 bytes and fails the size test.
    unsigned char bytes[FileSize + 1];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // Exactly the size of the record: a longer file is no settings file of ours either.
    if (got != FileSize || std::memcmp(bytes, Tag, sizeof Tag) != 0) return defaults;
    PracticeSettings settings;
    // Low byte first: rows 0 and 9 make 0x201, stored as 01 02.
    settings.rows = static_cast<unsigned>(bytes[4]) | (static_cast<unsigned>(bytes[5]) << 8);
    settings.script = bytes[6];
    settings.romajiStyle = bytes[7];
    return Valid(settings) ? settings : defaults;
}

bool WritePracticeSettingsTo(const char* fileName, const PracticeSettings& settings) {
    if (!fileName || !Valid(settings)) return false;
    unsigned char bytes[FileSize];
    std::memcpy(bytes, Tag, sizeof Tag);
    bytes[4] = static_cast<unsigned char>(settings.rows & 0xFF);
    bytes[5] = static_cast<unsigned char>((settings.rows >> 8) & 0xFF);
    bytes[6] = static_cast<unsigned char>(settings.script);
    bytes[7] = static_cast<unsigned char>(settings.romajiStyle);
    // Replaced as the best score is, so no failure leaves a torn settings file.
    return ReplaceFileSafely(fileName, bytes, FileSize);
}

PracticeSettings ReadPracticeSettings() { return ReadPracticeSettingsFrom(SettingsName); }

void WritePracticeSettings(const PracticeSettings& settings) { WritePracticeSettingsTo(SettingsName, settings); }
