#include "engine/toolkit/Animation.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/app/App.h"
#include "engine/graphics/Graphics.h"

Animation::Animation(App* owner, Texture texture, int32_t count, float fps, float x, float y, float w, float h)
    : Sprite(owner, texture, x, y, w, h),
      sheetWidth(0),
      playing(false),
      frameTime(0.0f),
      sinceFrame(-1.0f),
      mode(PlayLoop),
      step(1),
      frameCount(count),
      currentFrame(0) {
    if (texture != nullptr && app != nullptr && app->graphics != nullptr) {
        sheetWidth = app->graphics->TextureWidth(texture, true);
    }
    // A rate that is not positive never reaches the next frame (a negative frame time would
    // make Update loop for ever).
    frameTime = fps > 0.0f ? 1.0f / fps : std::numeric_limits<float>::infinity();
    // A sheet whose frames cannot be laid out (no frame, a frame narrower than a pixel, or no
    // whole frame across the picture) is refused down to its first frame, so the layout never
    // divides by zero.
    const float frameWidth = std::trunc(width);
    if (frameCount < 1 || !(frameWidth >= 1.0f) || static_cast<float>(sheetWidth) < frameWidth) {
        frameCount = 1;
    }
    SetFrame(0);
}

void Animation::Play() {
    playing = true;
    sinceFrame = -1.0f;
    if (mode & PlayReverse) {
        step = -1;
        SetFrame(frameCount - 1);
    } else {
        step = 1;
        SetFrame(0);
    }
}

void Animation::Update(float dt) {
    if (!playing) return;
    if (sinceFrame == -1.0f) {
        sinceFrame = 0.0f;
    } else {
        sinceFrame += dt;
    }
    while (sinceFrame >= frameTime) {
        const float rest = sinceFrame - frameTime;
        // A time so large that one frame no longer changes it would never run out.
        if (!(rest < sinceFrame)) {
            sinceFrame = 0.0f;
            break;
        }
        sinceFrame = rest;
        const int32_t next = currentFrame + step;
        const bool atEnd = next == frameCount;
        const bool atStart = !atEnd && next < 0;
        if (atEnd || atStart) {
            switch (mode) {
            case 0:  // forward, once
                if (atEnd) playing = false;
                break;
            case PlayReverse:
                if (atStart) playing = false;
                break;
            case PlayBounce:
                if (atEnd)
                    step = -step;
                else
                    playing = false;
                break;
            case PlayReverse | PlayBounce:
                if (atEnd)
                    playing = false;
                else
                    step = -step;
                break;
            case PlayBounce | PlayLoop:
            case PlayReverse | PlayBounce | PlayLoop: step = -step; break;
            default:  // looping modes and unknown flags wrap the index
                break;
            }
        }
        if (playing) SetFrame(currentFrame + step);
        if (!playing) break;
    }
}

void Animation::SetFrame(int32_t frame) {
    // The layout is checked here as well, since frameCount and the sprite's size are public and
    // SetSourceRect can change the frame size after construction: no count means one frame, and
    // a frame narrower than a pixel or wider than the picture never wraps to another row.
    const int32_t count = frameCount > 0 ? frameCount : 1;
    frame %= count;
    if (frame < 0) frame += count;
    currentFrame = frame;
    float fx = texX + static_cast<float>(frame) * width;
    float fy = texY;
    const float frameWidth = std::trunc(width);
    const bool rows = frameWidth >= 1.0f && frameWidth <= static_cast<float>(sheetWidth);
    if (rows && fx > static_cast<float>(sheetWidth) - width) {
        const int64_t w = static_cast<int64_t>(frameWidth);
        const int64_t cols = sheetWidth / w;
        // Frames of the first row, which starts at texX; held to a sane range (a first frame far
        // outside the picture) before it becomes an integer.
        float span = std::trunc(static_cast<float>(sheetWidth) - texX);
        if (!(span > -1e9f)) span = -1e9f;
        if (span > 1e9f) span = 1e9f;
        const int64_t first = static_cast<int64_t>(span) / w;
        const int64_t k = frame - first;
        fx = static_cast<float>(k % cols) * width;
        fy = texY + static_cast<float>(k / cols + 1) * height;
    }
    SetTexCoords(fx, fy, width, height);
    ReapplyMirror();
}
