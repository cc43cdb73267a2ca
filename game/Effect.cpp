#include "game/Effect.h"

#include "game/EffectKinds.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Shape.h"

#include <cmath>

bool CGmObjEffect::Start() {
    if (running) return false;
    if (keyIndex >= 0) {
        const CGmObjShape* player = gPlayer;
        if (!player || activator != player) return false;
        if (!((gPlayer->keys >> (keyIndex % 32)) & 1u)) return false;
    }
    running = 1;
    return true;
}

bool CGmObjEffect::Stop() {
    if (running != 1) return false;
    running = 0;
    return true;
}

void CGmObjEffect::ReadCommonParams() {
    if (!owner) return;
    // A speed that is not a number would carry the owner off to nowhere; it keeps the default.
    const CGmShapeParam* speed = owner->FindParam("effect_move_speed");
    if (speed && std::isfinite(speed->value)) moveSpeed = speed->value;
    int key = 0;
    if (owner->FindKeyParam(key)) keyIndex = key;
}

bool CGmObjEffect::ActivatorPresent() const {
    if (!triggerObject || !triggerObject->body || !triggerObject->body->shape) return true;
    if (!activator) return false;
    float margin = 0;
    if (activator->body && activator->body->shape) {
        btVector3 centre;
        btScalar radius = 0;
        activator->body->shape->getBoundingSphere(centre, radius);
        margin = 1.5f * radius;
    }
    return triggerObject->body->Contains(activator->Position(), margin);
}

bool HasKinematicBody(const CGmObjShape* owner) {
    return owner && owner->body && owner->body->body && owner->body->HasFlag(kCollisionKinematic);
}

Curve* KinematicOwnerCurve(const CGmObjShape* owner) {
    const auto* kinematic = dynamic_cast<const CGmObjShapeKinematic*>(owner);
    return kinematic && HasKinematicBody(owner) ? kinematic->curve : nullptr;
}

namespace {

template <class T> CGmObjEffect* Make() {
    return new T;
}

// Every effect kind a level can name, one row each.
struct EffectKind {
    const char* name;
    CGmObjEffect* (*create)();
};
constexpr EffectKind kEffectKinds[] = {
    {"particles", Make<CGmObjEffectParticles>},  // a spray while the activator stays
    {"door_open", Make<CGmObjEffectDoorOpen>},   // slides along the curve while the activator stays
    {"curve_spin", Make<CGmObjEffectCurveSpin>}, // travels the curve for ever
    {"rotor", Make<CGmObjEffectRotor>},          // turns about the owner's z axis
};

} // namespace

CGmObjEffect* CreateEffect(const std::string& name) {
    for (const EffectKind& kind : kEffectKinds)
        if (name == kind.name) return kind.create();
    return nullptr;
}
