/*
 * Builds the look and body of fixed level geometry: GlCreate compiles the mesh, plain or outlined,
 * into a display list that DrawModel replays, and CreatePhysics makes a triangle-mesh body,
 * marking trigger volumes as non-responsive and taking the surface normal from the first face.
 * GetBounds boxes the mesh's vertices after the object's transform.
 */
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Shape.h"
#include "gfx/Mesh.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// The mesh's box after the transform: rotated and scaled, then moved.
Box TransformedBounds(const CGMesh& mesh, const Matrix4& m) {
    Box box;
    // An empty mesh gives a default Box.
    if (mesh.vertices.empty()) return box;
    const bool identity = IsIdentity(m);
    bool first = true;
    for (const CGVertex& v : mesh.vertices) {
        const CVector4 p = identity ? v.position : Transform(m, CVector4(v.position.x, v.position.y, v.position.z, 1));
        // The first vertex seeds the box, so no starting extreme is needed.
        if (first) {
            box.min = box.max = CVector4(p.x, p.y, p.z);
            first = false;
            continue;
        }
        box.min = CVector4(std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z));
        box.max = CVector4(std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z));
    }
    return box;
}

} // namespace

CGmObjShapeStatic::~CGmObjShapeStatic() {
    if (displayList) glDeleteLists(displayList, 1);
}

void CGmObjShapeStatic::GlCreate() {
    CGmObjShape::GlCreate();
    if (!mesh) return;
    RestoreMeshTexture(mesh);
    // A list that still exists is reused, so repeated calls compile once.
    if (displayList && glIsList(displayList)) return;
    displayList = glGenLists(1);
    // A failed glGenLists returns 0, and DrawModel then draws nothing.
    if (!displayList) return;
    glNewList(displayList, GL_COMPILE);
    if (outline)
        mesh->DrawOutlined(1.5f, 0.1f, 0.1f, 0.1f);
    else
        mesh->Draw();
    glEndList();
}

void CGmObjShapeStatic::GlRelease() {
    if (displayList) glDeleteLists(displayList, 1);
    // Zeroed so the destructor does not delete the list again and the next GlCreate compiles anew.
    displayList = 0;
}

void CGmObjShapeStatic::DrawModel() {
    if (displayList) glCallList(displayList);
}

void CGmObjShapeStatic::CreatePhysics() {
    DestroyPhysics();
    if (mesh && collidable) {
        auto* mb = new CGmObjPhysBodyMesh();
        mb->owner = this;
        mb->Create(mesh, 0);
        if (!mesh->faces.empty()) {
            const CVector4 n = mesh->faces.front()->normal;
            // A w of 0 keeps the translation out of the normal; only the first face's normal is
            // used.
            surfaceNormal = Transform(transform, CVector4(n.x, n.y, n.z, 0));
            surfaceNormal.w = 1;
            surfaceNormal.Normalize();
        }
        // Trigger volumes report contacts but do not push.
        if (triggerType != kTriggerNone) mb->SetCollisionFlags(mb->CollisionFlags() | kCollisionNoResponse);
        body = mb;
    }
    ReadCollisionDamage();
    if (effect) effect->Init();
}

bool CGmObjShapeStatic::GetBounds(Box& box) const {
    if (!mesh) return false;
    box = TransformedBounds(*mesh, transform);
    return true;
}
