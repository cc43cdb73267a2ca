/*
 * Connects a Bullet dynamics world to the game's shapes. Init builds the collision configuration,
 * dispatcher, broadphase, solver and world, and installs process-wide contact callbacks. Those
 * callbacks turn each contact point into a normal and an impulse and report it to both owning
 * shapes through OnContact, and through OnTrigger for trigger shapes. The motion state copies
 * simulated transforms into a shape's matrix, and for kinematic bodies it reads them back from
 * that matrix. Step and RayTest do nothing until Init has run, and Shutdown empties the world
 * before deleting the parts in reverse order of creation.
 */
#include "game/PhysMan.h"

#include "game/PhysBody.h"
#include "game/Shape.h"

#include <GL/gl.h>

btVector3 ToBt(const CVector4& v) {
    return btVector3(v.x, v.y, v.z);
}

CVector4 FromBt(const btVector3& v) {
    return CVector4(v.x(), v.y(), v.z());
}

// The matrix is column-major: basis column c sits at m[c*4] to m[c*4+2] and the translation at
// m[12] to m[14]. For example, a first column of (2,0,0) becomes (1,0,0), so a scaled object gives
// Bullet an unscaled rotation.
btTransform TransformFromMatrix(const Matrix4& m) {
    btVector3 cols[3];
    for (int c = 0; c < 3; ++c) {
        cols[c] = btVector3(m[c * 4 + 0], m[c * 4 + 1], m[c * 4 + 2]);
        const btScalar len = cols[c].length();
        // A zero-length column is left as zero rather than divided by zero.
        if (len > 0) cols[c] /= len;
    }
    // btMatrix3x3 takes its elements row by row, so each normalised column is spread down one
    // column of the basis.
    btMatrix3x3 basis(cols[0].x(), cols[1].x(), cols[2].x(), //
                      cols[0].y(), cols[1].y(), cols[2].y(), //
                      cols[0].z(), cols[1].z(), cols[2].z());
    return btTransform(basis, btVector3(m[12], m[13], m[14]));
}

// Writes basis element [r][c] to m[c*4+r], keeping the column-major layout that
// TransformFromMatrix reads. Any scale the matrix had is lost, and the bottom row becomes
// (0,0,0,1).
void MatrixFromTransform(const btTransform& t, Matrix4& m) {
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[c * 4 + r] = b[r][c];
        m[12 + r] = t.getOrigin()[r];
        m[r * 4 + 3] = 0;
    }
    m[15] = 1;
}

namespace {

// The shape that owns the collision object's body, or null.
CGmObjShape* OwnerOf(const btCollisionObject* object) {
    if (!object) return nullptr;
    // The user pointer is taken to be the game body; the dynamic_cast yields null when that body's
    // owner is not a shape.
    auto* body = static_cast<CGmObjPhysBody*>(object->getUserPointer());
    return body ? dynamic_cast<CGmObjShape*>(body->owner) : nullptr;
}

void Report(CGmObjShape* self, CGmObjShape* partner, const CVector4& normal, const CVector4& impulse,
            int phase) {
    if (!self) return;
    // OnTrigger needs a known partner, but OnContact below is still called afterwards, with a
    // partner that may be null.
    if (self->trigger && self->triggerType != CGmObjShape::kTriggerNone && partner)
        self->OnTrigger(partner, self->triggerType);
    self->OnContact(partner, normal, impulse, phase);
}

// One contact point between a and b, reported to both owners.
void Dispatch(const btManifoldPoint& cp, const btCollisionObject* a, const btCollisionObject* b, int phase) {
    // Both owners receive the same world normal on B; it is not flipped for A.
    const CVector4 normal = FromBt(cp.m_normalWorldOnB);
    const CVector4 impulse = normal * cp.getAppliedImpulse();
    CGmObjShape* ownerA = OwnerOf(a);
    CGmObjShape* ownerB = OwnerOf(b);
    // Each owner is reported with the other as its partner, and Report skips a null owner, so a
    // contact with an unowned object reaches only one side.
    Report(ownerA, ownerB, normal, impulse, phase);
    Report(ownerB, ownerA, normal, impulse, phase);
}

// Bullet calls this only for pairs where one object carries the custom-material flag (8), which
// the player's body sets. Phase 1 marks a new contact point.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                    const btCollisionObjectWrapper* b, int, int) {
    Dispatch(cp, a ? a->getCollisionObject() : nullptr, b ? b->getCollisionObject() : nullptr, 1);
    return false;
}

bool OnContactProcessed(btManifoldPoint& cp, void* a, void* b) {
    // Phase 2 is reported for every existing point that Bullet processes again on a later step, so
    // a resting contact is reported each step.
    Dispatch(cp, static_cast<const btCollisionObject*>(a), static_cast<const btCollisionObject*>(b), 2);
    return false;
}

bool OnContactDestroyed(void*) {
    return false;
}

void OnInternalTick(btDynamicsWorld*, btScalar) {}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Motion state

CGmObjPhysMan::CMotionState::CMotionState(const btTransform& start, CGmObj* owner_)
    : btDefaultMotionState(start), owner(owner_) {}

// For kinematic bodies, Bullet pulls the transform from the motion state, so the game moves them
// by editing the shape's matrix. All other bodies get the last transform stored by the default
// state.
void CGmObjPhysMan::CMotionState::getWorldTransform(btTransform& t) const {
    const auto* shape = dynamic_cast<const CGmObjShape*>(owner);
    if (shape && shape->body && shape->body->HasFlag(kCollisionKinematic)) {
        t = TransformFromMatrix(shape->transform);
        return;
    }
    btDefaultMotionState::getWorldTransform(t);
}

// Runs for bodies Bullet moves; the owner's matrix is overwritten, which drops any scale it had.
void CGmObjPhysMan::CMotionState::setWorldTransform(const btTransform& t) {
    btDefaultMotionState::setWorldTransform(t);
    if (auto* shape = dynamic_cast<CGmObjShape*>(owner)) MatrixFromTransform(t, shape->transform);
}

// ---------------------------------------------------------------------------------------------------
// Debug drawer

void CGmObjPhysMan::CGLDebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                                             const btVector3& colour) {
    // Init sets the mode to 0, so nothing is drawn until it is raised.
    if (debugMode <= 0) return;
    glBegin(GL_LINES);
    glColor4f(colour.x(), colour.y(), colour.z(), 1);
    glVertex3f(from.x(), from.y(), from.z());
    glVertex3f(to.x(), to.y(), to.z());
    glEnd();
}

void CGmObjPhysMan::CGLDebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                                             const btVector3& fromColour, const btVector3&) {
    // A two-colour line is drawn in its start colour only.
    drawLine(from, to, fromColour);
}

void CGmObjPhysMan::CGLDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                                                 const btVector3& colour, btScalar alpha) {
    if (debugMode <= 0) return;
    // The face normal follows the a, b, c winding.
    const btVector3 n = (b - a).cross(c - a).safeNormalize();
    glBegin(GL_TRIANGLES);
    glColor4f(colour.x(), colour.y(), colour.z(), alpha);
    glNormal3f(n.x(), n.y(), n.z());
    glVertex3f(a.x(), a.y(), a.z());
    glVertex3f(b.x(), b.y(), b.z());
    glVertex3f(c.x(), c.y(), c.z());
    glEnd();
}

void CGmObjPhysMan::CGLDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                                                 const btVector3&, const btVector3&, const btVector3&,
                                                 const btVector3& colour, btScalar alpha) {
    drawTriangle(a, b, c, colour, alpha);
}

void CGmObjPhysMan::CGLDebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal,
                                                     btScalar distance, int, const btVector3& colour) {
    // The line starts at the contact point and runs along the normal for the given distance.
    const btVector3 to = point + normal * distance;
    glBegin(GL_LINES);
    glColor4f(colour.x(), colour.y(), colour.z(), 1);
    glVertex3f(point.x(), point.y(), point.z());
    glVertex3f(to.x(), to.y(), to.z());
    glEnd();
}

void CGmObjPhysMan::CGLDebugDrawer::draw3dText(const btVector3& location, const char*) {
    glRasterPos3f(location.x(), location.y(), location.z());
}

// ---------------------------------------------------------------------------------------------------
// Manager

CGmObjPhysMan::CGmObjPhysMan() = default;

CGmObjPhysMan::~CGmObjPhysMan() {
    Shutdown();
    // Clears the global only if it still points here, so a newer manager is left registered.
    if (gPhysMan == this) gPhysMan = nullptr;
}

void CGmObjPhysMan::Init() {
    // A second Init is a no-op while the world exists.
    if (dynamicsWorld) return;
    btDefaultCollisionConstructionInfo info; // 4096 manifolds and algorithms, no external pools
    collisionConfig = new btDefaultCollisionConfiguration(info);
    dispatcher = new btCollisionDispatcher(collisionConfig);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfig);
    // Zero gravity: bodies move only under forces and impulses applied by the game.
    dynamicsWorld->setGravity(btVector3(0, 0, 0));
    dynamicsWorld->setInternalTickCallback(OnInternalTick, this);
    // These are Bullet globals, so they apply to every Bullet world in the process, not just this
    // one.
    gContactAddedCallback = OnContactAdded;
    gContactProcessedCallback = OnContactProcessed;
    gContactDestroyedCallback = OnContactDestroyed;
    debugDrawer.setDebugMode(0);
    dynamicsWorld->setDebugDrawer(&debugDrawer);
}

void CGmObjPhysMan::Shutdown() {
    if (dynamicsWorld) {
        // Bodies and joints should be gone by now; any left over are taken out of the world so that
        // destroying them later does not reach into the deleted one.
        for (int i = dynamicsWorld->getNumConstraints() - 1; i >= 0; --i)
            dynamicsWorld->removeConstraint(dynamicsWorld->getConstraint(i));
        // Both loops run from the end so that each removal leaves the indices still to be visited
        // valid.
        btCollisionObjectArray& objects = dynamicsWorld->getCollisionObjectArray();
        for (int i = objects.size() - 1; i >= 0; --i) dynamicsWorld->removeCollisionObject(objects[i]);
    }
    // The world goes first because it refers to the other parts; deleting null is harmless, so a
    // second Shutdown does nothing.
    delete dynamicsWorld;
    dynamicsWorld = nullptr;
    delete solver;
    solver = nullptr;
    delete broadphase;
    broadphase = nullptr;
    delete dispatcher;
    dispatcher = nullptr;
    delete collisionConfig;
    collisionConfig = nullptr;
}

void CGmObjPhysMan::Step() {
    // With maxSubSteps 1 and a fixed step equal to the time step, each call advances exactly one
    // 1/60 s step, whatever real time has passed.
    if (dynamicsWorld) dynamicsWorld->stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
}

bool CGmObjPhysMan::RayTest(const CVector4& from, const CVector4& to, CGmObjPhysBody** hitBody,
                            CVector4* hitPoint, CVector4* hitNormal) const {
    if (!dynamicsWorld) return false;
    CClosestRayResultCallback cb(ToBt(from), ToBt(to));
    // A fraction of 1 accepts hits along the whole segment; group 1 with mask -1 lets every filter
    // group be tested.
    cb.m_closestHitFraction = 1;
    cb.m_collisionFilterGroup = 1;
    cb.m_collisionFilterMask = -1;
    dynamicsWorld->rayTest(ToBt(from), ToBt(to), cb);
    if (!cb.hasHit()) return false;
    if (hitBody)
        *hitBody = cb.m_collisionObject ? static_cast<CGmObjPhysBody*>(cb.m_collisionObject->getUserPointer())
                                        : nullptr;
    if (hitPoint) *hitPoint = FromBt(cb.m_hitPointWorld);
    if (hitNormal) *hitNormal = Normalized(FromBt(cb.m_hitNormalWorld));
    return true;
}

bool CClosestRayResultCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Only objects that have a user pointer and the no-response flag are skipped; all others go
    // through Bullet's default group and mask test.
    if (object && object->getUserPointer() && (object->getCollisionFlags() & kCollisionNoResponse))
        return false;
    return btCollisionWorld::ClosestRayResultCallback::needsCollision(proxy);
}
