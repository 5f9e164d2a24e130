// The first screen of a run: the logo on a white frame, done after ShowSeconds of updates or
// when Esc is pressed. Plays no sound.
#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "game/Scene.h"

class Sprite;

class SplashScene : public Scene {
public:
    SplashScene();

    // Loads the logo picture and makes the white backdrop and the logo sprite.
    void Enter() override;
    // Deletes both sprites and frees the logo picture.
    void Leave() override;
    // 1 when done, else 0. The time counts only frames in which the scene is updated.
    int Update() override;
    void Render() override;

    static const float ShowSeconds;

    float elapsed;
    Texture logoTexture;
    Sprite* backdrop;  // untextured, opaque white, stretched over the frame
    Sprite* logo;
};
