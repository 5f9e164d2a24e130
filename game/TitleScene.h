// The screen between games: background, title, girl, a flying butterfly and a "press" picture
// that blinks every BlinkSeconds, over looping music, with the practice prompt beside it. Esc
// or Space ends it for a game, P for the practice set-up.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/graphics/GraphicsTypes.h"
#include "game/Scene.h"

class Animation;
class Sprite;

class TitleScene : public Scene {
public:
    TitleScene();

    // Loads the five pictures and the music, makes the sprites and the butterfly, starts both.
    void Enter() override;
    // Deletes sprites and animation, frees the pictures and the music (which stops it).
    void Leave() override;
    // 1 when Esc or Space was pressed this frame, else 2 when P was, else 0.
    int Update() override;
    void Render() override;

    static const float BlinkSeconds;

    float blinkTime;  // since the press picture was last shown or hidden; the excess is dropped
    bool pressVisible;
    Texture backgroundTexture;
    Texture titleTexture;
    Texture girlTexture;
    Texture pressTexture;
    Texture butterflyTexture;
    Texture practiceTexture;
    Stream music;
    Sprite* background;
    Sprite* title;
    Sprite* girl;
    Sprite* press;
    Sprite* practice;
    Animation* butterfly;
};
