/*
 * Gives a level object with a mesh a box body that moves with the object: sized from the mesh
 * bounds, zero mass, kinematic and never sleeping.
 */
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Shape.h"
#include "gfx/Mesh.h"

void CGmObjShapeKinematic::GlCreate() {
    CGmObjShape::GlCreate();
    RestoreMeshTexture(mesh);
}

void CGmObjShapeKinematic::CreatePhysics() {
    // Any earlier body goes first, so calling this again leaves one body.
    DestroyPhysics();
    if (collidable) {
        if (mesh) {
            Box bounds;
            GetBounds(bounds);
            auto* box = new CGmObjPhysBodyBox();
            box->owner = this;
            // 0.52 of the full size is the half-extent plus 4%: a mesh 10 wide gets a box 10.4
            // wide.
            box->Create(nullptr, 0, (bounds.max - bounds.min) * 0.52f);
            box->SetCollisionFlags(box->CollisionFlags() | kCollisionCustomMaterial);
            body = box;
        }
        if (body && body->body) {
            // Never sleeps, so the body follows the object's transform every step.
            body->SetMass(0);
            body->SetCollisionFlags(body->CollisionFlags() | kCollisionKinematic);
            body->body->activate(true);
            body->body->setActivationState(kActivationNeverSleep);
        }
    }
    ReadCollisionDamage();
    if (effect) effect->Init();
}

void CGmObjShapeKinematic::DrawModel() {
    if (mesh) mesh->Draw();
}

bool CGmObjShapeKinematic::GetBounds(Box& box) const {
    return MeshBounds(mesh, box);
}
