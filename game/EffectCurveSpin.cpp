#include "game/EffectKinds.h"

#include "game/Shape.h"
#include "res/XmlCurves.h"

#include <cmath>

void CGmObjEffectCurveSpin::Init() {
    Release();
    curve = KinematicOwnerCurve(owner);
    ReadCommonParams();
    // Starts by itself, unless a key is needed: there is no activator yet, so that start fails.
    Start();
}

void CGmObjEffectCurveSpin::Update() {
    if (!running || !curve || !owner) return;
    progress += moveSpeed * kEffectTick;
    // The curve parameter wraps around the whole curve, so taking whole laps off leaves the point
    // where it is while keeping the parameter small enough for the per-tick step to stay exact.
    const float laps = static_cast<float>(curve->segments.size());
    if (laps > 0 && (progress >= laps || progress < 0)) {
        progress = std::fmod(progress, laps);
        if (progress < 0) progress += laps;
        if (progress >= laps) progress = 0;
    }
    const CVector4 at = curve->Evaluate(progress);
    owner->transform[12] = at.x;
    owner->transform[13] = at.y;
    owner->transform[14] = at.z;
}
