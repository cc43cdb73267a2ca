/*
 * Gives a dynamic shape a box body sized from its mesh and draws that mesh; CreatePhysics first
 * tears down any old body, so calling it again is allowed.
 */
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Shape.h"
#include "gfx/Mesh.h"

void CGmObjShapeDynamic::CreatePhysics() {
    DestroyPhysics();
    if (collidable) {
        Box bounds;
        GetBounds(bounds);
        auto* box = new CGmObjPhysBodyBox();
        box->owner = this;
        // 4 % larger than the exact half size, centred on the object's origin.
        box->Create(nullptr, 1, (bounds.max - bounds.min) * 0.52f);
        box->SetCollisionFlags(box->CollisionFlags() | kCollisionCustomMaterial);
        body = box;
        if (massGiven) body->SetMass(mass);
    }
    ReadCollisionDamage();
    if (effect) effect->Init();
}

void CGmObjShapeDynamic::DrawModel() {
    if (mesh) mesh->Draw();
}

bool CGmObjShapeDynamic::GetBounds(Box& box) const {
    return MeshBounds(mesh, box);
}
