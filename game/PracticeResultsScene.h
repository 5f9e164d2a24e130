// The results of a practice round, in the look of the game's result screen: targets answered,
// right at the first try (count and share), the mean time from the end of the sound to the
// right click, and the kana that went wrong, each as "heard X — clicked Y" with both glyphs and
// romaji; beside them, how the round changed the learning record of each kana it asked. Space
// starts another round with the same rows, Esc returns to the set-up.
#pragma once

#include <cstddef>
#include <vector>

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
    // The cards whose learning record the round changed, in card order, and the change of one
    // as its share right at the first try before and after ("new: 100%", "50% > 67%").
    static std::vector<int> ChangedCards();
    static void FormatChange(int card, char* buffer, size_t size);

    static const int SummaryLines = 3;
    static const int MistakeLines = 5;  // wrong answers listed; more are counted
    static const int ListY = 212;
    static const int LineStep = 44;
    static const int RecordX = 505;  // the record's column, right of the wrong answers
    static const int RecordY = 204;
    static const int RecordStep = 26;
    static const int RecordLines = 9;

    Color savedTint;
    float savedScale;
    Sprite* dash;  // untextured bar between "heard" and "clicked"
};
