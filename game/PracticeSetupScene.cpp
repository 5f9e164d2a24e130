#include "game/PracticeSetupScene.h"

#include "engine/app/Input.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/BoardRules.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/PracticeSettings.h"
#include "game/SceneDirector.h"
#include "platform/win32/Windows.h"

namespace {

const Color ShadeColor = 0xB8201018;
const Color ChosenRowColor = 0x70F2CD6A;
const Color BoxColor = 0x60000000;
const Color DimGlyph = 0x48FFFFFF;
const Color TitleTint = 0xFFFFE0EA;
const Color ValueTint = 0xFFC1FFC1;

const char* const ScriptNames[PracticeScripts] = {"both", "hiragana", "katakana"};
const char* const RomajiNames[RomajiStyles] = {"shi chi tsu fu", "si ti tu hu", "hidden"};

// Keys 1 .. 9 are the rows 0 .. 8, key 0 the row 9.
int RowOfKey(int key) { return key == '0' ? 9 : key - '1'; }

bool InBox(int x, int y, int top) {
    return x >= PracticeSetupScene::PanelX - 5 && x < ScreenWidth - 5 && y >= top &&
           y < top + PracticeSetupScene::BoxHeight;
}

}  // namespace

PracticeSetupScene::PracticeSetupScene()
    : backgroundTexture(nullptr), background(nullptr), shade(nullptr), chartRow(nullptr) {}

void PracticeSetupScene::Enter() {
    practiceSettings = ReadPracticeSettings();
    backgroundTexture = graphics->LoadTexture("data/image/screen.jpg", 0, false);
    background = new Sprite(WholePicture(backgroundTexture));
    shade = new Sprite(app, nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    chartRow = new Sprite(app, chartTexture, 0.0f, 0.0f, 200.0f, 40.0f);
}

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
    if (x < ChartX || x >= ChartX + 10 * Cell || y < ChartY) return -1;
    int row = (y - ChartY) / Cell;
    return row < KanaTable::Rows ? row : -1;
}

int PracticeSetupScene::Update() {
    if (input->KeyPressed(VK_SPACE)) return PracticeStart;
    if (input->KeyPressed(VK_ESCAPE)) return PracticeBack;

    bool changed = false;
    for (int key = '0'; key <= '9'; ++key) {
        if (input->KeyPressed(key)) {
            changed = TogglePracticeRow(practiceSettings, RowOfKey(key)) || changed;
        }
    }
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
        practiceSettings.script = (practiceSettings.script + 1) % PracticeScripts;
        changed = true;
    }
    if (nextRomaji) {
        practiceSettings.romajiStyle = (practiceSettings.romajiStyle + 1) % RomajiStyles;
        changed = true;
    }
    if (changed) WritePracticeSettings(practiceSettings);
    return 0;
}

void PracticeSetupScene::Render() {
    const float width = static_cast<float>(ScreenWidth);
    const float height = static_cast<float>(ScreenHeight);
    background->DrawStretched(0.0f, 0.0f, width, height);
    shade->SetVertexColor(ShadeColor);
    shade->DrawStretched(0.0f, 0.0f, width, height);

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
            shade->DrawStretched(static_cast<float>(ChartX - 4), top + 1.0f,
                                 static_cast<float>(ChartX + 10 * Cell + 4), top + Cell - 1.0f);
        }
        bestFont->PrintFormatted(14.0f, top + 10.0f, AlignLeft, "%d", (row + 1) % 10);
        for (int set = 0; set < 2; ++set) {
            bool scriptOn = practiceSettings.script == ScriptBoth ||
                            (practiceSettings.script == ScriptHiragana && set == 0) ||
                            (practiceSettings.script == ScriptKatakana && set == 1);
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

    bestFont->PrintFormatted(panel, 230.0f, AlignLeft, "%d kana, %d targets",
                             static_cast<int>(PracticeCards(practiceSettings).size()),
                             PracticeTargets);
    bestFont->Print(panel, 300.0f, AlignLeft, "In a round, R or a");
    bestFont->Print(panel, 322.0f, AlignLeft, "right click: hear again");
    bestFont->Print(panel, 400.0f, AlignLeft, "SPACE: start");
    bestFont->Print(panel, 424.0f, AlignLeft, "ESC: title");
    bestFont->SetTint(bestTint);
}
