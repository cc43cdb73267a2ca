// CGm: the game-side base of every game object and of the stage.
//
// The first CGm constructed in the process runs the one-time initialisation (sine and cosine
// tables, the process-wide colours, the audio device) and owns the audio device and context;
// every later CGm holds null in both and its destruction does nothing.
#pragma once

#include "gfx/Math.h"

#include <AL/alc.h>

class CGm {
  public:
    CGm();
    ~CGm();
    CGm(const CGm&) = delete;
    CGm& operator=(const CGm&) = delete;

    ALCdevice* audioDevice = nullptr;
    ALCcontext* audioContext = nullptr;
};

// Process-wide colours, set by the one-time initialisation.
extern CVector4 gColorBackground; // the scene and loading-screen background
extern CVector4 gColorDamage;     // tint when the player takes damage
extern CVector4 gColorGain;       // tint when the player gains energy
extern CVector4 gColorPickup;     // tint of a pickup
