/*
 * Fades by stepping one alpha value down to 0, running the switch callback while it is 0, and
 * stepping it back up to 255. Start sets the pace and each Update advances the current phase. Only
 * the two moving phases write the alpha to screenSprite.
 */
#include "game/FadeTransition.h"

#include "engine/app/Timer.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameGlobals.h"

FadeTransition::FadeTransition() : onSwitch(nullptr), step(0), phase(PhaseFinished), alpha(255), hold(0.0f) {}

void FadeTransition::Start(SwitchCallback callback, float seconds) {
    onSwitch = callback;
    step = static_cast<int>(256.0f / (static_cast<float>(FrameRate) * seconds));
    phase = PhaseCovering;
    alpha = 255;
    hold = 0.0f;
}

bool FadeTransition::Update() {
    switch (phase) {
    case PhaseCovering:
        alpha -= step;
        // With step 8, 31 frames leave 7 and the 32nd gives -1; clamping keeps ApplyAlpha's
        // unsigned cast from wrapping.
        if (alpha <= 0) {
            alpha = 0;
            phase = PhaseSwitching;
        }
        ApplyAlpha();
        break;
    case PhaseSwitching:
        if (onSwitch) onSwitch();
        phase = PhaseHolding;
        break;
    case PhaseHolding:
        hold += timer ? timer->FrameTime() : 0.0f;
        if (hold >= 0.0f) phase = PhaseUncovering;
        break;
    case PhaseUncovering:
        alpha += step;
        if (alpha >= 255) {
            alpha = 255;
            phase = PhaseFinished;
        }
        ApplyAlpha();
        break;
    default: break;
    }
    return phase == PhaseFinished;
}

void FadeTransition::ApplyAlpha() {
    // Without a screenSprite the phases still advance, so the callback still runs.
    if (!screenSprite) return;
    Color rgb = screenSprite->GetVertexColor(0) & 0x00FFFFFFu;
    screenSprite->SetVertexColor(rgb | (static_cast<Color>(alpha) << 24), -1);
}
