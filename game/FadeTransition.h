// Fades the screen to black and back by changing the vertex alpha of screenSprite, which the
// frame's final pass draws over a back buffer cleared to black. Draws nothing itself.
#pragma once

#include "game/Transition.h"

class FadeTransition : public Transition {
public:
    FadeTransition();

    // step = 256 / (FrameRate * seconds), truncated; alpha starts at 255.
    void Start(SwitchCallback onSwitch, float seconds) override;
    bool Update() override;
    void Render() override {}

    SwitchCallback onSwitch;
    int step;
    int phase;
    int alpha;   // 0..255
    float hold;  // seconds spent holding; the hold ends as soon as it is at least 0

private:
    // Sets alpha as the top byte of all four vertex colours of screenSprite, keeping the
    // red, green and blue of vertex 0.
    void ApplyAlpha();
};
