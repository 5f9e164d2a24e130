// The results of a practice round, in the look of the game's result screen: targets answered,
// right at the first try (count and share), the mean time from the end of the sound to the
// right click, and the kana that went wrong, each as "heard X — clicked Y" with both glyphs and
// romaji. Space starts another round with the same rows, Esc returns to the set-up.
#pragma once

#include <cstddef>

#include "engine/graphics/GraphicsTypes.h"
#include "game/Scene.h"

class Sprite;

class PracticeResultsScene : public Scene {
public:
    PracticeResultsScene();

    void Enter() override;
    void Leave() override;
    // PracticeStart on Space, PracticeBack on Esc, else 0.
    int Update() override;
    void Render() override;

    // Line 0..2 of the summary into buffer.
    static void FormatLine(int line, char* buffer, size_t size);

    static const int SummaryLines = 3;
    static const int MistakeLines = 5;  // wrong answers listed; more are counted
    static const int ListY = 212;
    static const int LineStep = 44;

    Color savedTint;
    float savedScale;
    Sprite* dash;  // untextured bar between "heard" and "clicked"
};
