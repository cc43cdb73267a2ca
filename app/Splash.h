// CGmObjSplash and CGmObjSplash3D: the screens between levels. A 3D splash shows one mesh, shaking
// finely, optionally blinking with its sound, for a duration or until the player releases it.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

#include <cstdint>

class CGMesh;
struct SoundSource;

class CGmObjSplash : public CGmObj {
  public:
    // Slots 3..8.
    virtual void Init() {}
    virtual void Reset() {}
    virtual void UpdateDraw() {}
    // One tick; true when the splash has finished.
    virtual bool Tick() = 0;
    virtual void Show() {}
    virtual void Hide() {}
};

class CGmObjSplash3D : public CGmObjSplash {
  public:
    CGmObjSplash3D() { Reset(); }

    // Sound at the listener, once; a splash that waits for input keeps its duration negative; the
    // mesh is moved down by half its height so that it sits centred.
    void Init() override;
    void Reset() override;
    void UpdateDraw() override;
    bool Tick() override;
    void Show() override;
    void Hide() override;

    // Lets a splash that waits for input finish half a second after it was shown, with its sound.
    // False when the splash was not waiting.
    bool Release();

    float showTime = 0;
    float duration = 0; // seconds; negative: wait for input
    bool blinking = true;
    SoundSource* sound = nullptr;
    float zOffset = -3.0f;
    CGMesh* mesh = nullptr;
    Matrix4 transform = Matrix4::Identity();
    bool waiting = false;
    bool visible = true;
    uint32_t tickStamp = 0;
    float verticalOffset = 0;
};
