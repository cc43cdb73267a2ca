#include "game/Effect.h"

#include "game/PhysBody.h"
#include "game/Player.h"
#include "game/Shape.h"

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
    if (const CGmShapeParam* speed = owner->FindParam("effect_move_speed")) moveSpeed = speed->value;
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

CGmObjEffect* CreateEffect(const std::string&) {
    // The four kinds ("particles", "door_open", "curve_spin", "rotor") are created here by name as
    // their classes join the game; until then no name makes an effect.
    return nullptr;
}
