/*
 * Slides two door panels shut, runs the switch callback behind them and opens them again. Start
 * resets the state, then each Update advances the current phase and returns true once finished.
 * Render places both panels from the single position value, so they stay symmetrical.
 */
#include "game/DoorTransition.h"

#include "engine/app/Timer.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"

const float DoorTransition::HoldSeconds = 0.6f;

namespace {
const int Closed = ScreenWidth / 2;
}

DoorTransition::DoorTransition()
    : onSwitch(nullptr), step(0), phase(PhaseFinished), position(0), hold(0.0f), door(nullptr) {
    door = new Sprite(WholePicture(doorTexture));
    door->SetVertexDepth(0.0f);
}

DoorTransition::~DoorTransition() { delete door; }

void DoorTransition::Start(SwitchCallback callback, float seconds) {
    onSwitch = callback;
    step = static_cast<int>(static_cast<float>(Closed) / (static_cast<float>(FrameRate) * seconds));
    phase = PhaseCovering;
    position = 0;
    hold = 0.0f;
}

bool DoorTransition::Update() {
    switch (phase) {
    case PhaseCovering:
        position += step;
        // The test is strict: if Closed were 400 and step 8, the 50th frame would reach 400 and
        // the 51st would clamp 408 and move on.
        if (position > Closed) {
            position = Closed;
            phase = PhaseSwitching;
        }
        break;
    case PhaseSwitching:
        if (onSwitch) onSwitch();
        phase = PhaseHolding;
        break;
    case PhaseHolding:
        hold += timer ? timer->FrameTime() : 0.0f;
        if (hold >= HoldSeconds) phase = PhaseUncovering;
        break;
    case PhaseUncovering:
        position -= step;
        if (position < 0) {
            position = 0;
            phase = PhaseFinished;
        }
        break;
    default: break;
    }
    return phase == PhaseFinished;
}

void DoorTransition::Render() {
    if (phase == PhaseFinished) return;
    door->Draw(static_cast<float>(position - Closed), 0.0f);
    // Both panels share one sprite, so the mirroring has to be undone before the left panel is
    // drawn next frame.
    door->SetMirror(true, false, false);
    door->Draw(static_cast<float>(ScreenWidth - position), 0.0f);
    door->SetMirror(false, false, false);
}
