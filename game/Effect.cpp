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

// Every effect kind a level can name, one row each.
using Kind = CGmKind<CGmObjEffect>;
constexpr Kind kEffectKinds[] = {
    // A spray while the activator stays.
    {"particles", CGmMake<CGmObjEffect, CGmObjEffectParticles>},
    // Slides along the curve while the activator stays.
    {"door_open", CGmMake<CGmObjEffect, CGmObjEffectDoorOpen>},
    // Travels the curve for ever.
    {"curve_spin", CGmMake<CGmObjEffect, CGmObjEffectCurveSpin>},
    // Turns about the owner's z axis.
    {"rotor", CGmMake<CGmObjEffect, CGmObjEffectRotor>},
};

} // namespace

CGmObjEffect* CreateEffect(const std::string& name) {
    const Kind* kind = CGmFindKind(kEffectKinds, name);
    return kind ? kind->create() : nullptr;
}

bool IsEffectName(const std::string& name) {
    return CGmFindKind(kEffectKinds, name) != nullptr;
}
