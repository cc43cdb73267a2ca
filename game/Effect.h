// CGmObjEffect: a small behaviour carried by one shape (particles, doors, curve spins, rotors).
// The owner initialises it at its physics creation and forwards its update and drawing; a
// "start_linked_effects" trigger starts it. The kinds are created by name (CreateEffect).
#pragma once

#include "game/GmObj.h"

#include <memory>
#include <string>

class CGmObjShape;

class CGmObjEffect : public CGmObj {
  public:
    virtual void Init() = 0;
    virtual void Release() {}
    virtual void Draw() {}
    virtual void DrawBlended() {}
    virtual void Update() {}
    // Refuses while running, and when a key is needed that the activating player does not hold.
    virtual bool Start();
    virtual bool Stop();

    // Reads "effect_move_speed" and "effect_key_start" from the owner's parameters.
    void ReadCommonParams();
    // Whether the activator is still inside the trigger body (grown by 1.5 x the activator body's
    // bounding radius); true when there is nothing to test against.
    bool ActivatorPresent() const;

    CGmObjShape* owner = nullptr;
    CGmObjShape* triggerObject = nullptr;
    CGmObjShape* activator = nullptr;
    int running = 0;
    float moveSpeed = 0.5f;
    int keyIndex = -1;
};

// A new effect of the named kind ("particles", "door_open", "curve_spin", "rotor"); null for a name
// that names no built kind.
CGmObjEffect* CreateEffect(const std::string& name);
// Whether CreateEffect knows the name (without making an effect).
bool IsEffectName(const std::string& name);
