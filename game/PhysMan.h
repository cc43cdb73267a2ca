// CGmObjPhysMan: the Bullet simulation shared by all levels, its contact dispatch to game objects,
// the motion state that ties a body to its object's transform, the ray test and the debug drawer.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

#include <btBulletDynamicsCommon.h>

class CGmObjPhysBody;

// Bullet collision flags and activation states the game relies on.
enum : int {
    kCollisionStatic = 1,
    kCollisionKinematic = 2,
    kCollisionNoResponse = 4,
    kCollisionCustomMaterial = 8,
    kActivationNeverSleep = 4,
};

btVector3 ToBt(const CVector4& v);
CVector4 FromBt(const btVector3& v);
// The object's matrix as a rigid transform: basis columns normalised (scale removed), translation.
btTransform TransformFromMatrix(const Matrix4& m);
// Overwrites m from the transform: basis into the 3x3 part, origin into the translation.
void MatrixFromTransform(const btTransform& t, Matrix4& m);

class CGmObjPhysMan : public CGmObj {
  public:
    // Mirrors a body's transform to its owner's matrix; kinematic bodies read the owner's matrix.
    class CMotionState : public btDefaultMotionState {
      public:
        CMotionState(const btTransform& start, CGmObj* owner);
        void getWorldTransform(btTransform& t) const override;
        void setWorldTransform(const btTransform& t) override;
        CGmObj* owner;
    };

    // Draws physics debug geometry with OpenGL while its mode is above 0.
    class CGLDebugDrawer : public btIDebugDraw {
      public:
        void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
        void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColour,
                      const btVector3& toColour) override;
        void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                          const btVector3& colour, btScalar alpha) override;
        void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                          const btVector3&, const btVector3&, const btVector3&,
                          const btVector3& colour, btScalar alpha) override;
        void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance,
                              int lifeTime, const btVector3& colour) override;
        void reportErrorWarning(const char*) override {}
        void draw3dText(const btVector3& location, const char* text) override;
        void setDebugMode(int mode) override { debugMode = mode; }
        int getDebugMode() const override { return debugMode; }
        int debugMode = 0;
    };

    CGmObjPhysMan();
    ~CGmObjPhysMan() override;

    // Builds the simulation: no gravity, contact callbacks installed, debug drawer attached.
    void Init();
    // Deletes the world, solver, broadphase, dispatcher and configuration, in that order.
    void Shutdown();
    // Closest responsive hit on the segment; outputs may be null and are written only on a hit.
    bool RayTest(const CVector4& from, const CVector4& to, CGmObjPhysBody** hitBody,
                 CVector4* hitPoint, CVector4* hitNormal) const;
    // One step of 1/60 s with at most one sub-step (does nothing before Init).
    void Step();

    btDbvtBroadphase* broadphase = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDefaultCollisionConfiguration* collisionConfig = nullptr;
    btDiscreteDynamicsWorld* dynamicsWorld = nullptr;
    CGLDebugDrawer debugDrawer;
};

// The closest-hit callback of the ray test; skips bodies without contact response.
class CClosestRayResultCallback : public btCollisionWorld::ClosestRayResultCallback {
  public:
    using btCollisionWorld::ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override;
};
