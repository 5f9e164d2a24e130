// The result screen at the end of a game: the final score with 100 points for every life left,
// the longest combo and the play time, over music played once. Done after six seconds or on Esc.
// It borrows the score font with its own tint and scale and gives the old ones back on Leave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/graphics/GraphicsTypes.h"
#include "game/Scene.h"

class GameOverScene : public Scene {
public:
    GameOverScene();

    // Adds the lives bonus to the score, sets the font up and starts the music.
    void Enter() override;
    // Restores the font and frees the music, playing or not.
    void Leave() override;
    // 1 when done, else 0.
    int Update() override;
    void Render() override;

    // Result line 0, 1 or 2 as Render prints it from gameProgress: "Score: %d" (lives bonus
    // included once Enter has run), "Combo: %d", "Time: %02d:%02d" (minutes, seconds).
    static void FormatLine(int line, char* buffer, size_t size);

    float elapsed;  // seconds the scene has been updated
    Color savedTint;
    float savedScale;
    Stream music;
};
