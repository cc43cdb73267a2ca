// CGmObjShape: every object placed in a level (and the player): a transform, an optional mesh, body
// and effect, flags from the level XML, links, owned children and named parameters.
#pragma once

#include "game/Effect.h"
#include "game/GmObj.h"
#include "gfx/Geo.h"
#include "gfx/Math.h"

#include <memory>
#include <string>

class CGMesh;
class CGmObjAnim3;
class CGmRooms;
class CGmObjPhysBody;
namespace tinyxml2 {
class XMLElement;
}
class CGmObjShot;
class Curve;

struct CGmShapeParam {
    std::string name;
    float value = 0;
};

class CGmObjShape : public CGmObj {
  public:
    enum TriggerType { kTriggerNone = 0, kTriggerLevelEnd = 1, kTriggerStartEffects = 2, kTriggerJumpPad = 4 };

    CGmObjShape() = default;
    ~CGmObjShape() override; // children, body, links, effect, parameters

    // Slots 1..19, in order.
    void GlCreate() override;                            // 1: the effect's
    virtual void CreatePhysics() = 0;                    // 3
    virtual void AfterCreate() {}                        // 4
    virtual void DestroyPhysics();                       // 5
    virtual void DeleteChildren();                       // 6
    virtual void Draw();                                 // 7
    virtual void DrawBlended();                          // 8
    virtual void DrawDebug();                            // 9
    virtual void Update();                               // 10
    virtual void GlRelease() {}                          // 11
    virtual void DrawModel() {}                          // 12
    virtual void DrawDebugModel();                       // 13
    virtual void OnTrigger(CGmObjShape* partner, int type); // 14
    virtual void OnContact(CGmObjShape*, const CVector4& /*normal*/, const CVector4& /*impulse*/,
                           int /*phase*/) {}             // 15
    virtual void OnShotHit(CGmObjShot*) {}               // 16
    virtual void OnShotHitEnemy(CGmObjShot*, CGmObjShape* /*enemy*/) {} // 17
    virtual bool LoadDescription(const std::string&) { return false; } // 18
    virtual bool GetBounds(Box&) const { return false; } // 19

    void SetName(const std::string& text) { name = text; }
    void AddParam(const std::string& paramName, float value);
    const CGmShapeParam* FindParam(const std::string& paramName) const;
    // "effect_key_start" truncated toward zero; false when the parameter is missing.
    bool FindKeyParam(int& key) const;
    CVector4 Position() const { return Translation(transform); }
    // The mesh the kind draws (null for kinds without one).
    virtual CGMesh* Mesh() const { return nullptr; }
    // The box, in object space, that holds everything DrawModel draws; false when not known (such an
    // object is always drawn).
    virtual bool ModelBounds(Box&) const { return false; }
    // While a view is set (projection · view; the level sets it around its moving objects), Draw and
    // DrawBlended leave out the model of an object whose ModelBounds, placed by its transform at that
    // moment, lie wholly outside the view, or (with rooms) reach only into rooms not seen this frame.
    // Null (the default) draws every model.
    static void SetDrawView(const Matrix4* clip, const CGmRooms* rooms = nullptr);
    // Reads "collision_damage" when present.
    void ReadCollisionDamage();

    Matrix4 transform = Matrix4::Identity();
    bool collidable = false;
    bool visible = true;
    bool trigger = false;
    bool postBlend = false;
    bool outline = false;
    float collisionDamage = 0;
    CGmObjPhysBody* body = nullptr;
    int triggerType = kTriggerNone;
    CGmObjEffect* effect = nullptr;
    CGmList<CGmObj> links;
    CGmList<CGmObj> children;
    CGmList<CGmShapeParam> params;
    std::string name;
    CVector4 surfaceNormal{0, 0, 0, 1};

  private:
    bool ModelOutOfView() const;
};

// Level geometry: a triangle-mesh body, compiled into a display list, optionally outlined.
class CGmObjShapeStatic : public CGmObjShape {
  public:
    ~CGmObjShapeStatic() override;
    void GlCreate() override;
    void CreatePhysics() override;
    void GlRelease() override;
    void DrawModel() override;
    bool GetBounds(Box& box) const override; // world box of the mesh
    CGMesh* Mesh() const override { return mesh; }

    unsigned displayList = 0;
    CGMesh* mesh = nullptr;
};

// Moved by code (effects, items); its box body follows the transform every step.
class CGmObjShapeKinematic : public CGmObjShape {
  public:
    void GlCreate() override;
    void CreatePhysics() override;
    void DrawModel() override;
    bool GetBounds(Box& box) const override; // mesh box in object space
    bool ModelBounds(Box& box) const override { return GetBounds(box); }
    CGMesh* Mesh() const override { return mesh; }

    CGMesh* mesh = nullptr;
    Curve* curve = nullptr;
};

// Moved by the physics: a box body 4 % larger than the mesh.
class CGmObjShapeDynamic : public CGmObjShape {
  public:
    void CreatePhysics() override;
    void DrawModel() override;
    bool GetBounds(Box& box) const override; // mesh box in object space
    bool ModelBounds(Box& box) const override { return GetBounds(box); }
    CGMesh* Mesh() const override { return mesh; }

    CGMesh* mesh = nullptr;
    bool massGiven = false;
    float mass = 0;
};

// How many "mesh" and how many "animation" elements one enemy or item file may use: each loads a model
// or copies an animated object, so a hostile file with thousands of them could exhaust memory.
constexpr uint32_t kMaxDescriptionParts = 64;

// The look of an enemy or item, read from its file: an "animation" element names an animated object
// under `dir` ("enemy/", "item/"), taken from the current level's resource set (a later one replaces
// an earlier one); a "mesh" element appends the first mesh of "model/" + "sub_dir" + "/" +
// "file_name", unsmoothed. False for other elements.
bool ReadDescriptionLook(const tinyxml2::XMLElement& e, const std::string& dir, CGmObjAnim3*& animation,
                         uint32_t& animationsRead, CGmList<CGMesh>& meshes);

// The mesh's box in its own coordinates; false (box unchanged) without a mesh.
bool MeshBounds(const CGMesh* mesh, Box& box);
// The box holding an enemy's or item's look: its animation's current frame and its meshes; false
// (box unchanged) when it has neither.
bool LookBounds(const CGmObjAnim3* animation, const CGmList<CGMesh>& meshes, Box& box);

// Uploads the mesh's texture again when the graphics library no longer holds it (a new context).
void RestoreMeshTexture(const CGMesh* mesh);

// What the player and the shots ask of an enemy; enemy shapes implement it, and a run-time type check
// (dynamic_cast) finds it.
class CGmEnemyTarget {
  public:
    virtual bool Alive() const = 0;
    virtual float Radius() const = 0;

  protected:
    ~CGmEnemyTarget() = default;
};
