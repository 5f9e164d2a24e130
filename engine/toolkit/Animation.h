// A Sprite whose source rectangle steps through equal frames of a sprite sheet: left to right
// from the first frame, continuing on the next row at the left edge.
#pragma once

#include <cstdint>

#include "engine/toolkit/Sprite.h"

enum PlayMode : int32_t {
    PlayReverse = 1,
    PlayBounce = 2,
    PlayLoop = 4,
};

class Animation : public Sprite {
public:
    // x, y, w, h: the first frame's rectangle in texture pixels. Shows frame 0, not playing,
    // mode PlayLoop.
    Animation(App* app, Texture texture, int32_t count, float fps, float x, float y, float w, float h);

    // Starts from the first frame of the direction.
    void Play();
    void Update(float dt);
    // Taken modulo the frame count.
    void SetFrame(int32_t frame);
    void SetMode(int32_t flags) { mode = flags; }

    int32_t sheetWidth;
    bool playing;
    float frameTime;
    float sinceFrame;
    int32_t mode;
    int32_t step;
    int32_t frameCount;
    int32_t currentFrame;
};
