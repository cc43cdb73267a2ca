// Shots: a laser that flies a fixed distance per tick, an instant beam, and a homing rocket with a
// smoke trail. Each finds what it hits with the physics ray test and tells the struck object.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"
#include "gfx/Sprite.h"

#include <string>

class CGMesh;
class CGmObjPhysBody;
class CGmObjShape;
class CGmObjWeapon;
struct SoundSource;

class CGmObjShot : public CGmObj {
  public:
    enum State { kFlying = 0, kHit = 1, kIdle = 2 };

    virtual void Init() = 0;                   // 3
    virtual void Release() { mesh = nullptr; } // 4
    virtual void Draw() = 0;                   // 5
    virtual void Update();                     // 6: the common part, after the kind's own
    virtual void DrawDebug() {}                // 7
    virtual void Fire(const CVector4& from, const CVector4& towards, float speed,
                      CGmObjShape* target) = 0; // 8

    void SetState(int newState);
    void StopSounds();
    // Tells the struck object (and the shooter, when an enemy was hit).
    void HitBody(CGmObjPhysBody* hitBody);
    // The shot mesh of that name: from the level's meshes, or loaded once and added to them.
    static CGMesh* FindShotMesh(const std::string& meshName);

    int slot = 0;
    CGmObjWeapon* weapon = nullptr;
    SoundSource* soundTrigger = nullptr;
    SoundSource* soundFly = nullptr;
    SoundSource* soundHit = nullptr;
    CVector4 position;
    CVector4 direction;
    CVector4 hitPoint;
    CVector4 hitNormal;
    int state = kIdle;
    float fade = 1;
    float fadeStep = 1.0f / 60.0f;
    CGMesh* mesh = nullptr;

  protected:
    // Draws the mesh under the matrix with colour (1, 1, 1, alpha).
    void DrawMesh(const Matrix4& m, float alpha) const;
};

class CGmObjShotLazer : public CGmObjShot {
  public:
    CGmObjShotLazer() : meshName("shot_lazer_00a") {}
    void Init() override;
    void Draw() override;
    void Update() override;
    void DrawDebug() override;
    void Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape* target) override;

    float step = 0;
    CVector4 nextPosition;
    Matrix4 shotMatrix = Matrix4::Identity();

  protected:
    // position = nextPosition, nextPosition one step further, the matrix follows.
    void Advance();
    std::string meshName;
};

class CGmObjShotBeam : public CGmObjShot {
  public:
    void Init() override;
    void Draw() override;
    void DrawDebug() override;
    void Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape* target) override;

    Matrix4 beamMatrix = Matrix4::Identity();
};

class CGmObjShotRocket : public CGmObjShotLazer {
  public:
    static constexpr int kTrailLength = 10;
    CGmObjShotRocket() { meshName = "shot_rocket_00a"; }
    void Init() override;
    void Release() override;
    void Draw() override;
    void Update() override;
    void Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape* target) override;

    CGmObjShape* target = nullptr;
    CGSprite trail[kTrailLength];
    bool trailShown[kTrailLength] = {};
    float length = 0;
    int trailNext = 0;
    int trailCountdown = 0;
};
