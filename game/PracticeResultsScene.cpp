/*
 * Shows how a practice round went: three summary lines, the wrong answers grouped by pair, and how
 * each kana's share in the record moved. The figures come from practiceStats and from comparing
 * roundStartRecord with learningRecord, so the first of these records must have been taken before
 * the round's answers were noted. Everything is worked out again on each Render. The two fonts are
 * shared with other code, so their tints are put back: usrFont's in Leave, bestFont's at the end
 * of each Render.
 */
#include "game/PracticeResultsScene.h"

#include <cstdio>
#include <vector>

#include "engine/app/Input.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/BoardRules.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/LearningRecord.h"
#include "game/PracticeSettings.h"
#include "game/PracticeSetupScene.h"
#include "game/PracticeStats.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

const Color ResultTint = 0xFFC1FFC1;
const Color WrongTint = 0xFFFFC8D0;

// The wrong answers, each pair once with the number of times it happened, first seen first.
struct MistakeCount {
    PracticeMistake mistake;
    int times;
};

// Searches the pairs found so far for each mistake, which keeps them in the order they first
// happened. Direction matters: mistakes 3/7, 7/3, 3/7 give 3/7 twice and 7/3 once.
std::vector<MistakeCount> CountMistakes(const PracticeStats& stats) {
    std::vector<MistakeCount> counts;
    for (const PracticeMistake& m : stats.mistakes) {
        bool found = false;
        for (MistakeCount& c : counts) {
            if (c.mistake.heardCard == m.heardCard && c.mistake.clickedCard == m.clickedCard) {
                c.times += 1;
                found = true;
                break;
            }
        }
        if (!found) counts.push_back(MistakeCount{m, 1});
    }
    return counts;
}

// The romaji of a card as the set-up shows it; the hidden style shows Hepburn here.
const char* ResultRomaji(int card) {
    int style = practiceSettings.romajiStyle == RomajiGame ? RomajiGame : RomajiHepburn;
    return RomajiText(card, style);
}

// Draws nothing for a card outside the table or one without a glyph; the range test has to come
// first because it guards the index.
void DrawGlyph(int card, float x, float y) {
    if (card < 0 || card >= KanaCards || !kanaEntries[card].glyph) return;
    Sprite glyph(*kanaEntries[card].glyph);
    glyph.SetVertexColor(0xFFFFFFFF);
    glyph.Draw(x, y);
}

// A share of the record as a whole percent.
int Percent(float known) { return static_cast<int>(known * 100.0f + 0.5f); }

}  // namespace

// Compares counters, not shares, so a card asked again is listed even when its percentage stayed
// the same, as in "100% > 100%". The result is in card order.
std::vector<int> PracticeResultsScene::ChangedCards() {
    std::vector<int> cards;
    for (int card = 0; card < LearningRecord::Cards; ++card) {
        const KanaRecord& before = roundStartRecord.kana[card];
        const KanaRecord& after = learningRecord.kana[card];
        if (before.asked != after.asked || before.timedRight != after.timedRight) {
            cards.push_back(card);
        }
    }
    return cards;
}

// Leaves an empty string for a card out of range or still never asked. A card first asked in this
// round has no earlier share and shows as "new: 100%"; one that went from 1 of 2 to 3 of 4 shows
// "50% > 75%".
void PracticeResultsScene::FormatChange(int card, char* buffer, size_t size) {
    // With no room even for the terminator, the write below would land outside the buffer.
    if (size == 0) return;
    buffer[0] = 0;
    if (card < 0 || card >= LearningRecord::Cards) return;
    float before = roundStartRecord.Known(card);
    float after = learningRecord.Known(card);
    if (after < 0.0f) return;
    if (before < 0.0f) {
        std::snprintf(buffer, size, "new: %d%%", Percent(after));
    } else {
        std::snprintf(buffer, size, "%d%% > %d%%", Percent(before), Percent(after));
    }
}

PracticeResultsScene::PracticeResultsScene() : savedTint(0), savedScale(1.0f), dash(nullptr) {}

void PracticeResultsScene::Enter() {
    savedTint = usrFont->GetTint();
    savedScale = usrFont->GetScale();
    usrFont->SetTint(ResultTint);
    // One sprite serves both as the line between heard and clicked and as the coloured square
    // behind each kana of the record list.
    dash = new Sprite(app, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    dash->SetVertexColor(WrongTint);
}

void PracticeResultsScene::Leave() {
    usrFont->SetTint(savedTint);
    usrFont->SetScale(savedScale);
    delete dash;
    dash = nullptr;
}

int PracticeResultsScene::Update() {
    if (input->KeyPressed(VK_SPACE)) return PracticeStart;
    if (input->KeyPressed(VK_ESCAPE)) return PracticeBack;
    return 0;
}

void PracticeResultsScene::FormatLine(int line, char* buffer, size_t size) {
    const PracticeStats& stats = practiceStats;
    // Whole-number rounding to the nearest percent, halves upward: 1 of 8 gives (200 + 8) / 16 =
    // 13. A round with no answers shows 0 instead of dividing by zero.
    int share = stats.answered > 0 ? (200 * stats.firstTry + stats.answered) / (2 * stats.answered) : 0;
    switch (line) {
    case 0: std::snprintf(buffer, size, "Answered: %d", stats.answered); break;
    case 1: std::snprintf(buffer, size, "Right at first try: %d (%d%%)", stats.firstTry, share); break;
    case 2:
        std::snprintf(buffer, size, "Mean time after the sound: %.2f s", static_cast<double>(MeanAnswerSeconds(stats)));
        break;
    default:
        if (size > 0) buffer[0] = 0;
        break;
    }
}

void PracticeResultsScene::Render() {
    char text[96];
    for (int line = 0; line < SummaryLines; ++line) {
        FormatLine(line, text, sizeof text);
        usrFont->Print(60.0f, 40.0f + 44.0f * line, AlignLeft, text);
    }

    std::vector<MistakeCount> counts = CountMistakes(practiceStats);
    usrFont->Print(60.0f, 172.0f, AlignLeft, counts.empty() ? "Went wrong: none" : "Went wrong:");
    // Kept here because the tint changes several times below; the last line of Render restores it.
    Color bestTint = bestFont->GetTint();
    bestFont->SetTint(WrongTint);
    int shown = 0;
    for (const MistakeCount& c : counts) {
        if (shown == MistakeLines) break;
        float y = static_cast<float>(ListY + LineStep * shown);
        bestFont->Print(80.0f, y + 10.0f, AlignLeft, "heard");
        DrawGlyph(c.mistake.heardCard, 130.0f, y);
        bestFont->Print(174.0f, y + 10.0f, AlignLeft, ResultRomaji(c.mistake.heardCard));
        dash->DrawStretched(222.0f, y + 20.0f, 246.0f, y + 22.0f);
        bestFont->Print(258.0f, y + 10.0f, AlignLeft, "clicked");
        DrawGlyph(c.mistake.clickedCard, 322.0f, y);
        bestFont->Print(366.0f, y + 10.0f, AlignLeft, ResultRomaji(c.mistake.clickedCard));
        if (c.times > 1) bestFont->PrintFormatted(420.0f, y + 10.0f, AlignLeft, "x %d", c.times);
        ++shown;
    }
    // Counts the pairs left out, not the clicks: a hidden pair made five times adds one. The line
    // takes the row just below the last pair shown.
    if (static_cast<int>(counts.size()) > shown) {
        bestFont->PrintFormatted(80.0f, static_cast<float>(ListY + LineStep * shown) + 10.0f, AlignLeft, "and %d more",
                                 static_cast<int>(counts.size()) - shown);
    }

    // How the round changed the record: each kana asked, its share right at the first try
    // before and after, on the tint of the set-up's chart.
    std::vector<int> changed = ChangedCards();
    usrFont->Print(static_cast<float>(RecordX), 172.0f, AlignLeft, "Record");
    int row = 0;
    for (int card : changed) {
        if (row == RecordLines) break;
        float y = static_cast<float>(RecordY + RecordStep * row);
        Color known = PracticeSetupScene::KnownTint(learningRecord.Known(card));
        // A tint of 0 is replaced by grey, so the square behind the glyph is still drawn.
        dash->SetVertexColor(known ? known : 0xFF606060);
        dash->DrawStretched(static_cast<float>(RecordX), y, RecordX + 24.0f, y + 24.0f);
        if (kanaEntries[card].glyph) {
            Sprite glyph(*kanaEntries[card].glyph);
            glyph.SetVertexColor(0xFFFFFFFF);
            glyph.DrawStretched(static_cast<float>(RecordX), y, RecordX + 24.0f, y + 24.0f);
        }
        FormatChange(card, text, sizeof text);
        bestFont->SetTint(0xFFE8E8E8);
        bestFont->Print(RecordX + 30.0f, y + 2.0f, AlignLeft, text);
        ++row;
    }
    if (static_cast<int>(changed.size()) > row) {
        bestFont->PrintFormatted(static_cast<float>(RecordX), RecordY + RecordStep * row + 2.0f, AlignLeft,
                                 "and %d more", static_cast<int>(changed.size()) - row);
    }
    // The loop above left the last card's tint on the sprite; without this the next frame would
    // draw the mistake lines in that colour.
    dash->SetVertexColor(WrongTint);

    bestFont->SetTint(0xFFFFFFFF);
    bestFont->Print(60.0f, 452.0f, AlignLeft, "SPACE: another round      ESC: set-up");
    bestFont->SetTint(bestTint);
}
