/*
 * Runs a full-screen fade as a small state machine. Init turns the duration into a per-tick step.
 * Tick moves the value between 0 and 1 and can drive the listener gain. Draw blends a coloured
 * quad whose opacity drops as the value rises, so value 0 covers the screen and 1 leaves it clear.
 */
#include "app/Transition.h"

#include "audio/Audio.h"
#include "gfx/Overlay.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

void CGmObjTransitionFade::Init() {
    Reset();
    if (duration <= 0) duration = 1.0f;
    // Assumes 60 ticks per second. A duration of 0.4 gives a step of 2.5/60, about 0.042, so one
    // rise or fall takes 24 ticks.
    step = (1.0f / duration) * (1.0f / 60.0f);
    base.w = 1;
    tint.w = 0;
    difference = CVector4(tint.x - base.x, tint.y - base.y, tint.z - base.z, tint.w - base.w);
}

float CGmObjTransitionFade::Opacity(float v) {
    // The squared sine eases both ends. v = 0.5 gives sin(π/4)² = 0.5, and the slope is zero at v
    // = 0 and v = 1.
    const float s = std::sin((1.0f - v) * std::numbers::pi_v<float> * 0.5f);
    return s * s;
}

bool CGmObjTransitionFade::Tick(bool followListener) {
    // Already being done counts, so callers get true on every tick after the end until Start is
    // called again.
    bool done = state == kDone;
    if (state == kRising) {
        value += step;
        if (value >= 1) {
            value = 1;
            state = kFull;
        }
    } else if (state == kFalling) {
        value -= step;
        if (value <= 0) {
            value = 0;
            state = kDone;
            done = true;
        }
    }
    // Only a player that holds the listener has its gain changed.
    if (followListener && gListenerOwned) SetListenerGain(value);
    return done;
}

void CGmObjTransitionFade::Draw() {
    if (state == kFull) return;
    // Push and pop restore the blend, texture, colour-material and current-colour state, so the
    // fade leaves the caller's render state as it was.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(base.x + value * difference.x, base.y + value * difference.y, base.z + value * difference.z,
              Opacity(value));
    DrawFullscreenQuad();
    glPopAttrib();
}
