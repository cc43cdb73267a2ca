#include "game/EffectKinds.h"

#include "game/Shape.h"
#include "res/XmlCurves.h"

namespace {
// The door stops just short of its first segment's end.
constexpr float kDoorEnd = 0.999f;
} // namespace

void CGmObjEffectDoorOpen::Init() {
    Release();
    curve = KinematicOwnerCurve(owner);
    ReadCommonParams();
    // A door waits for its trigger.
}

void CGmObjEffectDoorOpen::Update() {
    if (!running || !triggerObject || !triggerObject->body) return;
    if (!ActivatorPresent()) {
        // Halts where it is; the next start goes on from here, so the door never closes again.
        Stop();
        return;
    }
    if (!curve || !owner) return;
    if (progress <= kDoorEnd) {
        progress += moveSpeed * kEffectTick;
        if (progress > kDoorEnd) progress = kDoorEnd;
    }
    // Only the translation follows the curve; the door keeps its rotation.
    const CVector4 at = curve->Evaluate(progress);
    owner->transform[12] = at.x;
    owner->transform[13] = at.y;
    owner->transform[14] = at.z;
}
