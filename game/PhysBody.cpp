/*
 * Builds and runs Bullet rigid bodies and a hinge joint for game objects. Each Create first calls
 * Destroy, then makes a collision shape (a box that may borrow another box's shape, a sphere, or a
 * triangle mesh read in place, falling back to an empty shape), and CreateRigidBody places the
 * body at the owner's transform and adds it to the world of gPhysMan when there is one. Destroy
 * takes the body out of the world before freeing its motion state, the body and any shape it owns.
 * The force and velocity calls do nothing while there is no body. `owner` has to be set before
 * Create, or the body starts at the identity.
 */
#include "game/PhysBody.h"

#include "game/PhysMan.h"
#include "game/Shape.h"
#include "gfx/Mesh.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <climits>

namespace {

// Null while there is no physics manager; every caller checks for this, so bodies and joints can
// still be built, just not added to any world.
btDiscreteDynamicsWorld* World() {
    return gPhysMan ? gPhysMan->dynamicsWorld : nullptr;
}

// Whether the body is currently part of the running world.
bool InWorld(const btRigidBody* body) {
    // Bullet gives a body a broadphase handle while it is in a world and clears it on removal, so
    // this tells whether removeRigidBody is needed.
    return body && body->getBroadphaseHandle() && World();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Common body operations

CGmObjPhysBody::~CGmObjPhysBody() {
    CGmObjPhysBody::Destroy();
}

// The body leaves the world before it is deleted, so the world keeps no pointer to freed memory.
// The motion state is the one CreateRigidBody allocated.
void CGmObjPhysBody::Destroy() {
    if (body) {
        if (InWorld(body)) World()->removeRigidBody(body);
        delete body->getMotionState();
        delete body;
        body = nullptr;
    }
    // A shared shape belongs to the box it was taken from and is freed only by that body.
    if (!sharedShape) delete shape;
    shape = nullptr;
    sharedShape = false;
}

void CGmObjPhysBody::CreateRigidBody(float mass) {
    const auto* ownerShape = dynamic_cast<const CGmObjShape*>(owner);
    btTransform start;
    start.setIdentity();
    if (ownerShape) start = TransformFromMatrix(ownerShape->transform);

    btVector3 inertia(0, 0, 0);
    // Mass 0 keeps inertia at (0,0,0), and Bullet then treats the body as static.
    if (mass != 0 && shape) shape->calculateLocalInertia(mass, inertia);
    auto* motionState = new CGmObjPhysMan::CMotionState(start, owner);

    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
    info.m_linearDamping = 0.2f;
    info.m_angularDamping = 0;
    info.m_friction = 0.5f;
    info.m_restitution = 0;
    body = new btRigidBody(info); // the class brings its own 16-byte aligned allocation
    // Lets code that holds only the btRigidBody get back to this object.
    body->setUserPointer(this);
    if (World()) World()->addRigidBody(body);
}

void CGmObjPhysBody::SetMass(float mass) {
    if (!body) return;
    const bool wasStatic = body->isStaticObject();
    // Wakes a sleeping body so the new mass takes effect on the next step.
    body->activate(true);
    btVector3 inertia(0, 0, 0);
    if (mass != 0 && shape) shape->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    // The world sorts bodies into static and moving ones (and their collision groups) when they are
    // added, so a body that changes sides is added again.
    if (wasStatic != body->isStaticObject() && InWorld(body)) {
        World()->removeRigidBody(body);
        World()->addRigidBody(body);
        body->activate(true);
    }
}

void CGmObjPhysBody::ApplyForce(const CVector4& force, const CVector4& relPos) {
    if (body) body->applyForce(ToBt(force), ToBt(relPos));
}

void CGmObjPhysBody::ApplyCentralImpulse(const CVector4& impulse) {
    if (body) body->applyCentralImpulse(ToBt(impulse));
}

void CGmObjPhysBody::ApplyImpulse(const CVector4& impulse, const CVector4& relPos) {
    if (body) body->applyImpulse(ToBt(impulse), ToBt(relPos));
}

void CGmObjPhysBody::ApplyTorque(const CVector4& torque) {
    if (body) body->applyTorque(ToBt(torque));
}

void CGmObjPhysBody::SetVelocity(const CVector4& direction, float speed) {
    // Only the direction of `direction` counts; `speed` sets the length.
    if (body) body->setLinearVelocity(ToBt(Normalized(direction) * speed));
}

CVector4 CGmObjPhysBody::GetVelocity() const {
    return body ? FromBt(body->getLinearVelocity()) : CVector4();
}

void CGmObjPhysBody::AddVelocity(const CVector4& change) {
    if (body) body->setLinearVelocity(body->getLinearVelocity() + ToBt(change));
}

void CGmObjPhysBody::Stop() {
    // Velocities of static or kinematic bodies are left alone.
    if (!body || body->isStaticOrKinematicObject()) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

int CGmObjPhysBody::CollisionFlags() const {
    return body ? body->getCollisionFlags() : 0;
}

void CGmObjPhysBody::SetCollisionFlags(int flags) {
    if (body) body->setCollisionFlags(flags);
}

// ---------------------------------------------------------------------------------------------------
// Box

void CGmObjPhysBodyBox::Create(const CGmObjPhysBody* shareFrom, float mass, const CVector4& halfExtents) {
    Destroy();
    const auto* other = dynamic_cast<const CGmObjPhysBodyBox*>(shareFrom);
    // The shape is borrowed only from a box body that has one; `halfExtents` is then ignored.
    if (other && other->shape) {
        shape = other->shape;
        sharedShape = true;
    } else {
        shape = new btBoxShape(ToBt(halfExtents));
        sharedShape = false;
    }
    CreateRigidBody(mass);
    // Read back from the shape, so a borrowed shape gives the source box's size.
    const btVector3 half = static_cast<btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // Continuous collision starts once the body moves more than 0.01 in a step. The swept sphere
    // is 0.8 of the smallest half extent: half extents (1, 0.5, 2) give 0.4.
    body->setCcdMotionThreshold(0.01f);
    body->setCcdSweptSphereRadius(0.8f * std::min({half.x(), half.y(), half.z()}));
}

bool CGmObjPhysBodyBox::Contains(const CVector4& point, float margin) const {
    if (!shape || !body) return false;
    // Moves the point into the box's own frame, where isInside compares it with the half extents
    // plus `margin`.
    const btVector3 local = body->getWorldTransform().invXform(ToBt(point));
    return static_cast<const btBoxShape*>(shape)->isInside(local, margin);
}

// ---------------------------------------------------------------------------------------------------
// Sphere

void CGmObjPhysBodyShpere::Create(float mass, float radius) {
    Destroy();
    shape = new btSphereShape(radius);
    CreateRigidBody(mass);
    body->setCcdMotionThreshold(0.01f);
    body->setCcdSweptSphereRadius(0.8f * radius);
}

bool CGmObjPhysBodyShpere::Contains(const CVector4& point, float margin) const {
    if (!shape || !body) return false;
    const btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
    // Example: radius 1 and margin 0.1 accept a point 1.05 from the centre.
    return (ToBt(point) - body->getWorldTransform().getOrigin()).length() <= radius + margin;
}

// ---------------------------------------------------------------------------------------------------
// Triangle mesh

namespace {

// Whole triangles of a triangle list whose indices all name existing vertices; 0 for anything else,
// so the library never reads outside the mesh's arrays.
int TriangleCount(const CGMesh& mesh) {
    if (mesh.primitive != 4 || mesh.vertices.empty()) return 0;
    // Bullet counts vertices and triangles in int.
    if (mesh.vertices.size() > INT_MAX || mesh.indices.size() / 3 > INT_MAX) return 0;
    // Indices left over after the last whole triangle are dropped: 10 indices give 9 used, 3
    // triangles.
    const size_t used = mesh.indices.size() / 3 * 3;
    for (size_t i = 0; i < used; ++i)
        if (mesh.indices[i] >= mesh.vertices.size()) return 0;
    return static_cast<int>(used / 3);
}

} // namespace

CGmObjPhysBodyMesh::~CGmObjPhysBodyMesh() {
    CGmObjPhysBodyMesh::Destroy();
}

void CGmObjPhysBodyMesh::Destroy() {
    CGmObjPhysBody::Destroy();
    delete meshInterface;
    meshInterface = nullptr;
}

void CGmObjPhysBodyMesh::Create(const CGMesh* mesh, float mass) {
    Destroy();
    const int triangles = mesh ? TriangleCount(*mesh) : 0;
    if (triangles > 0) {
        // Every index is already checked to be below the vertex count, which fits in int, so
        // reading the indices as int keeps their values. Each triangle takes 12 bytes.
        auto* indexBase = reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data()));
        // Positions are read straight out of the interleaved vertices, using the CGVertex size as
        // stride.
        auto* vertexBase = const_cast<btScalar*>(&mesh->vertices[0].position.x);
        meshInterface = new btTriangleIndexVertexArray(triangles, indexBase, 3 * sizeof(uint32_t),
                                                       static_cast<int>(mesh->vertices.size()), vertexBase,
                                                       sizeof(CGVertex));
        shape = new btBvhTriangleMeshShape(meshInterface, true, true);
        // The body's rotation has the scale taken out of it; the shape carries it instead.
        if (const auto* ownerShape = dynamic_cast<const CGmObjShape*>(owner)) {
            const Matrix4& m = ownerShape->transform;
            // The lengths of the first three columns of the transform are the per-axis scale: a
            // uniform scale of 2 gives (2, 2, 2).
            const btVector3 scale(btVector3(m[0], m[1], m[2]).length(), btVector3(m[4], m[5], m[6]).length(),
                                  btVector3(m[8], m[9], m[10]).length());
            // A unit scale or a non-positive length leaves the shape unscaled.
            if (scale != btVector3(1, 1, 1) && scale.x() > 0 && scale.y() > 0 && scale.z() > 0)
                shape->setLocalScaling(scale);
        }
    } else {
        // No triangles: a body that collides with nothing.
        shape = new btEmptyShape();
    }
    CreateRigidBody(mass);
}

bool CGmObjPhysBodyMesh::Contains(const CVector4& point, float margin) const {
    if (!shape || !body) return false;
    btVector3 lo, hi;
    // Tests only the world-space bounding box, so a point inside that box but outside every
    // triangle still counts.
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    const btVector3 p = ToBt(point);
    for (int a = 0; a < 3; ++a)
        if (p[a] < lo[a] - margin || p[a] > hi[a] + margin) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Joints

CGmObjPhysJoint::~CGmObjPhysJoint() {
    CGmObjPhysJoint::Destroy();
}

void CGmObjPhysJoint::Destroy() {
    if (!constraint) return;
    // The constraint is searched for first, because it was never added when there was no world at
    // Create.
    if (btDiscreteDynamicsWorld* world = World()) {
        for (int i = 0; i < world->getNumConstraints(); ++i)
            if (world->getConstraint(i) == constraint) {
                world->removeConstraint(constraint);
                break;
            }
    }
    delete constraint;
    constraint = nullptr;
}

void CGmObjPhysJointHinge::Create(CGmObjPhysBody* a, CGmObjPhysBody* b) {
    Destroy();
    if (!a || !a->body) return;
    btTransform ta;
    // At creation this is the start transform CreateRigidBody gave the body.
    a->body->getMotionState()->getWorldTransform(ta);
    const btVector3 pivotA(0, 0, 0);
    const btVector3 axis(0, 1, 0);
    if (b && b->body) {
        btTransform tb;
        b->body->getMotionState()->getWorldTransform(tb);
        // A's origin in B's local frame, so both pivots are the same world point at creation, and
        // both bodies turn about their local y axis.
        const btVector3 pivotB = tb.inverse() * ta.getOrigin();
        constraint = new btHingeConstraint(*a->body, *b->body, pivotA, pivotB, axis, axis);
    } else {
        // Without a second body A turns about its own origin, held where it is in the world.
        constraint = new btHingeConstraint(*a->body, pivotA, axis);
    }
    // False keeps collisions between the two linked bodies switched on.
    if (World()) World()->addConstraint(constraint, false);
}
