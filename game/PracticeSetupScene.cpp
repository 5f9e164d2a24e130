/*
 * Shows the practice chart with its option boxes and turns keys and clicks into changes of two
 * shared objects: practiceSettings for rows, script and romaji, and learningRecord for the drill.
 * Enter must run before Render, since it loads the settings and makes the sprites that Leave
 * frees. Update takes input in a fixed order, an open confusion list coming before the chart, and
 * saves what changed; Render draws from the same state. The option boxes and their click areas
 * share the layout constants, so they move together.
 */
#include "game/PracticeSetupScene.h"

#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/BoardRules.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/LearningRecord.h"
#include "game/PracticeSettings.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

// Colours carry alpha in the top byte, then red, green and blue, as KnownTint puts them together.
const Color ShadeColor = 0xB8201018;
const Color ChosenRowColor = 0x70F2CD6A;
const Color BoxColor = 0x60000000;
const Color DimGlyph = 0x48FFFFFF;
const Color TitleTint = 0xFFFFE0EA;
const Color ValueTint = 0xFFC1FFC1;

// Indexed directly by practiceSettings.script, so the order must follow the PracticeScript values;
// the romaji names below depend on romajiStyle in the same way.
const char* const ScriptNames[PracticeScripts] = {"both", "hiragana", "katakana"};
const char* const RomajiNames[RomajiStyles] = {"shi chi tsu fu", "si ti tu hu", "hidden"};
const char* const DrillNames[2] = {"chosen rows", "my confusions"};
const Color NeverTint = 0x50FFFFFF;  // the legend of no tint: a faint square
const Color ListShade = 0xF0181018;
const Color ListTint = 0xFFFFC8D0;

// A card index outside the table, or a card without a glyph, draws nothing, so the list can pass
// on what the record holds.
void DrawCard(int card, float x, float y) {
    if (card < 0 || card >= KanaCards || !kanaEntries[card].glyph) return;
    Sprite glyph(*kanaEntries[card].glyph);
    glyph.SetVertexColor(0xFFFFFFFF);
    glyph.Draw(x, y);
}

// The list always needs a readable name, so every style but the game's own, the hidden one
// included, falls back to Hepburn here.
const char* ListRomaji(int card) {
    int style = practiceSettings.romajiStyle == RomajiGame ? RomajiGame : RomajiHepburn;
    return RomajiText(card, style);
}

// Keys 1 .. 9 are the rows 0 .. 8, key 0 the row 9.
int RowOfKey(int key) { return key == '0' ? 9 : key - '1'; }

// Matches the box Render draws, from PanelX - 5 to 5 pixels short of the right edge. The bottom is
// exclusive: the script box at 56 takes y from 56 to 117.
bool InBox(int x, int y, int top) {
    return x >= PracticeSetupScene::PanelX - 5 && x < ScreenWidth - 5 && y >= top &&
           y < top + PracticeSetupScene::BoxHeight;
}

}  // namespace

PracticeSetupScene::PracticeSetupScene()
    : backgroundTexture(nullptr), background(nullptr), shade(nullptr), chartRow(nullptr), listOpen(false) {}

void PracticeSetupScene::Enter() {
    // The file replaces whatever practiceSettings held, each time the screen is entered.
    practiceSettings = ReadPracticeSettings();
    EnsureLearningRecord();
    listOpen = false;
    backgroundTexture = graphics->LoadTexture("data/image/screen.jpg", 0, false);
    background = new Sprite(WholePicture(backgroundTexture));
    // No texture and no size: this one sprite serves for all plain rectangles, as each
    // DrawStretched call gives the corners and SetVertexColor the colour.
    shade = new Sprite(app, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    chartRow = new Sprite(app, chartTexture, 0.0f, 0.0f, 200.0f, 40.0f);
}

// The sprites go before the texture that the background was made from. chartTexture was not loaded
// by Enter, so it is not freed here.
void PracticeSetupScene::Leave() {
    delete background;
    delete shade;
    delete chartRow;
    background = nullptr;
    shade = nullptr;
    chartRow = nullptr;
    graphics->FreeTexture(backgroundTexture);
    backgroundTexture = nullptr;
}

int PracticeSetupScene::RowAt(int x, int y) {
    // The test for y above the chart has to come before the division: integer division rounds
    // towards zero, so y = 47 would otherwise count as row 0. A click at y = 130 gives (130 - 48)
    // / 40 = row 2.
    if (x < ChartX || x >= ChartX + 10 * Cell || y < ChartY) return -1;
    int row = (y - ChartY) / Cell;
    return row < KanaTable::Rows ? row : -1;
}

Color PracticeSetupScene::KnownTint(float known) {
    if (known < 0.0f) return 0;
    if (known > 1.0f) known = 1.0f;
    // Red (0xD83830) at 0, yellow (0xE0C030) at 1/2, green (0x30C050) at 1.
    auto mix = [](int a, int b, float t) { return static_cast<Color>(a + (b - a) * t + 0.5f); };
    Color r, g, b;
    if (known < 0.5f) {
        float t = known * 2.0f;
        r = mix(0xD8, 0xE0, t);
        g = mix(0x38, 0xC0, t);
        b = mix(0x30, 0x30, t);
    } else {
        float t = (known - 0.5f) * 2.0f;
        r = mix(0xE0, 0x30, t);
        g = mix(0xC0, 0xC0, t);
        b = mix(0x30, 0x50, t);
    }
    return 0xC0000000u | (r << 16) | (g << 8) | b;
}

int PracticeSetupScene::Update() {
    // Tested before the list, so Space starts a round even while the list is open. Nothing needs
    // saving here, as changes are saved when they are made.
    if (input->KeyPressed(VK_SPACE)) return PracticeStart;
    bool toggleList = input->KeyPressed('C');
    // The 72 pixels are four lines of 18: the three swatches and the "C: confusions" line under
    // them.
    if (input->KeyPressed(VK_LBUTTON) && input->mouseX >= PanelX - 5 && input->mouseY >= LegendY &&
        input->mouseY < LegendY + 72) {
        toggleList = true;
    }
    // Returning from this block keeps Esc from also leaving the screen and keeps clicks from
    // reaching the rows and boxes hidden under the list.
    if (listOpen) {
        // The list covers the chart: only closing it, and Space, act.
        if (toggleList || input->KeyPressed(VK_ESCAPE)) listOpen = false;
        return 0;
    }
    if (toggleList) {
        listOpen = true;
        return 0;
    }
    if (input->KeyPressed(VK_ESCAPE)) return PracticeBack;
    // The drill belongs to the learning record and not to practiceSettings, so it is saved here by
    // itself and leaves changed alone.
    if (input->KeyPressed('D') || (input->KeyPressed(VK_LBUTTON) && InBox(input->mouseX, input->mouseY, DrillBoxY))) {
        learningRecord.drill = learningRecord.drill == DrillConfusions ? DrillRows : DrillConfusions;
        MarkLearningRecordChanged();
        SaveLearningRecord();
    }

    bool changed = false;
    for (int key = '0'; key <= '9'; ++key) {
        if (input->KeyPressed(key)) {
            // The toggle stands left of the || so that it runs for each pressed key; with changed
            // first, a second key in the same frame would be skipped. Refusing to switch off the
            // last row returns false and so causes no write.
            changed = TogglePracticeRow(practiceSettings, RowOfKey(key)) || changed;
        }
    }
    // Key and click set the same flag, so both in one frame still move the choice on by one step.
    bool nextScript = input->KeyPressed('S');
    bool nextRomaji = input->KeyPressed('M');
    if (input->KeyPressed(VK_LBUTTON)) {
        int x = input->mouseX;
        int y = input->mouseY;
        int row = RowAt(x, y);
        if (row >= 0) changed = TogglePracticeRow(practiceSettings, row) || changed;
        if (InBox(x, y, ScriptBoxY)) nextScript = true;
        if (InBox(x, y, RomajiBoxY)) nextRomaji = true;
    }
    if (nextScript) {
        // The remainder wraps the last value round to the first: katakana (2) becomes both (0).
        practiceSettings.script = (practiceSettings.script + 1) % PracticeScripts;
        changed = true;
    }
    if (nextRomaji) {
        practiceSettings.romajiStyle = (practiceSettings.romajiStyle + 1) % RomajiStyles;
        changed = true;
    }
    // One write covers all the changes of the frame.
    if (changed) WritePracticeSettings(practiceSettings);
    return 0;
}

// Paints from back to front: background, shade, chart, panel, and last the confusion list when it
// is open. The order matters because later drawing covers or blends over earlier drawing.
void PracticeSetupScene::Render() {
    const float width = static_cast<float>(ScreenWidth);
    const float height = static_cast<float>(ScreenHeight);
    background->DrawStretched(0.0f, 0.0f, width, height);
    shade->SetVertexColor(ShadeColor);
    shade->DrawStretched(0.0f, 0.0f, width, height);

    // The fonts are shared with other code, so their tints are noted here and put back: usrFont
    // after each coloured text, bestFont at the very end.
    Color tint = usrFont->GetTint();
    Color bestTint = bestFont->GetTint();
    bestFont->SetTint(0xFFFFFFFF);
    usrFont->SetTint(TitleTint);
    usrFont->Print(static_cast<float>(ChartX), 8.0f, AlignLeft, "PRACTICE");
    usrFont->SetTint(tint);
    bestFont->Print(190.0f, 14.0f, AlignLeft, "rows: keys 1 - 0 or a click on the row");

    // The chart: chosen rows on a gold bar, the others and the script not chosen dimmed.
    for (int row = 0; row < KanaTable::Rows; ++row) {
        bool chosen = (practiceSettings.rows & (1u << row)) != 0;
        float top = static_cast<float>(ChartY + row * Cell);
        if (chosen) {
            shade->SetVertexColor(ChosenRowColor);
            shade->DrawStretched(static_cast<float>(ChartX - 4), top + 1.0f, static_cast<float>(ChartX + 10 * Cell + 4),
                                 top + Cell - 1.0f);
        }
        // Each kana on a square of the colour of how well it is known.
        for (int column = 0; column < KanaTable::Columns; ++column) {
            for (int set = 0; set < 2; ++set) {
                // Known gives a negative share for a card never asked, which KnownTint turns into
                // 0, and the square is left out.
                Color known = KnownTint(learningRecord.Known(KanaCardIndex(row, column, set)));
                if (!known) continue;
                // Each script's half is 200 pixels wide, so column 2 of katakana starts at 40 +
                // 200 + 80 = 320.
                float left = static_cast<float>(ChartX + 200 * set + Cell * column);
                shade->SetVertexColor(known);
                shade->DrawStretched(left + 3.0f, top + 3.0f, left + Cell - 3.0f, top + Cell - 3.0f);
            }
        }
        // The label is the key that toggles the row, the reverse of RowOfKey: row 0 shows 1 and
        // row 9 shows 0.
        bestFont->PrintFormatted(14.0f, top + 10.0f, AlignLeft, "%d", (row + 1) % 10);
        for (int set = 0; set < 2; ++set) {
            bool scriptOn = practiceSettings.script == ScriptBoth ||
                            (practiceSettings.script == ScriptHiragana && set == 0) ||
                            (practiceSettings.script == ScriptKatakana && set == 1);
            // The chart picture holds hiragana in its left 200 pixels and katakana in the next
            // 200, with 40 pixels to a row. Drawing half a row at a time lets one script be dimmed
            // alone, and drawing after the squares keeps the glyphs on top.
            chartRow->SetSourceRect(200.0f * set, 40.0f * row, 200.0f, 40.0f, true);
            chartRow->SetVertexColor(chosen && scriptOn ? 0xFFFFFFFF : DimGlyph);
            chartRow->Draw(static_cast<float>(ChartX + 200 * set), top);
        }
    }

    // The two choices, each in a box that a click moves on to the next value.
    const float panel = static_cast<float>(PanelX);
    const float right = width - 5.0f;
    shade->SetVertexColor(BoxColor);
    shade->DrawStretched(panel - 5.0f, static_cast<float>(ScriptBoxY), right,
                         static_cast<float>(ScriptBoxY + BoxHeight));
    shade->DrawStretched(panel - 5.0f, static_cast<float>(RomajiBoxY), right,
                         static_cast<float>(RomajiBoxY + BoxHeight));
    bestFont->Print(panel, ScriptBoxY + 6.0f, AlignLeft, "SCRIPT (S)");
    bestFont->Print(panel, RomajiBoxY + 6.0f, AlignLeft, "ROMAJI (M)");
    usrFont->SetTint(ValueTint);
    usrFont->Print(panel, ScriptBoxY + 28.0f, AlignLeft, ScriptNames[practiceSettings.script]);
    usrFont->Print(panel, RomajiBoxY + 28.0f, AlignLeft, RomajiNames[practiceSettings.romajiStyle]);
    usrFont->SetTint(tint);

    bool confusions = learningRecord.drill == DrillConfusions;
    // The confusion drill takes its cards from the record and the script, without the chosen rows;
    // the other drill counts the cards of the chosen rows.
    size_t cards = confusions ? GroupCards(ConfusionGroups(learningRecord, practiceSettings.script)).size()
                              : PracticeCards(practiceSettings).size();
    bestFont->PrintFormatted(panel, 230.0f, AlignLeft, "%d kana, %d targets", static_cast<int>(cards), PracticeTargets);

    shade->SetVertexColor(BoxColor);
    shade->DrawStretched(panel - 5.0f, static_cast<float>(DrillBoxY), right, static_cast<float>(DrillBoxY + BoxHeight));
    bestFont->Print(panel, DrillBoxY + 6.0f, AlignLeft, "DRILL (D)");
    // A little smaller than the other values: "my confusions" is the longest of them.
    float scale = usrFont->GetScale();
    usrFont->SetTint(ValueTint);
    usrFont->SetScale(scale * 0.86f);
    usrFont->Print(panel, DrillBoxY + 30.0f, AlignLeft, DrillNames[confusions ? 1 : 0]);
    usrFont->SetScale(scale);
    usrFont->SetTint(tint);

    // The legend of the tint, which a click opens the confusion list from.
    const Color swatches[3] = {KnownTint(1.0f), KnownTint(0.0f), NeverTint};
    const char* const meanings[3] = {"mostly right", "mostly wrong", "never asked"};
    for (int i = 0; i < 3; ++i) {
        float y = static_cast<float>(LegendY + 18 * i);
        shade->SetVertexColor(swatches[i]);
        shade->DrawStretched(panel, y + 3.0f, panel + 12.0f, y + 15.0f);
        // Only hudFont is tested for null; without it the swatches appear without their meanings.
        if (hudFont) hudFont->Print(panel + 18.0f, y + 1.0f, AlignLeft, meanings[i]);
    }
    bestFont->Print(panel, static_cast<float>(LegendY + 54), AlignLeft, "C: confusions");
    // How to hear the target again, under the chart: the panel holds the choices.
    bestFont->Print(static_cast<float>(ChartX), static_cast<float>(ChartY + 10 * Cell + 8), AlignLeft,
                    "In a round, R or a right click: hear again");
    bestFont->Print(panel, 400.0f, AlignLeft, "SPACE: start");
    bestFont->Print(panel, 424.0f, AlignLeft, "ESC: title");

    if (listOpen) {
        // The most frequent confusions over the chart, "heard X - clicked Y x n".
        shade->SetVertexColor(ListShade);
        shade->DrawStretched(static_cast<float>(ChartX - 10), static_cast<float>(ChartY - 4), panel - 12.0f,
                             height - 24.0f);
        usrFont->SetTint(TitleTint);
        usrFont->Print(static_cast<float>(ChartX), static_cast<float>(ChartY + 4), AlignLeft, "MY CONFUSIONS");
        usrFont->SetTint(tint);
        // At most ListLines pairs come back, so the last line starts at 96 + 7 * 40 = 376.
        std::vector<ConfusionPair> list = learningRecord.MostFrequent(ListLines);
        bestFont->SetTint(ListTint);
        if (list.empty()) {
            bestFont->Print(static_cast<float>(ChartX), static_cast<float>(ListY + 10), AlignLeft,
                            "none yet: a wrong click is kept here");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            float y = static_cast<float>(ListY + ListStep * static_cast<int>(i));
            float x = static_cast<float>(ChartX);
            bestFont->Print(x, y + 10.0f, AlignLeft, "heard");
            DrawCard(list[i].heard, x + 50.0f, y);
            bestFont->Print(x + 94.0f, y + 10.0f, AlignLeft, ListRomaji(list[i].heard));
            shade->SetVertexColor(ListTint);
            shade->DrawStretched(x + 140.0f, y + 20.0f, x + 160.0f, y + 22.0f);
            bestFont->Print(x + 170.0f, y + 10.0f, AlignLeft, "clicked");
            DrawCard(list[i].clicked, x + 232.0f, y);
            bestFont->Print(x + 276.0f, y + 10.0f, AlignLeft, ListRomaji(list[i].clicked));
            bestFont->PrintFormatted(x + 330.0f, y + 10.0f, AlignLeft, "x %u", list[i].times);
        }
        // The help line is white again, not in the tint of the list.
        bestFont->SetTint(0xFFFFFFFF);
        bestFont->Print(static_cast<float>(ChartX), height - 50.0f, AlignLeft, "C or ESC: back to the chart");
    }
    bestFont->SetTint(bestTint);
}
