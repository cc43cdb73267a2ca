/*
 * Builds a level from its XML file and runs it. Load clears the old level and fetches the level's
 * curves. It then walks every element in document order through CGmLevelReader, which creates
 * shapes by element name into the statics, dynamics or kinematics list, fills in their attributes,
 * meshes and matrices, adds lights, and resolves links once the walk ends. Start follows Load: it
 * creates physics, builds the culling grid and rooms from the statics, places the player, then
 * calls AfterCreate on everything. Update, Draw and DrawDebug walk the three lists, and Reset
 * deletes the shapes, which the lists do not own.
 */
#include "game/Level.h"

#include "audio/Audio.h"
#include "game/Effect.h"
#include "game/Player.h"
#include "game/Shape.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "res/FileBlockTxt.h"
#include "res/XmlRead.h"
#include "synth/OpMan.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr size_t kMaxText = 255; // longest string value kept from the level file

// Every string attribute passes through here, so names, file names and words longer than 255
// characters are cut before they are matched or looked up.
std::string Text(const char* value) {
    return xmlread::Truncated(value, kMaxText);
}

std::string Lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr clamps to the string's length, so a prefix longer than s simply fails the comparison.
    return s.substr(0, prefix.size()) == prefix;
}

// ---------------------------------------------------------------------------------------------------
// Object kinds by element name

enum class ListKind { kStatics, kDynamics, kKinematics };

template <class T> CGmObjShape* New() {
    return new T();
}

// An element "<base>_<suffix>" when the row has a suffix; otherwise "<base>" itself or "<base>_"
// followed by anything. The first matching row decides. A row without a maker names a kind that is
// not part of the game yet: its elements create nothing.
struct KindRow {
    const char* base;
    const char* suffix;
    CGmObjShape* (*make)();
    ListKind list;
    LevelObjectKind kind;
};

// Order decides. object_dynamic_enemy_xml meets its own row before the object_dynamic prefix row,
// and any other object_dynamic_enemy_ name falls to the plain dynamic row. object_kinematic_item
// is tried before the generic kinematic row. Example: object_static_wall matches the last row,
// while object_static_ alone matches nothing, since nothing follows the underscore.
const KindRow kKinds[] = {
    // Enemies described by an enemy XML file; the other enemy suffixes are plain dynamic objects.
    {"object_dynamic_enemy", "xml", New<CGmObjShapeDynamicEnemyXML>, ListKind::kDynamics,
     LevelObjectKind::kEnemy},
    {"object_dynamic", nullptr, New<CGmObjShapeDynamic>, ListKind::kDynamics, LevelObjectKind::kDynamic},
    // Pickups described by an item XML file.
    {"object_kinematic", "item", New<CGmObjShapeKinematicItem>, ListKind::kKinematics,
     LevelObjectKind::kItem},
    {"object_kinematic", nullptr, New<CGmObjShapeKinematic>, ListKind::kKinematics,
     LevelObjectKind::kKinematic},
    {"object_static", nullptr, New<CGmObjShapeStatic>, ListKind::kStatics, LevelObjectKind::kStatic},
};

const KindRow* FindKind(std::string_view element) {
    for (const KindRow& row : kKinds) {
        const std::string base = row.base;
        if (row.suffix) {
            if (element == base + "_" + row.suffix) return &row;
        } else if (element == base || (StartsWith(element, base + "_") && element.size() > base.size() + 1)) {
            return &row;
        }
    }
    return nullptr;
}

// The words of the "trigger", "render" and light "type" attributes.
template <class E> struct Word {
    const char* word;
    E value;
};
// These words are matched case-sensitively, unlike the render and light words, which are lowered
// first.
constexpr Word<int> kTriggerWords[] = {
    {"level_end", CGmObjShape::kTriggerLevelEnd},
    {"start_linked_effects", CGmObjShape::kTriggerStartEffects},
    {"jump_pad", CGmObjShape::kTriggerJumpPad},
};
constexpr Word<LevelRender> kRenderWords[] = {{"post_blend", LevelRender::kPostBlend},
                                              {"outline", LevelRender::kOutline}};
constexpr Word<LevelLightType> kLightWords[] = {{"point", LevelLightType::kPoint},
                                                {"directional", LevelLightType::kDirectional},
                                                {"spot", LevelLightType::kSpot}};

// The comparison is exact; the first equal word wins and any other word gives none.
template <class E, size_t N> E Lookup(const Word<E> (&words)[N], std::string_view word, E none) {
    for (const Word<E>& w : words)
        if (word == w.word) return w.value;
    return none;
}

// Returns a reference to the mesh field of whichever of the three shape classes the object is,
// checked in that order. For any other class the caller's own none variable comes back, so an
// assignment through it changes no shape.
CGMesh*& MeshSlot(CGmObjShape& object, CGMesh*& none) {
    if (auto* s = dynamic_cast<CGmObjShapeStatic*>(&object)) return s->mesh;
    if (auto* d = dynamic_cast<CGmObjShapeDynamic*>(&object)) return d->mesh;
    if (auto* k = dynamic_cast<CGmObjShapeKinematic*>(&object)) return k->mesh;
    return none;
}

// "m<row><column>" with both digits 0..3: the element's index in a column-major matrix, else -1.
int MatrixIndex(const char* attribute) {
    // Example: m12 is row 1, column 2, index 9; m30 is index 3; m03 is index 12, the x
    // translation.
    if (std::strlen(attribute) != 3 || attribute[0] != 'm') return -1;
    const int row = attribute[1] - '0', column = attribute[2] - '0';
    if (row < 0 || row > 3 || column < 0 || column > 3) return -1;
    return column * 4 + row;
}

bool ReadReal(const char* text, float& out) {
    // On a parse failure out keeps its value, so callers leave the field at its default.
    double v = 0;
    if (!xmlread::ReadDouble(text, v)) return false;
    out = xmlread::ToFloat(v);
    return true;
}

template <class F> CGmObjShape* FindIn(const CGmList<CGmObjShape>& list, F match) {
    // Walks the nodes directly, leaving the list's cursor alone.
    for (const auto* n = list.head.next; n != &list.tail; n = n->next)
        if (match(n->data)) return n->data;
    return nullptr;
}

} // namespace

LevelObjectKind LevelObjectKindOf(std::string_view element) {
    const KindRow* row = FindKind(element);
    // Elements that match no row, or a row without a maker, report kNone.
    return row && row->make ? row->kind : LevelObjectKind::kNone;
}

int LevelTriggerType(std::string_view word) {
    return Lookup(kTriggerWords, word, static_cast<int>(CGmObjShape::kTriggerNone));
}

LevelRender LevelRenderOf(std::string_view word) {
    // The word is lowered first, so POST_BLEND and Post_Blend match too.
    return Lookup(kRenderWords, Lower(std::string(word)), LevelRender::kNone);
}

LevelLightType LevelLightTypeOf(std::string_view word) {
    return Lookup(kLightWords, Lower(std::string(word)), LevelLightType::kNone);
}

// ---------------------------------------------------------------------------------------------------
// The walk over the level XML

// What the walk remembers from one element to the next; it is not tied to nesting.
class CGmLevelReader {
  public:
    explicit CGmLevelReader(CGmObjLevel& level_) : level(level_) {}

    // Elements arrive flat in document order, and object and light are whatever was last opened. A
    // mesh or matrix therefore applies to the most recent object, else the most recent light, and
    // an entity element ends both, so stray meshes and matrices after it are ignored.
    void Element(const tinyxml2::XMLElement& e) {
        const std::string_view name = e.Name();
        if (name == "level") {
            // Level elements are read only until one of them carries a name; later ones are
            // skipped.
            if (!levelNamed) LevelElement(e);
        } else if (name == "entity") {
            object = nullptr;
            light = nullptr;
        } else if (name == "light") {
            LightElement(e);
        } else if (name == "mesh") {
            if (object) MeshElement(e);
        } else if (name == "matrix") {
            if (object)
                ReadMatrix(e, object->transform);
            else if (light)
                LightMatrix(e);
        } else if (StartsWith(name, "object_") && name.size() > 7) {
            ObjectElement(e, name);
        }
    }

    // Links name objects anywhere in the file, so they are resolved after it.
    void ResolveLinks() {
        // Each link goes to the first object with the target name, searched statics, then
        // dynamics, then kinematics. A name found nowhere is dropped, and the pending list is
        // emptied so that a second call adds nothing.
        for (auto& [from, target] : links)
            if (CGmObjShape* found = level.FindObject(target)) from->links.Append(found);
        links.clear();
    }

  private:
    void LevelElement(const tinyxml2::XMLElement& e) {
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            const char* value = a->Value();
            int i = 0;
            float f = 0;
            if (key == "name") {
                // levelName also prefixes the mesh model paths, and objects are only created once
                // it is set.
                level.name = levelName = Text(value);
                levelNamed = true;
            } else if (key == "audio_bg") {
                // The background source is made only when the sound is found in the level's
                // resource set.
                if (SoundBuffer* buffer = level.resources.GetSound(Text(value)))
                    level.bgSound = level.resources.CreateSource(buffer);
            } else if (key == "es_patch") {
                level.esPatch = Text(value);
            } else if (key == "fog_enable") {
                if (xmlread::ReadInt(value, i)) level.fogEnable = i != 0;
            } else if (key == "clear_color_r") {
                if (ReadReal(value, f)) level.clearColor.x = f;
            } else if (key == "clear_color_g") {
                if (ReadReal(value, f)) level.clearColor.y = f;
            } else if (key == "clear_color_b") {
                if (ReadReal(value, f)) level.clearColor.z = f;
            } else if (key == "skybox") {
                level.skybox.Load(Text(value));
            } else if (key == "fog_density") {
                if (ReadReal(value, f)) level.fogDensity = f;
            }
        }
    }

    void ObjectElement(const tinyxml2::XMLElement& e, std::string_view name) {
        object = nullptr;
        light = nullptr;
        // Objects before a named level element are dropped, and object stays null so their meshes
        // and matrices are skipped too.
        if (!levelNamed) return;
        const KindRow* kind = FindKind(name);
        if (!kind || !kind->make) return;
        // The shape joins its list before any attribute is read, so Reset deletes it whatever its
        // attributes hold.
        object = kind->make();
        switch (kind->list) {
        case ListKind::kStatics: level.statics.Append(object); break;
        case ListKind::kDynamics: level.dynamics.Append(object); break;
        case ListKind::kKinematics: level.kinematics.Append(object); break;
        }
        // Attributes apply in document order, so the later value of a repeated key wins.
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next())
            ObjectAttribute(a->Name(), a->Value());
    }

    void ObjectAttribute(std::string_view key, const char* value) {
        CGmObjShape& o = *object;
        int i = 0;
        float f = 0;
        if (key == "name") {
            o.SetName(Text(value));
        } else if (key == "file_name") {
            o.LoadDescription(Text(value));
        } else if (key == "collidable") {
            if (xmlread::ReadInt(value, i)) o.collidable = i != 0;
        } else if (key == "visible") {
            if (xmlread::ReadInt(value, i)) o.visible = i != 0;
        } else if (key == "render") {
            const LevelRender mode = LevelRenderOf(Text(value));
            if (mode == LevelRender::kPostBlend) o.postBlend = true;
            if (mode == LevelRender::kOutline) o.outline = true;
        } else if (key == "trigger") {
            // An unknown trigger word gives kTriggerNone and clears the trigger flag.
            const int type = LevelTriggerType(Text(value));
            o.trigger = type != CGmObjShape::kTriggerNone;
            o.triggerType = type;
        } else if (key == "mass") {
            // Only dynamic shapes take a mass; massGiven records that the file set one.
            if (auto* d = dynamic_cast<CGmObjShapeDynamic*>(&o); d && ReadReal(value, f)) {
                d->mass = f;
                d->massGiven = true;
            }
        } else if (key == "curve") {
            // This resolves because Load fetched the curves before the walk; an unknown curve name
            // gives null.
            if (auto* k = dynamic_cast<CGmObjShapeKinematic*>(&o)) k->curve = level.FindCurve(Text(value));
        } else if (key == "effect") {
            // A second effect attribute frees and replaces the first, and an unknown effect name
            // leaves no effect.
            delete o.effect;
            o.effect = CreateEffect(Text(value));
            if (o.effect) o.effect->owner = &o;
        } else if (StartsWith(key, "link")) {
            const std::string attribute(key);
            int number = -1;
            // Accepts link followed by a non-negative number, such as link0 or link12; the number
            // only gates the key and does not order the links.
            if (std::sscanf(attribute.c_str(), "link%d", &number) == 1 && number >= 0)
                links.emplace_back(&o, Text(value));
        } else if (StartsWith(key, "param_") && key.size() > 6) {
            // Example: param_effect_move_speed="2" stores the parameter effect_move_speed as 2,
            // which effects later find through FindParam.
            if (ReadReal(value, f)) o.AddParam(Text(std::string(key.substr(6)).c_str()), f);
        }
        // "material" and everything else: ignored.
    }

    void MeshElement(const tinyxml2::XMLElement& e) {
        const char* value = e.Attribute("name");
        if (!value) return;
        const std::string meshName = Text(value);
        // A model is loaded the first time any object names it, and later objects share its
        // meshes. The smoothing and texture choice come from that first object's postBlend,
        // trigger, visible and collidable values, which its object element set before the mesh
        // element.
        if (!level.FindMesh(meshName)) {
            const bool smooth = object->postBlend && !object->trigger;
            const bool withoutTextures = !object->visible && object->collidable;
            for (CGMeshObj* mesh : level.resources.LoadModel(levelName + "/", meshName + ".obj", smooth,
                                                             withoutTextures))
                level.meshes.push_back(mesh);
        }
        CGMesh* none = nullptr;
        // Stays null when the loaded model held no mesh of that name.
        MeshSlot(*object, none) = level.FindMesh(meshName);
    }

    static void ReadMatrix(const tinyxml2::XMLElement& e, Matrix4& m) {
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const int index = MatrixIndex(a->Name());
            float f = 0;
            // Attributes that are not m<row><column>, or whose values do not parse, leave their
            // entry as it was.
            if (index >= 0 && ReadReal(a->Value(), f)) m[static_cast<size_t>(index)] = f;
        }
    }

    void LightElement(const tinyxml2::XMLElement& e) {
        object = nullptr;
        light = nullptr;
        lightType.clear();
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            const char* value = a->Value();
            float f = 0;
            if (key == "name") {
                // The light is created by its name attribute; attributes before it are skipped,
                // and a second name does not make another light.
                if (!light) light = level.resources.AddLight(CVector4(0, 0, 1), CVector4(0, 0, 0, 1));
                continue;
            }
            if (!light) continue; // nothing before the light exists
            if (key == "type") {
                lightType = Text(value);
            } else if (key == "color_r" || key == "color_g" || key == "color_b") {
                if (!ReadReal(value, f)) continue;
                // Each colour channel sets the diffuse and specular colours together.
                float CVector4::*channel = key == "color_r" ? &CVector4::x : key == "color_g" ? &CVector4::y : &CVector4::z;
                light->diffuse.*channel = f;
                light->specular.*channel = f;
            } else if (key == "spot_angle") {
                // The file gives the full cone angle; half of it, clamped to 0..90, becomes the
                // cutoff. Example: 60 gives 30, and 240 gives 90.
                if (ReadReal(value, f)) light->spotCutoff = std::fmin(std::fmax(f * 0.5f, 0.0f), 90.0f);
            } else if (key == "dist") {
                // Example: dist 20 gives a linear attenuation of 0.05.
                if (ReadReal(value, f)) light->linearAttenuation = 1.0f / f;
            }
            // "intensity": read and ignored.
        }
    }

    void LightMatrix(const tinyxml2::XMLElement& e) {
        Matrix4 m = Matrix4::Identity();
        ReadMatrix(e, m);
        const CVector4 position = Translation(m);
        // With w = 0 the matrix turns -z into the light's facing without adding its translation.
        const CVector4 direction = Transform(m, CVector4(0, 0, -1, 0));
        const CVector4 along(direction.x, direction.y, direction.z, 1);
        // The type word comes from the light element; an unknown or missing type leaves the light
        // as it is.
        const LevelLightType type = LevelLightTypeOf(lightType);
        if (type == LevelLightType::kPoint) {
            light->spotDirection = CVector4(0, 0, 1);
            light->spotExponent = 0;
            // A cutoff of 180 is the OpenGL value for a light that is not a spotlight.
            light->spotCutoff = 180;
            light->position = position;
        } else if (type == LevelLightType::kDirectional) {
            light->spotDirection = along;
            light->spotExponent = 0;
            light->spotCutoff = 180;
            // In OpenGL a position with w = 0 makes a directional light and points towards the
            // light, hence the negated facing.
            light->position = CVector4(-direction.x, -direction.y, -direction.z, 0);
        } else if (type == LevelLightType::kSpot) {
            light->spotDirection = along;
            light->spotExponent = 0;
            // The spot keeps the cutoff read from spot_angle.
            light->position = position;
        }
    }

    CGmObjLevel& level;
    bool levelNamed = false;
    std::string levelName;
    CGmObjShape* object = nullptr;
    Light* light = nullptr;
    std::string lightType;
    // Links wait here as owner and target name until ResolveLinks.
    std::vector<std::pair<CGmObjShape*, std::string>> links;
};

// ---------------------------------------------------------------------------------------------------
// Level

CGmObjLevel::CGmObjLevel() {
    // Both values are replaced in Start, before the grid is built and the skybox drawn.
    grid.cellSize = CVector4(75, 75, 75);
    skybox.halfSize = 100;
    // Makes this level's resource set current for code that loads through gCurrentLevelResources,
    // such as the particle texture.
    gCurrentLevelResources = &resources;
}

CGmObjLevel::~CGmObjLevel() {
    CGmObjLevel::Reset();
    // Clears the global only while it still points here, so a level made later keeps its
    // registration.
    if (gCurrentLevelResources == &resources) gCurrentLevelResources = nullptr;
}

bool CGmObjLevel::Load(const std::string& levelName) {
    Reset();
    // Reset leaves the global as it is, so this makes sure this level's set is current for the
    // loads that follow.
    gCurrentLevelResources = &resources;
    const std::string stem = "model/" + levelName + "/" + levelName;
    // Curves are fetched before the walk so that the objects' curve attributes can resolve.
    curves = resources.GetCurves(stem + "_curves.xml");

    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument((gDataRoot + stem + ".xml").c_str(), doc)) {
        // Drops the curves already fetched, leaving the level empty.
        Reset();
        return false;
    }
    CGmLevelReader reader(*this);
    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            if (const tinyxml2::XMLElement* e = node.ToElement()) reader.Element(*e);
            // Returning true keeps the walk going over every node.
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
    reader.ResolveLinks();
    LoadSkeleton((gDataRoot + stem + "_skeleton.xml").c_str(), skeleton);
    rooms.Load(gDataRoot + stem + "_rooms.xml"); // without it, every static of the cell is drawn
    return true;
}

void CGmObjLevel::Start() {
    // started lists the same statics once their physics exists, without owning them; its nodes go
    // when Start returns.
    CGmList<CGmObjShape> started;
    statics.ForEach([&](CGmObjShape* s) {
        s->CreatePhysics();
        started.Append(s);
    });
    // The grid is built with 800-unit cells, replacing the 75 set at construction; GlCreate later
    // derives the fog end from this size.
    grid.cellSize = CVector4(800, 800, 800);
    grid.Build(started);
    rooms.Assign(started);
    skybox.halfSize = 438.78622f;
    dynamics.ForEach([](CGmObjShape* s) { s->CreatePhysics(); });
    kinematics.ForEach([](CGmObjShape* s) { s->CreatePhysics(); });

    if (gPlayer) {
        // The player moves to the entry joint before its physics is created, so its body starts
        // there.
        if (const Bone* entry = FindBone(skeleton, kPlayerEntryJoint)) gPlayer->PlaceAt(*entry);
        gPlayer->CreatePhysics();
    }

    // AfterCreate runs only once every static, dynamic, kinematic and player body has been
    // created.
    started.ForEach([](CGmObjShape* s) { s->AfterCreate(); });
    dynamics.ForEach([](CGmObjShape* s) { s->AfterCreate(); });
    kinematics.ForEach([](CGmObjShape* s) { s->AfterCreate(); });

    esPatchLoaded = false;
    if (!esPatch.empty()) {
        CFileBlockTxt text;
        // The patch restarts even when the file is missing or fails to load; esPatchLoaded tells
        // which happened.
        if (text.Load((gDataRoot + std::string("audio/") + esPatch).c_str()) && text.data)
            esPatchLoaded = LoadPatch(text.Text());
        RestartPatch();
    }

    if (bgSound) {
        // The background loops relative to the listener at gain 0.65 until it is faded or stopped.
        SetSourceGain(bgSound, 0.65f);
        SetSourceLooping(bgSound, true);
        SetSourceRelative(bgSound, true);
        PlaySource(bgSound);
    }
}

void CGmObjLevel::Reset() {
    name.clear();
    for (CGmList<CGmObjShape>* list : {&statics, &dynamics, &kinematics}) {
        // The lists do not own the shapes, so each one is deleted here before the nodes are
        // cleared.
        list->ForEach([](CGmObjShape* s) { delete s; });
        list->Clear();
    }
    curves = nullptr;
    skeleton.clear();
    grid.Release();
    rooms.Clear();
    skybox.Release(); // its textures go with the resource set
    meshes.clear();
    bgSound = nullptr;
    // Cleared after the shapes, meshes and skybox that refer to its contents.
    resources.Clear();
    esPatch.clear();
    esPatchLoaded = false;
    fogEnable = false;
    clearColor = CVector4(0.2f, 0.2f, 0.2f, 1);
    fading = false;
    fogDensity = 0;
    fogEnd = 0;
    fadeGain = 0;
    fadeStep = 0;
}

void CGmObjLevel::GlCreate() {
    resources.UploadAll();
    if (!fogEnable) {
        glDisable(GL_FOG);
    } else {
        // Example: after Start the cells are 800, so fog ends at 640 and starts at 192; before
        // Start the 75-unit cells give 60 and 18.
        fogEnd = 0.8f * std::min({grid.cellSize.x, grid.cellSize.y, grid.cellSize.z});
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogfv(GL_FOG_COLOR, &clearColor.x);
        glFogf(GL_FOG_START, fogEnd * 0.3f);
        glFogf(GL_FOG_END, fogEnd);
        glFogf(GL_FOG_DENSITY, std::fmax(fogDensity, 0.0f));
    }
    for (CGmList<CGmObjShape>* list : {&statics, &dynamics, &kinematics})
        list->ForEach([](CGmObjShape* s) { s->GlCreate(); });
}

void CGmObjLevel::GlRelease() {
    resources.ReleaseAllGL();
    for (CGmList<CGmObjShape>* list : {&statics, &dynamics, &kinematics})
        list->ForEach([](CGmObjShape* s) { s->GlRelease(); });
}

void CGmObjLevel::Update() {
    for (CGmList<CGmObjShape>* list : {&statics, &dynamics, &kinematics})
        list->ForEach([](CGmObjShape* s) { s->Update(); });
    if (fading) {
        // fadeStep is sized by FadeOutBackground for 60 updates a second; the negated test also
        // ends the fade on a NaN gain.
        fadeGain -= fadeStep;
        if (!(fadeGain > 0)) {
            fadeGain = 0;
            StopSource(bgSound);
            fading = false;
        } else {
            SetSourceGain(bgSound, fadeGain);
        }
    }
}

namespace {

// Where the level is seen from: the player, or the world origin without one.
CVector4 ViewPoint() {
    return gPlayer ? static_cast<const CGmObjShape*>(gPlayer)->Position() : CVector4();
}

// The eye of a view matrix made of a rotation and a translation.
CVector4 EyeOf(const Matrix4& v) {
    // For a view matrix whose 3x3 part is a pure rotation R with translation t, the eye is minus R
    // transposed times t; column-major storage puts R's columns at 0-2, 4-6 and 8-10 and t at
    // 12-14.
    return CVector4(-(v[0] * v[12] + v[1] * v[13] + v[2] * v[14]), -(v[4] * v[12] + v[5] * v[13] + v[6] * v[14]),
                    -(v[8] * v[12] + v[9] * v[13] + v[10] * v[14]));
}

} // namespace

void CGmObjLevel::Draw() {
    glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // This outer push, popped just before the skybox, undoes the fog and enable changes of all
    // three passes.
    glPushAttrib(GL_FOG_BIT | GL_ENABLE_BIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_COLOR_MATERIAL);
    if (fogEnable) {
        glFogfv(GL_FOG_COLOR, &clearColor.x);
        glEnable(GL_FOG);
    } else {
        glDisable(GL_FOG);
    }
    resources.ApplyLights();

    // Opaque pass: the statics of the viewer's cell that can be seen, then everything that moves.
    Matrix4 projection, view;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    const Matrix4 clip = projection * view;
    // rooms decides which statics and moving objects count as seen; without drawOnlyInView every
    // one of them does.
    if (drawOnlyInView)
        rooms.Find(clip, EyeOf(view));
    else
        rooms.SeeAll();
    // Statics come only from the grid cell that holds the viewer, so a viewer outside every cell
    // sees no statics.
    const GridCell* cell = grid.FindCell(ViewPoint());
    const auto drawStatics = [&](void (CGmObjShape::*draw)()) {
        if (cell) cell->objects.ForEach([&](CGmObjShape* s) {
                if (rooms.Seen(s)) (s->*draw)();
            });
    };
    drawStatics(&CGmObjShape::Draw);
    const auto drawMoving = [&](void (CGmObjShape::*draw)()) {
        // The clip matrix reaches the shapes only during these loops and is cleared afterwards, so
        // nothing drawn later is culled by it.
        if (drawOnlyInView) CGmObjShape::SetDrawView(&clip, &rooms);
        dynamics.ForEach([&](CGmObjShape* s) { (s->*draw)(); });
        kinematics.ForEach([&](CGmObjShape* s) { (s->*draw)(); });
        CGmObjShape::SetDrawView(nullptr);
    };
    drawMoving(&CGmObjShape::Draw);

    // Outline pass: multiplies what is drawn already.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_FOG_BIT);
    glDisable(GL_LIGHTING);
    if (fogEnable) {
        const float white[4] = {1, 1, 1, 1};
        glFogfv(GL_FOG_COLOR, white);
    }
    glEnable(GL_BLEND);
    // DST_COLOR with ZERO makes each fragment multiply the colour beneath it, and white fog keeps
    // distant outlines from adding fog colour.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls these faces slightly towards the viewer so they pass the depth
    // test against the same surfaces drawn in the opaque pass.
    glPolygonOffset(-0.3f, 0);
    drawStatics(&CGmObjShape::DrawBlended);
    glDepthMask(GL_TRUE);
    glPopAttrib();

    // Blended pass.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The blended parts of moving objects, such as particle sprays, are alpha-blended without
    // writing depth.
    drawMoving(&CGmObjShape::DrawBlended);
    glDepthMask(GL_TRUE);
    glPopAttrib();
    glPopAttrib();

    // The skybox is drawn after all attributes are restored.
    skybox.Draw();
}

CGmObjShape* CGmObjLevel::FindObject(const std::string& objectName) const {
    // Statics are searched first, then dynamics, then kinematics; the first exact name wins.
    const auto named = [&](const CGmObjShape* s) { return s->name == objectName; };
    if (CGmObjShape* s = FindIn(statics, named)) return s;
    if (CGmObjShape* s = FindIn(dynamics, named)) return s;
    return FindIn(kinematics, named);
}

CGMesh* CGmObjLevel::FindMesh(const std::string& meshName) const {
    // Searches from the newest mesh, so a later model's mesh of the same name hides an earlier
    // one.
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it)
        if ((*it)->name == meshName) return *it;
    return nullptr;
}

Curve* CGmObjLevel::FindCurve(const std::string& curveName) const {
    if (!curves) return nullptr;
    for (const auto& curve : *curves)
        if (curve->curveName == curveName) return curve.get();
    return nullptr;
}

void CGmObjLevel::FadeOutBackground(float seconds) {
    if (!bgSound) return;
    if (seconds > 0) {
        const float gain = GetSourceGain(bgSound);
        fadeGain = gain;
        // Spreads the current gain over seconds times 60 updates. Example: gain 0.65 over 2
        // seconds gives a step of about 0.0054 and silence after 120 updates.
        fadeStep = gain * (1.0f / 60.0f) / seconds;
        fading = true;
    } else {
        // Zero, negative or NaN seconds stop the sound at once.
        StopSource(bgSound);
        fading = false;
    }
}

void CGmObjLevel::DrawDebug() {
    // Only statics and dynamics draw their own debug view here.
    statics.ForEach([](CGmObjShape* s) { s->DrawDebug(); });
    dynamics.ForEach([](CGmObjShape* s) { s->DrawDebug(); });

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    for (size_t i = 0; i < resources.LightCount(); ++i) {
        const Light* l = resources.LightAt(i);
        // Each light shows as a point at its position and a line to position plus spotDirection,
        // red at the light and its diffuse colour at the far end.
        const CVector4 to = l->position + l->spotDirection;
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        glVertex3f(l->position.x, l->position.y, l->position.z);
        glColor3f(l->diffuse.x, l->diffuse.y, l->diffuse.z);
        glVertex3f(to.x, to.y, to.z);
        glEnd();
        glBegin(GL_POINTS);
        glColor3f(1, 0, 0);
        glVertex3f(l->position.x, l->position.y, l->position.z);
        glEnd();
    }
    if (curves)
        for (const auto& curve : *curves)
            for (const BezierSegment& segment : curve->segments) segment.Draw();
    // Every grid cell is outlined, and each static of the viewer's cell gets a line to the viewer
    // and its bounds drawn.
    for (const GridCell* c : grid.cells) Box{c->minCorner, c->maxCorner}.DrawWire();

    const CVector4 eye = ViewPoint();
    if (const GridCell* cell = grid.FindCell(eye)) {
        cell->objects.ForEach([&](CGmObjShape* s) {
            const CVector4 p = s->Position();
            glBegin(GL_LINES);
            glColor3f(1, 0, 0);
            glVertex3f(p.x, p.y, p.z);
            glVertex3f(eye.x, eye.y, eye.z);
            glEnd();
            Box box;
            if (s->GetBounds(box)) box.DrawWire();
        });
    }
    glPopAttrib();
}
