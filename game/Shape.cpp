/*
 * Gives every level object its shared behaviour: teardown of what it owns, drawing in two passes,
 * trigger handling and named parameters, plus helpers that read and measure an enemy's or item's
 * look. Draw handles the models that are not post-blended and DrawBlended those that are, so each
 * model is drawn in one pass while the effect takes part in both. SetDrawView fills two file-level
 * pointers that ModelOutOfView reads on every draw; they are only borrowed, so what they point at
 * must stay alive until they are set again.
 */
#include "game/Shape.h"

#include "game/Anim3.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Rooms.h"
#include "gfx/Mesh.h"
#include "gfx/Texture.h"
#include "res/ResourceSet.h"
#include "res/XmlRead.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

// Children are deleted before the body, since the hinges an enemy keeps as children are made from
// its body. Children and parameters are deleted one by one before their lists are cleared; links
// get no delete.
CGmObjShape::~CGmObjShape() {
    CGmObjShape::DeleteChildren();
    delete body;
    body = nullptr;
    links.Clear();
    delete effect;
    effect = nullptr;
    params.ForEach([](CGmShapeParam* p) { delete p; });
    params.Clear();
}

void CGmObjShape::GlCreate() {
    if (effect) effect->GlCreate();
}

// Same order as the destructor; the surface normal returns to its default.
void CGmObjShape::DestroyPhysics() {
    DeleteChildren();
    delete body;
    body = nullptr;
    surfaceNormal = CVector4(0, 0, 0, 1);
}

void CGmObjShape::DeleteChildren() {
    children.ForEach([](CGmObj* child) { delete child; });
    children.Clear();
}

namespace {

// See CGmObjShape::SetDrawView.
const Matrix4* drawView = nullptr;
const CGmRooms* drawRooms = nullptr;

} // namespace

// Rooms are kept only together with a view, so a null clip turns off both the frustum test and the
// room test.
void CGmObjShape::SetDrawView(const Matrix4* clip, const CGmRooms* rooms) {
    drawView = clip;
    drawRooms = clip ? rooms : nullptr;
}

// True leaves the model out. No view, or a box that is not known, gives false, so the model is
// drawn. The frustum test folds the transform into the view to test the object-space box, while
// the rooms need the box placed in world space.
bool CGmObjShape::ModelOutOfView() const {
    Box box;
    if (!drawView || !ModelBounds(box)) return false;
    return OutsideView(*drawView * transform, box) || (drawRooms && !drawRooms->Seen(TransformedBox(transform, box)));
}

void CGmObjShape::Draw() {
    if (visible && !postBlend && !ModelOutOfView()) {
        glPushMatrix();
        glMultMatrixf(transform.data());
        DrawModel();
        glPopMatrix();
    }
    if (effect) effect->Draw();
}

void CGmObjShape::DrawBlended() {
    if (visible && postBlend && !ModelOutOfView()) {
        glPushMatrix();
        glMultMatrixf(transform.data());
        DrawModel();
        glPopMatrix();
    }
    if (effect) effect->DrawBlended();
}

void CGmObjShape::DrawDebug() {
    glPushMatrix();
    glMultMatrixf(transform.data());
    DrawDebugModel();
    glPopMatrix();
}

void CGmObjShape::Update() {
    if (effect) effect->Update();
}

// Each link to a shape gives a line from this origin (yellow) to the other's position (magenta); a
// transform that cannot be inverted draws nothing.
void CGmObjShape::DrawDebugModel() {
    // Drawn inside this shape's transform, so the linked positions are taken into object space.
    Matrix4 toLocal = transform;
    if (!Invert(toLocal)) return;
    glBegin(GL_LINES);
    links.ForEach([&](CGmObj* link) {
        const auto* other = dynamic_cast<const CGmObjShape*>(link);
        if (!other) return;
        const CVector4 there = Transform(toLocal, other->Position());
        glColor3f(1, 1, 0);
        glVertex3f(0, 0, 0);
        glColor3f(1, 0, 1);
        glVertex3f(there.x, there.y, there.z);
    });
    glEnd();
}

// Level end fires only for the player while a level exists: it posts event 1, stops this body
// pushing back, drops its custom material flag and clears `trigger`. Start-effects hands this
// shape and the partner to each linked effect before starting it. A jump pad copies this surface
// normal to the player before input 13.
void CGmObjShape::OnTrigger(CGmObjShape* partner, int type) {
    const CGmObjShape* player = gPlayer;
    switch (type) {
    case kTriggerLevelEnd:
        if (!gWorld || !gWorld->level || !partner || partner != player) return;
        PostWorldEvent(1);
        if (body) body->SetCollisionFlags((body->CollisionFlags() | kCollisionNoResponse) & ~kCollisionCustomMaterial);
        trigger = false;
        return;
    case kTriggerStartEffects:
        links.ForEach([&](CGmObj* link) {
            auto* other = dynamic_cast<CGmObjShape*>(link);
            if (!other || !other->effect) return;
            other->effect->triggerObject = this;
            other->effect->activator = partner;
            other->effect->Start();
        });
        return;
    case kTriggerJumpPad:
        if (!partner || partner != player) return;
        gPlayer->surfaceNormal = surfaceNormal;
        gPlayer->OnInput(13, true, 1);
        return;
    default:
        return;
    }
}

void CGmObjShape::AddParam(const std::string& paramName, float value) {
    params.Append(new CGmShapeParam{paramName, value});
}

// The walk starts at the head, so with duplicate names the first in list order wins.
const CGmShapeParam* CGmObjShape::FindParam(const std::string& paramName) const {
    for (const auto* n = params.head.next; n != &params.tail; n = n->next)
        if (n->data->name == paramName) return n->data;
    return nullptr;
}

// Clamped before the cast, which would overflow: 3.9 gives 3, -2.7 gives -2, 3e9 gives INT_MAX;
// NaN or infinity gives false.
bool CGmObjShape::FindKeyParam(int& key) const {
    const CGmShapeParam* p = FindParam("effect_key_start");
    if (!p || !std::isfinite(p->value)) return false;
    const float t = std::trunc(p->value);
    key = t >= 2147483648.0f ? INT_MAX : t <= -2147483648.0f ? INT_MIN : static_cast<int>(t);
    return true;
}

void CGmObjShape::ReadCollisionDamage() {
    if (const CGmShapeParam* p = FindParam("collision_damage")) collisionDamage = p->value;
}

// A zero id, or one the current context does not know as a texture, leaves `resident` false and so
// uploads.
void RestoreMeshTexture(const CGMesh* mesh) {
    if (!mesh || !mesh->texture) return;
    const GLuint id = mesh->texture->id;
    GLboolean resident = GL_FALSE;
    if (id != 0 && glIsTexture(id)) glAreTexturesResident(1, &id, &resident);
    if (!resident) const_cast<Texture*>(mesh->texture)->Upload();
}

// True for every animation or mesh element, even when nothing loads. Animation elements count only
// with a file name and a resource set; past 64, and past 64 meshes, further elements are ignored.
// A failed cast stores null over an earlier animation. Names are cut to 255 characters.
bool ReadDescriptionLook(const tinyxml2::XMLElement& e, const std::string& dir, CGmObjAnim3*& animation,
                         uint32_t& animationsRead, CGmList<CGMesh>& meshes) {
    constexpr size_t kMaxText = 255;
    ResourceSet* res = gCurrentLevelResources;
    const char* file = e.Attribute("file_name");
    if (xmlread::IsNamed(e, "animation")) {
        if (file && res && animationsRead++ < kMaxDescriptionParts)
            animation = dynamic_cast<CGmObjAnim3*>(res->GetAnimObject(dir + xmlread::Truncated(file, kMaxText)));
        return true;
    }
    if (!xmlread::IsNamed(e, "mesh")) return false;
    if (!file || !*file || !res || meshes.count >= kMaxDescriptionParts) return true;
    const char* subDir = e.Attribute("sub_dir");
    if (CGMesh* mesh = res->GetModelPart(xmlread::Truncated(subDir ? subDir : "", kMaxText),
                                         xmlread::Truncated(file, kMaxText), false))
        meshes.Append(mesh);
    return true;
}

bool MeshBounds(const CGMesh* mesh, Box& box) {
    if (!mesh) return false;
    mesh->RangeOnAxis(0, &box.min.x, &box.max.x);
    mesh->RangeOnAxis(1, &box.min.y, &box.max.y);
    mesh->RangeOnAxis(2, &box.min.z, &box.max.z);
    return true;
}

bool LookBounds(const CGmObjAnim3* animation, const CGmList<CGMesh>& meshes, Box& box) {
    bool any = animation && animation->GetBounds(&box);
    meshes.ForEach([&](CGMesh* mesh) {
        Box part;
        if (!MeshBounds(mesh, part)) return;
        if (any)
            box.Include(part);
        else
            box = part;
        any = true;
    });
    return any;
}
