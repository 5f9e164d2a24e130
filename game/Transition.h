// A screen-change effect: it covers the screen, calls onSwitch once while the screen is covered
// (the director replaces the scene then), holds, and uncovers the screen again. Counted in
// frames at FrameRate; the hold is counted in seconds of Timer::FrameTime.
#pragma once

enum TransitionKind : int {
    TransitionFade = 0,
    TransitionDoor = 1,
};

// Phases shared by both effects.
enum TransitionPhase : int {
    PhaseFinished = -1,
    PhaseCovering = 0,
    PhaseSwitching = 1,
    PhaseHolding = 2,
    PhaseUncovering = 3,
};

typedef void (*SwitchCallback)();

class Transition {
public:
    // seconds sets the speed of covering and of uncovering: the per-frame step is an integer,
    // so a step that truncates to 0 never finishes (fade above 2.56 s, doors above 3.2 s).
    virtual void Start(SwitchCallback onSwitch, float seconds) = 0;
    // One frame; true when the transition has finished, and on every later call.
    virtual bool Update() = 0;
    // Drawn after the scene, into the current target.
    virtual void Render() = 0;

    // Deleted by the director through this interface; the concrete effect frees what it owns.
    virtual ~Transition() {}
};
