// Two door panels slide in from the left and right edges until they meet in the middle, stay
// closed for HoldSeconds, then slide out again. The right panel is the door picture mirrored.
#pragma once

#include "game/Transition.h"

class Sprite;

class DoorTransition : public Transition {
public:
    // Makes the door sprite over doorTexture at the picture's own size, drawn at depth 0.
    DoorTransition();
    ~DoorTransition() override;
    DoorTransition(const DoorTransition&) = delete;
    DoorTransition& operator=(const DoorTransition&) = delete;

    // step = (ScreenWidth / 2) / (FrameRate * seconds), truncated, in pixels per frame.
    void Start(SwitchCallback onSwitch, float seconds) override;
    bool Update() override;
    // Nothing once finished (or before Start).
    void Render() override;

    // How long the doors stay closed, whatever the speed.
    static const float HoldSeconds;

    SwitchCallback onSwitch;
    int step;
    int phase;
    int position;  // 0..ScreenWidth / 2: how far each door has come in from its edge
    float hold;
    Sprite* door;  // owned
};
