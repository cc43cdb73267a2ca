// The four effect kinds a level attaches to a shape by name (CreateEffect in Effect.cpp):
//
//   particles   a spray of glowing sprites around the owner while the activator stays in the trigger
//   door_open   slides the owner along its curve's first segment while the activator stays inside
//   curve_spin  carries the owner around its curve for ever; starts by itself
//   rotor       turns the owner about its own z axis; starts by itself
//
// Owner parameters read at Init (a missing one leaves the default):
//   effect_move_speed  curve parameter units per second (door_open, curve_spin), 0.5
//   effect_key_start   key bit the activating player must hold, none
//   effect_rotor_stp   rotor speed in radians per second (kinematic owners only)
#pragma once

#include "game/Effect.h"

class CGParticleSystemSphere;
class Curve;

// One logic tick in seconds: the amount every kind advances per Update.
inline constexpr float kEffectTick = 0.016666668f;

class CGmObjEffectParticles : public CGmObjEffect {
  public:
    ~CGmObjEffectParticles() override;
    void Init() override;
    void Release() override;
    void DrawBlended() override;
    void Update() override;
    bool Start() override;

    CGParticleSystemSphere* particles = nullptr; // owned
};

class CGmObjEffectDoorOpen : public CGmObjEffect {
  public:
    void Init() override;
    void Release() override { progress = 0; }
    void Update() override;

    Curve* curve = nullptr; // the owner's, not owned; null: the door never moves
    float progress = 0;
};

class CGmObjEffectCurveSpin : public CGmObjEffect {
  public:
    void Init() override;
    void Release() override { progress = 0; }
    void Update() override;

    Curve* curve = nullptr; // the owner's, not owned; null: nothing moves
    float progress = 0;
};

class CGmObjEffectRotor : public CGmObjEffect {
  public:
    void Init() override;
    void Update() override;

    float step = kEffectTick; // radians per tick
};

// The owner's curve when it is a kinematic shape whose body carries the kinematic flag; null
// otherwise (doors and curve spins then run without moving anything).
Curve* KinematicOwnerCurve(const CGmObjShape* owner);
// Whether the owner has a body with the kinematic collision flag.
bool HasKinematicBody(const CGmObjShape* owner);
