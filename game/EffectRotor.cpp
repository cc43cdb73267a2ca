#include "game/EffectKinds.h"

#include "game/Shape.h"

#include <cmath>

void CGmObjEffectRotor::Init() {
    // From the initial step on every Init, so that creating the owner's physics again does not slow
    // the rotor down.
    step = kEffectTick;
    if (HasKinematicBody(owner)) {
        // A kinematic owner's "effect_rotor_stp" is in radians per second.
        const CGmShapeParam* perSecond = owner->FindParam("effect_rotor_stp");
        if (perSecond && std::isfinite(perSecond->value)) step = perSecond->value;
        step *= kEffectTick;
    }
    ReadCommonParams();
    Start();
}

void CGmObjEffectRotor::Update() {
    if (!running || !owner) return;
    // About the owner's own z axis; a kinematic body follows the transform at the next step.
    owner->transform = owner->transform * RotationZ(step);
}
