// Rigid bodies of game objects (box, sphere, triangle mesh) and the hinge joint.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

#include <btBulletDynamicsCommon.h>

class CGMesh;

class CGmObjPhysBody : public CGmObj {
  public:
    ~CGmObjPhysBody() override;
    virtual void Reserved() {}
    // Frees the shape (unless shared), the motion state and the body (after removing it).
    virtual void Destroy();
    // Whether a world point lies in the body, with `margin` as tolerance; false without a shape.
    virtual bool Contains(const CVector4& point, float margin) const = 0;

    void SetMass(float mass);
    void ApplyForce(const CVector4& force, const CVector4& relPos);
    void ApplyCentralImpulse(const CVector4& impulse);
    void ApplyImpulse(const CVector4& impulse, const CVector4& relPos);
    void ApplyTorque(const CVector4& torque);
    void SetVelocity(const CVector4& direction, float speed);
    CVector4 GetVelocity() const;
    // Adds `change` to the velocity, whatever the mass.
    void AddVelocity(const CVector4& change);
    // Zero velocities unless static or kinematic.
    void Stop();
    int CollisionFlags() const;
    void SetCollisionFlags(int flags);
    bool HasFlag(int flag) const { return (CollisionFlags() & flag) != 0; }
    // Neither static nor kinematic.
    bool IsDynamic() const { return body && !(CollisionFlags() & 3); }

    CGmObj* owner = nullptr; // the shape; set before Create
    btRigidBody* body = nullptr;
    btCollisionShape* shape = nullptr;
    bool sharedShape = false;

  protected:
    // The rigid body from the owner's transform (or the identity without an owner), added to the
    // world with the game's damping, friction and restitution.
    void CreateRigidBody(float mass);
};

class CGmObjPhysBodyBox : public CGmObjPhysBody {
  public:
    void Create(const CGmObjPhysBody* shareFrom, float mass, const CVector4& halfExtents);
    bool Contains(const CVector4& point, float margin) const override;
};

class CGmObjPhysBodyShpere : public CGmObjPhysBody {
  public:
    void Create(float mass, float radius);
    bool Contains(const CVector4& point, float margin) const override;
};

class CGmObjPhysBodyMesh : public CGmObjPhysBody {
  public:
    ~CGmObjPhysBodyMesh() override;
    // Triangles read in place from the mesh, which must outlive the body.
    void Create(const CGMesh* mesh, float mass);
    void Destroy() override;
    bool Contains(const CVector4& point, float margin) const override;
    btTriangleIndexVertexArray* meshInterface = nullptr;
};

class CGmObjPhysJoint : public CGmObj {
  public:
    ~CGmObjPhysJoint() override;
    virtual void Create(CGmObjPhysBody* a, CGmObjPhysBody* b) = 0;
    virtual void Destroy();
    btTypedConstraint* constraint = nullptr;
};

class CGmObjPhysJointHinge : public CGmObjPhysJoint {
  public:
    void Create(CGmObjPhysBody* a, CGmObjPhysBody* b) override;
};
