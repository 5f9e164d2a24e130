// The practice set-up: the kana chart, whose rows the player turns on and off (a click on a row,
// or the keys 1 to 9 and 0 for the ten rows; the last row that is on stays on), the script
// (S or a click on it: both, hiragana, katakana) and how the romaji is shown (M or a click:
// Hepburn, the game's own, hidden until answered) and the drill (D or a click: the chosen rows,
// or waves from the player's confusions). Every change is saved at once. Space starts a round,
// Esc goes back to the title. Each kana of the chart is tinted by the learning record (red
// mostly wrong, through yellow, to green mostly right; untinted never asked); C or a click on
// the legend opens the list of the most frequent confusions, which C or Esc closes.
#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "game/Scene.h"

class Sprite;

class PracticeSetupScene : public Scene {
public:
    PracticeSetupScene();

    // Reads the saved settings into practiceSettings and makes the pictures.
    void Enter() override;
    void Leave() override;
    // PracticeStart on Space, PracticeBack on Esc, else 0.
    int Update() override;
    void Render() override;

    // The chart row under a screen point, -1 for none.
    static int RowAt(int x, int y);
    // The tint of a card's cell from its share right at the first try (below 0: never asked,
    // no tint).
    static Color KnownTint(float known);

    // Where things are on the screen.
    static const int ChartX = 40;
    static const int ChartY = 48;
    static const int Cell = 40;
    static const int PanelX = 455;
    static const int ScriptBoxY = 56;
    static const int RomajiBoxY = 136;
    static const int BoxHeight = 62;
    static const int DrillBoxY = 252;
    static const int LegendY = 322;
    static const int ListLines = 8;  // confusions listed
    static const int ListY = 96;
    static const int ListStep = 40;

    Texture backgroundTexture;
    Sprite* background;
    Sprite* shade;     // untextured: dark panels and the highlight of chosen rows
    Sprite* chartRow;  // over the chart picture, one half row at a time
    // The confusion list is open over the chart.
    bool listOpen;
};
