// The choices of the practice set-up: which chart rows, which script, how the romaji is shown.
// They are kept in the file "practice.set" in the current folder, beside the best-score file:
// 8 bytes, the tag "PRS" and a zero byte, the row mask as 16 bits little-endian (bit r for chart
// row r), the script and the romaji style as one byte each. A missing, short, foreign or
// out-of-range file gives the defaults.
#pragma once

#include <vector>

enum PracticeScript : int {
    ScriptBoth = 0,
    ScriptHiragana = 1,
    ScriptKatakana = 2,
};
const int PracticeScripts = 3;

struct PracticeSettings {
    unsigned rows;  // bit r: chart row r is practised; never 0
    int script;
    int romajiStyle;
};

// Row 0 (the rows of level 1), both scripts, Hepburn romaji.
PracticeSettings DefaultPracticeSettings();
// The cards (indices into kanaEntries) of the chosen rows in the chosen script, in card order.
std::vector<int> PracticeCards(const PracticeSettings& settings);
// Turns row r (0..9) on or off; the last row that is on stays on. False when nothing changed.
bool TogglePracticeRow(PracticeSettings& settings, int row);

PracticeSettings ReadPracticeSettingsFrom(const char* fileName);
// Replaces the file whole, through a temporary file beside it; false when it could not.
bool WritePracticeSettingsTo(const char* fileName, const PracticeSettings& settings);
PracticeSettings ReadPracticeSettings();
void WritePracticeSettings(const PracticeSettings& settings);

// The settings of the set-up screen and of the rounds that follow it.
extern PracticeSettings practiceSettings;
