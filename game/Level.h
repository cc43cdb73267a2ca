// CGmObjLevel: one playable level read from its level XML, with its objects in three lists, meshes,
// lights, curves, skeleton, fog, clear colour, skybox, background sound and visibility grid.
#pragma once

#include "game/Grid.h"
#include "game/GmObj.h"
#include "game/Rooms.h"
#include "game/Skybox.h"
#include "res/ResourceSet.h"
#include "res/XmlSkeleton.h"

#include <string>
#include <string_view>
#include <vector>

class CGmObjShape;
class CGmObjShapeStatic;
class CGMesh;
class Curve;

// The words of the level XML as the loader understands them; tools that check level files ask here.
// What an element "object_..." creates (kNone: nothing, the element is skipped).
enum class LevelObjectKind { kNone, kStatic, kDynamic, kEnemy, kKinematic, kItem };
LevelObjectKind LevelObjectKindOf(std::string_view element);
// The trigger type of a "trigger" word; CGmObjShape::kTriggerNone for a word the loader does not know.
int LevelTriggerType(std::string_view word);
// A "render" value, in any case.
enum class LevelRender { kNone, kPostBlend, kOutline };
LevelRender LevelRenderOf(std::string_view word);
// A light's "type", in any case.
enum class LevelLightType { kNone, kPoint, kDirectional, kSpot };
LevelLightType LevelLightTypeOf(std::string_view word);

class CGmObjLevel : public CGmObj {
  public:
    CGmObjLevel();
    ~CGmObjLevel() override;

    // Slots 1, 3..7.
    void GlCreate() override;
    virtual void Start();
    virtual void Reset();
    virtual void Draw();
    virtual void Update();
    virtual void GlRelease();

    // Reset, then the curves (if present), the level XML, the skeleton and the rooms of level `levelName`.
    // False when the level XML cannot be read or parsed (the level stays empty).
    bool Load(const std::string& levelName);
    // The joint of the level's skeleton where the player starts.
    static constexpr const char* kPlayerEntryJoint = "player.entry";
    CGmObjShape* FindObject(const std::string& objectName) const;
    CGMesh* FindMesh(const std::string& meshName) const;
    Curve* FindCurve(const std::string& curveName) const;
    void FadeOutBackground(float seconds);
    void DrawDebug();

    std::string name;
    CGmList<CGmObjShape> statics;
    CGmList<CGmObjShape> dynamics;
    CGmList<CGmObjShape> kinematics;
    CurveList* curves = nullptr;
    Skeleton skeleton;
    ResourceSet resources;
    CGmObjGrid grid;
    CGmRooms rooms; // "<level>_rooms.xml": which statics of the grid's cell can be seen at all
    std::vector<CGMesh*> meshes;
    SoundSource* bgSound = nullptr;
    CGmObjSkybox skybox;
    std::string esPatch;
    bool esPatchLoaded = false;
    bool fogEnable = false;
    CVector4 clearColor{0.2f, 0.2f, 0.2f, 1};
    float fogDensity = 0;
    float fogEnd = 0;
    bool fading = false;
    float fadeGain = 0;
    float fadeStep = 0;
    // Draw leaves out the models of moving objects wholly outside the view and the statics of rooms
    // that cannot be seen (the picture is the same either way; false draws them all).
    bool drawOnlyInView = true;
};
