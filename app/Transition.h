// CGmObjTransition and CGmObjTransitionFade: a full-screen veil that fades the picture (and, when
// asked, the sound) in and out between the pieces of the game.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

class CGmObjTransition : public CGmObj {
  public:
    // Slots 3..6.
    virtual void Init() {}
    virtual void Reset() {}
    virtual void Draw() {}
    // Advances one tick; true in the tick the transition has ended.
    virtual bool Tick(bool followListener) = 0;
};

class CGmObjTransitionFade : public CGmObjTransition {
  public:
    enum { kRising = 0, kFull = 1, kFalling = 2, kDone = 3 };

    // A duration of 0 or less becomes 1 s; the step makes one rise or fall last the duration.
    void Init() override;
    // The veil in the colour between base and tint, more opaque the lower the value; nothing when full.
    void Draw() override;
    // Rising: value up to 1, then full. Falling: value down to 0, then done (true in that tick).
    // Following the listener, the owning player's listener gain tracks the value.
    bool Tick(bool followListener) override;

    // Restarts in `newState` at `newValue`.
    void Start(int newState, float newValue) {
        state = newState;
        value = newValue;
    }
    // The opacity of the veil at value v: 1 at 0 (fully covered), 0 at 1 (invisible).
    static float Opacity(float v);

    float duration = 1.0f;
    float step = 0;
    int state = kDone;
    float value = 0;
    CVector4 tint{1, 1, 1, 0};
    CVector4 base{0, 0, 0, 1};
    CVector4 difference;
};
