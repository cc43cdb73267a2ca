// The game's own files: game.xml, levels, enemies, items, weapons and animated objects, with the
// words the game's loaders understand taken from those loaders.
#include "tools/qvcheck/Check.h"

#include "game/Anim3.h"
#include "game/Effect.h"
#include "game/Level.h"
#include "game/Player.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "game/Skybox.h"
#include "game/Weapon.h"
#include "gfx/Md5.h"
#include "res/ProgramSounds.h"
#include "res/ResourceSet.h"
#include "res/XmlCurves.h"
#include "res/XmlRead.h"
#include "res/XmlSkeleton.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Short names for the three value kinds, so the schema tables below stay one rule to a line.
constexpr Value kT = Value::kText, kI = Value::kInteger, kR = Value::kReal;

// Serves as the filter of the "object_*" rule in kLevelSchema, and lets LevelPass::Element tell a
// known object kind from any other element that starts with "object_".
bool IsLevelObject(const char* element) {
    return LevelObjectKindOf(element) != LevelObjectKind::kNone;
}

// Each rule gives an element name or pattern, an optional filter on the element name, and the
// attributes it may carry with their value kind, as handed to CheckSchema.
const Schema kGameSchema = {
    {"game", nullptr, {{"name", kT}}},
    {"level", nullptr, {{"name", kT}}},
};

// Patterns stand for families of names: "clear_color_[rgb]" covers the three colour channels,
// "m[0-3][0-3]" the sixteen matrix cells, and "object_*" applies only where IsLevelObject accepts
// the element name.
const Schema kLevelSchema = {
    {"level",
     nullptr,
     {{"name", kT},
      {"audio_bg", kT},
      {"es_patch", kT},
      {"fog_enable", kI},
      {"clear_color_[rgb]", kR},
      {"skybox", kT},
      {"fog_density", kR}}},
    {"entity", nullptr, {}},
    {"object_*",
     IsLevelObject,
     {{"name", kT},
      {"file_name", kT},
      {"collidable", kI},
      {"visible", kI},
      {"render", kT},
      {"material", kT},
      {"trigger", kT},
      {"mass", kR},
      {"curve", kT},
      {"effect", kT},
      {"link[0-9]*", kT},
      {"param_?*", kR}}},
    {"mesh", nullptr, {{"name", kT}}},
    {"matrix", nullptr, {{"m[0-3][0-3]", kR}}},
    {"light",
     nullptr,
     {{"name", kT}, {"type", kT}, {"color_[rgb]", kR}, {"intensity", kR}, {"spot_angle", kR}, {"dist", kR}}},
};

// A bone names its parent by index and carries head and tail points plus a 4x4 matrix; CheckLevel
// loads this file to look for the player's entry joint.
const Schema kSkeletonSchema = {
    {"skeleton", nullptr, {}},
    {"bone",
     nullptr,
     {{"name", kT}, {"parent_index", kI}, {"head_[xyz]", kR}, {"tail_[xyz]", kR}, {"m[0-3][0-3]", kR}}},
};

// Curve names declared here are the ones a kinematic object's "curve" attribute is matched against
// in LevelPass::CurveAttribute.
const Schema kCurvesSchema = {
    {"curves", nullptr, {}},
    {"curve", nullptr, {{"name", kT}}},
    {"bezier", nullptr, {}},
    {"point", nullptr, {{"[xyz]", kR}, {"weight", kR}}},
};

// CheckWeaponFile requires name, shot_type and the four shot numbers. The sound_* attributes are
// only checked for the sounds they name.
const Schema kWeaponSchema = {
    {"weapon",
     nullptr,
     {{"name", kT},
      {"shot_type", kT},
      {"shot_count", kI},
      {"shot_damage", kR},
      {"shot_force", kR},
      {"shot_speed", kR},
      {"auto_interval", kR},
      {"sound_trigger", kT},
      {"sound_ammo", kT},
      {"sound_shot_trigger", kT},
      {"sound_shot_fly", kT},
      {"sound_shot_hit", kT}}},
};

// Enemy and item files share their look: an animated object and static meshes.
const ElementRule kAnimationLook = {"animation", nullptr, {{"file_name", kT}}};
// CheckLook passes "sub_dir" to NeedModel as the directory and "file_name" as the model, always
// with textures.
const ElementRule kMeshLook = {"mesh", nullptr, {{"sub_dir", kT}, {"file_name", kT}}};

// The shared look rules let the same CheckLook path handle <animation> and <mesh> in enemy files.
const Schema kEnemySchema = {
    {"enemy",
     nullptr,
     {{"name", kT},
      {"type", kT},
      {"strength", kR},
      {"damage_collision", kR},
      {"activation_distance", kR},
      {"behavior", kT},
      {"weapon", kT},
      {"explosion_sprite", kT},
      {"explosion_billboard", kT},
      {"sound_die", kT},
      {"sound_hit", kT}}},
    kAnimationLook,
    kMeshLook,
};

// Which of energy, ammo, weapon_name and key counts depends on the "type" read before it;
// CheckItemFile enforces that order.
const Schema kItemSchema = {
    {"item",
     nullptr,
     {{"name", kT},
      {"type", kT},
      {"cycle_duration", kR},
      {"rotation_y_speed", kR},
      {"weapon_name", kT},
      {"energy", kR},
      {"ammo", kI},
      {"key", kI}}},
    kAnimationLook,
    kMeshLook,
};

// The number after "anim_" is an animation slot. CheckAnimFile accepts slots 0 to
// kAnimMaxAnimations - 1 and reports the others.
const Schema kAnimSchema = {
    {"animation", nullptr, {{"mesh", kT}, {"anim_[0-9]*", kT}}},
    {"action", nullptr, {{"name", kT}, {"anim", kT}, {"sound", kT}}},
    {"joint_tracker", nullptr, {{"name", kT}, {"joint", kT}}},
};

// The owner parameter an effect reads for the key it needs (CGmObjShape::FindKeyParam).
constexpr const char* kKeyParam = "param_effect_key_start";

// No escaping: a quote inside text stays as it is.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// `what "name"`, or `<element>` for an element without a name.
std::string Subject(const tinyxml2::XMLElement& e, const char* what) {
    // For <enemy name="bat"> with what "enemy" this gives `enemy "bat"`; for an <enemy> without a
    // name it gives `<enemy>`.
    const char* name = e.Attribute("name");
    return name ? std::string(what) + " " + Quoted(name) : std::string("<") + e.Name() + ">";
}

// Every element of the document, depth first in document order.
void ForEachElement(const tinyxml2::XMLDocument& doc,
                    const std::function<void(const tinyxml2::XMLElement&)>& f) {
    // Only element nodes reach f, because tinyxml2's ToElement gives null for text, comments and
    // declarations. The leave callback does nothing.
    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            if (const tinyxml2::XMLElement* e = node.ToElement()) f(*e);
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
}

// Words come out in the set's sorted order. For {"rifle", "blaster"} the result is "blaster,
// rifle"; an empty set gives an empty string.
std::string List(const std::set<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// game.xml and the player

void Checker::Run() {
    // Every level has the player, whose weapons the items name.
    for (const char* file : PlayerWeaponFiles()) {
        // Player weapons come first: CheckItemFile compares weapon_name against playerWeapons.
        // Items are reached both through CheckGameXml and through the sweep below, so the set must
        // be filled before either runs.
        const std::string rel = std::string("weapon/") + file;
        if (!Exists(rel)) {
            Report(rel, 0, "not found (one of the player's weapons)");
            continue;
        }
        Once(rel, &Checker::CheckWeaponFile);
        // weaponNames gets an entry only for a <weapon> that has everything it needs. A player
        // weapon file that fails that adds no name, and items naming it are then reported as
        // inert.
        if (auto it = weaponNames.find(rel); it != weaponNames.end()) playerWeapons.insert(it->second);
    }
    // Levels lead on to their enemy, item, weapon and animation files. Those files are checked
    // here, before the sweep below, so the sweep only catches files no level reached.
    CheckGameXml();
    // The sounds the program plays by their own names.
    for (const auto& [name, user] : programsounds::kAll)
        NeedSound(Ref{"audio/" + std::string(name), 0, std::string("played by ") + user}, name);
    // Enemies, items, weapons and animated objects no level names yet, by their root element, so that
    // new content is checked before it is placed.
    const std::pair<const char*, FileCheck> kRoots[] = {{"enemy", &Checker::CheckEnemyFile},
                                                        {"item", &Checker::CheckItemFile},
                                                        {"weapon", &Checker::CheckWeaponFile},
                                                        {"animation", &Checker::CheckAnimFile}};
    // The directory only decides where to look. The root element picks the check, so an
    // <animation> file kept under enemy/ is checked with CheckAnimFile.
    for (const std::string dir : {"enemy", "item", "weapon"}) {
        std::vector<std::string> files;
        ListFiles(Full(dir), "*.xml", files);
        for (const std::string& file : files) {
            // Turns the listed path into one relative to dataDir by dropping the dataDir prefix
            // and the separator after it. For dataDir "data", "data/enemy/bat.xml" becomes
            // "enemy/bat.xml".
            const std::string rel = file.substr(dataDir.size() + 1);
            tinyxml2::XMLDocument doc;
            // Files already in checked are skipped before parsing, so a file a level reached is
            // neither parsed nor reported twice.
            if (checked.count(rel) || !ParseXml(rel, doc) || !doc.RootElement()) continue;
            for (const auto& [root, check] : kRoots)
                if (xmlread::IsNamed(*doc.RootElement(), root)) Once(rel, check);
        }
    }
    // Every sample the start-up converts.
    std::vector<std::string> samples;
    // Samples and patches are found by listing their directories, whether or not any level names
    // them.
    ListFiles(Full("audio/sample"), "*.ogg", samples);
    for (const std::string& file : samples) Once(file.substr(dataDir.size() + 1), &Checker::CheckSoundFile);
    // Every patch the start-up renders.
    for (const std::string dir : {"audio/es_mono", "audio/es_stereo"}) {
        std::vector<std::string> files;
        ListFiles(Full(dir), "*.txt", files);
        for (const std::string& file : files) Once(file.substr(dataDir.size() + 1), &Checker::CheckPatchFile);
    }
}

void Checker::CheckGameXml() {
    // Each <level> is checked only after the whole walk, so every report about game.xml itself
    // comes before the level reports.
    const std::string rel = "game.xml";
    tinyxml2::XMLDocument doc;
    if (!Exists(rel)) {
        Report(rel, 0, "not found: the game has no level");
        return;
    }
    if (!ParseXml(rel, doc)) return;
    CheckSchema(rel, doc, kGameSchema);
    // inGame turns on at the first <game> and stays on. The walk runs in document order, so only a
    // <level> written before any <game> is reported.
    bool inGame = false;
    std::vector<std::pair<Ref, std::string>> levels;
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) {
        if (xmlread::IsNamed(e, "game")) inGame = true;
        if (!xmlread::IsNamed(e, "level")) return;
        if (!inGame)
            Report(rel, e.GetLineNum(), "<level> before <game>: the game ignores it");
        else if (const char* name = e.Attribute("name"))
            levels.emplace_back(RefTo(rel, e, "level " + Quoted(name)), name);
        else
            Report(rel, e.GetLineNum(), "<level> without \"name\"");
    });
    // Also reached when every <level> was rejected for its place or a missing name.
    if (levels.empty()) Report(rel, 0, "names no level");
    for (const auto& [at, name] : levels) CheckLevel(at, name);
}

// ---------------------------------------------------------------------------------------------------
// Levels

// One walk over a level file, keeping what the loader keeps from one element to the next (not tied
// to nesting): the level's name, the current object and whether a light is current.
class LevelPass {
  public:
    // curves is null when the curves file is absent or did not load. curvesFile is kept for the
    // messages in either case.
    LevelPass(Checker& checker, std::string file, const CurveList* curves, std::string curvesFile)
        : c(checker), rel(std::move(file)), curves(curves), curvesRel(std::move(curvesFile)) {}

    // The state the handlers share (named, object, light) carries over from one element to the
    // next in document order, whatever the nesting.
    void Element(const tinyxml2::XMLElement& e) {
        const std::string_view name = e.Name();
        if (name == "level") {
            // Only the first <level> that has a name counts. A <level> without a name does not
            // block a later one.
            if (!named) LevelElement(e);
        } else if (name == "entity") {
            // After an <entity> no object or light is current, so a <mesh> or <matrix> that
            // follows is reported as outside one.
            object = -1;
            light = false;
        } else if (name == "light") {
            LightElement(e);
        } else if (name == "mesh") {
            MeshElement(e);
        } else if (name == "matrix") {
            if (object < 0 && !light)
                c.Report(rel, e.GetLineNum(), "<matrix> outside an object or light is ignored");
        } else if (IsLevelObject(e.Name())) {
            ObjectElement(e);
        } else if (name.substr(0, 7) == "object_") {
            object = -1; // an unknown kind: the loader clears its current object
            light = false;
        }
    }

    // Links and keys, once every object is known.
    void Finish() {
        // All names are gathered first, so a link may name an object defined later in the file.
        std::set<std::string> names;
        for (const Object& o : objects) names.insert(o.name);
        for (const Link& link : links)
            if (!names.count(link.target))
                c.At(link.at, link.attribute + " names no object " + Quoted(link.target));
        for (const Object& o : objects) {
            // The effect looks for bit (key % 32); a negative key asks for none.
            if (!o.effect || o.key < 0 || keysGiven.count(o.key % CGmObjShapePlayer::kKeyCount)) continue;
            c.At(o.keyAt, "effect_key_start " + std::to_string(o.key) +
                              ": no key item in this level gives that key, so the effect never starts");
        }
    }

  private:
    // What the pass remembers of one object. key stays -1 unless the key parameter was read, and
    // keyAt is only set along with it.
    struct Object {
        std::string name;
        LevelObjectKind kind = LevelObjectKind::kNone;
        bool visible = true, collidable = false, effect = false;
        int key = -1;
        Ref keyAt;
        Ref at;
    };
    // A "link<N>" attribute and the object name it points at, resolved in Finish.
    struct Link {
        Ref at;
        std::string attribute, target;
    };

    // Attributes are handled in document order. Setting named here is what lets ObjectElement
    // accept objects.
    void LevelElement(const tinyxml2::XMLElement& e) {
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            const std::string value = a->Value();
            const Ref at = c.RefTo(rel, *a, "level");
            if (key == "name") {
                named = true;
                levelName = value;
            } else if (key == "audio_bg") {
                c.NeedSound(at, value);
            } else if (key == "es_patch") {
                c.Need(at, "patch", "audio/" + value, &Checker::CheckPatchFile);
            } else if (key == "skybox") {
                // A skybox needs one texture for each face name that FaceTextures derives from the
                // value.
                for (const std::string& face : CGmObjSkybox::FaceTextures(value))
                    c.NeedTexture(at, face, "skybox " + value);
            }
        }
        if (!named) c.Report(rel, e.GetLineNum(), "<level> without \"name\": the loader creates no object");
    }

    void ObjectElement(const tinyxml2::XMLElement& e) {
        // The current object is cleared before any early return, so the meshes of an ignored
        // object find no object to attach to.
        object = -1;
        light = false;
        if (!named) {
            c.Report(rel, e.GetLineNum(),
                     std::string("<") + e.Name() + "> before the level's name is ignored");
            return;
        }
        Object o;
        o.kind = LevelObjectKindOf(e.Name());
        o.at = c.RefTo(rel, e, Subject(e, "object"));
        // dynamic decides whether "mass" counts, and kinematic whether "curve" counts.
        const bool dynamic = o.kind == LevelObjectKind::kDynamic || o.kind == LevelObjectKind::kEnemy;
        const bool kinematic = o.kind == LevelObjectKind::kKinematic || o.kind == LevelObjectKind::kItem;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string key = a->Name();
            const std::string value = a->Value();
            const Ref at = c.RefTo(rel, *a, o.at.subject);
            int number = 0;
            if (key == "name") {
                o.name = value;
            } else if (key == "file_name") {
                FileName(at, o.kind, value);
            } else if (key == "collidable") {
                // If the number does not read, the flag keeps its default (collidable false,
                // visible true).
                if (xmlread::ReadInt(a->Value(), number)) o.collidable = number != 0;
            } else if (key == "visible") {
                if (xmlread::ReadInt(a->Value(), number)) o.visible = number != 0;
            } else if (key == "render") {
                if (LevelRenderOf(value) == LevelRender::kNone)
                    c.At(at, "unknown render mode " + Quoted(value));
            } else if (key == "trigger") {
                if (LevelTriggerType(value) == CGmObjShape::kTriggerNone)
                    c.At(at, "unknown trigger " + Quoted(value));
            } else if (key == "mass") {
                if (!dynamic) c.At(at, "\"mass\" is ignored: only dynamic objects have a mass");
            } else if (key == "curve") {
                CurveAttribute(at, kinematic, value);
            } else if (key == "effect") {
                o.effect = IsEffectName(value);
                if (!o.effect) c.At(at, "unknown effect " + Quoted(value));
            } else if (key.compare(0, 4, "link") == 0) {
                // "link%d" with a number of 0 or more, as the loader reads it.
                if (xmlread::ReadInt(key.c_str() + 4, number) && number >= 0)
                    links.push_back({at, key, value});
            } else if (key == kKeyParam) {
                // A non-finite value, or one of 1e9 or more in size, is skipped so the int cast
                // cannot overflow. trunc rounds toward zero: 2.7 gives key 2, and -0.5 gives 0,
                // not a negative key.
                double k = 0;
                if (xmlread::ReadDouble(a->Value(), k) && std::isfinite(k) && std::fabs(k) < 1e9) {
                    o.key = static_cast<int>(std::trunc(k));
                    o.keyAt = at;
                }
            }
        }
        // The new object becomes current, so the <mesh> elements after it attach to it.
        objects.push_back(o);
        object = static_cast<int>(objects.size()) - 1;
    }

    void FileName(const Ref& at, LevelObjectKind kind, const std::string& value) {
        if (kind == LevelObjectKind::kEnemy) {
            c.Need(at, "enemy file", "enemy/" + value, &Checker::CheckEnemyFile);
        } else if (kind == LevelObjectKind::kItem) {
            const std::string item = "item/" + value;
            // A key counts only once the item file has been checked and has stored a valid key in
            // itemKeys. An item with no key, or one outside the range, adds nothing.
            if (!c.Need(at, "item file", item, &Checker::CheckItemFile)) return;
            if (auto it = c.itemKeys.find(item); it != c.itemKeys.end()) keysGiven.insert(it->second);
        } else {
            c.At(at, "\"file_name\" is ignored: only enemies and items read a file");
        }
    }

    // The checks go in order: wrong kind of object, then no curves loaded, then a name missing
    // from the loaded curves.
    void CurveAttribute(const Ref& at, bool kinematic, const std::string& value) {
        if (!kinematic) {
            c.At(at, "\"curve\" is ignored: only kinematic objects follow a curve");
            return;
        }
        if (!curves) {
            c.At(at, "curve " + Quoted(value) + ": the level has no curves file " + curvesRel);
            return;
        }
        // Matched exactly against the curveName of each loaded curve.
        for (const auto& curve : *curves)
            if (curve->curveName == value) return;
        c.At(at, "curve " + Quoted(value) + " is not in " + curvesRel);
    }

    void MeshElement(const tinyxml2::XMLElement& e) {
        if (object < 0) {
            c.Report(rel, e.GetLineNum(), "<mesh> outside an object is ignored");
            return;
        }
        const char* name = e.Attribute("name");
        if (!name) return;
        const Object& o = objects[static_cast<size_t>(object)];
        // meshes holds every object name from the models loaded for this level so far. A name
        // already there is not loaded again and is not reported.
        if (meshes.count(name)) return; // loaded before: the loader reuses it
        std::vector<std::string> loaded;
        // Invisible collidable objects are loaded without textures.
        const bool textures = o.visible || !o.collidable;
        // The model looked for is model/<level>/<name>.obj. When NeedModel fails, nothing is added
        // to meshes and no further report is made here.
        if (!c.NeedModel(c.RefTo(rel, e, o.at.subject), levelName + "/", std::string(name) + ".obj", textures,
                         &loaded))
            return;
        // All object names the model loaded are kept, even if the wanted one is missing, so a
        // later mesh found in the same file is not loaded again.
        meshes.insert(loaded.begin(), loaded.end());
        if (!meshes.count(name))
            c.At(c.RefTo(rel, e, o.at.subject), "model/" + levelName + "/" + name +
                                                    ".obj has no object named " + Quoted(name) +
                                                    ", so the object gets no mesh");
    }

    void LightElement(const tinyxml2::XMLElement& e) {
        // A light ends the current object. It becomes current only when it has a name, which is
        // what lets a later <matrix> count.
        object = -1;
        light = false;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            if (key == "name") light = true;
            if (key == "type" && LevelLightTypeOf(a->Value()) == LevelLightType::kNone)
                c.At(c.RefTo(rel, *a, Subject(e, "light")), "unknown light type " + Quoted(a->Value()));
        }
        if (!light) c.Report(rel, e.GetLineNum(), "<light> without \"name\": no light is made");
    }

    // The pass reports through c and reads and writes the checker's itemKeys.
    Checker& c;
    std::string rel;
    const CurveList* curves;
    std::string curvesRel;
    bool named = false;
    std::string levelName;
    int object = -1; // index in objects, -1 for none
    bool light = false;
    std::vector<Object> objects;
    std::vector<Link> links;
    // Keys that item objects placed in this level give, as read from their item files.
    std::set<int> keysGiven;
    std::set<std::string> meshes; // every mesh object loaded so far
};

void Checker::CheckLevel(const Ref& at, const std::string& level) {
    // For level "cave" this gives model/cave/cave, so the level reads model/cave/cave.xml,
    // cave_curves.xml and cave_skeleton.xml.
    const std::string stem = "model/" + level + "/" + level;
    // The curves file is read only when it is there.
    const std::string curvesRel = stem + "_curves.xml";
    CurveList curves;
    bool haveCurves = false;
    // The curves are loaded before the level walk, because curve attributes are matched against
    // them during it.
    if (Exists(curvesRel)) {
        tinyxml2::XMLDocument doc;
        if (ParseXml(curvesRel, doc)) {
            CheckSchema(curvesRel, doc, kCurvesSchema);
            haveCurves = LoadCurves(Full(curvesRel).c_str(), curves);
        }
    }

    const std::string rel = stem + ".xml";
    tinyxml2::XMLDocument doc;
    if (!Exists(rel)) {
        Missing(at, "level file", rel);
        return;
    }
    if (!ParseXml(rel, doc)) return;
    CheckSchema(rel, doc, kLevelSchema);
    // A curves file that exists but fails to load counts as absent.
    LevelPass pass(*this, rel, haveCurves ? &curves : nullptr, curvesRel);
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) { pass.Element(e); });
    // Finish runs after the walk, once every object and every key item is known.
    pass.Finish();

    // The skeleton check comes last, and a missing skeleton ends the level check only after the
    // level file has been fully checked.
    const std::string skeletonRel = stem + "_skeleton.xml";
    if (!Exists(skeletonRel)) {
        Missing(at, "skeleton", skeletonRel, "the player is not placed");
        return;
    }
    tinyxml2::XMLDocument skeletonDoc;
    if (!ParseXml(skeletonRel, skeletonDoc)) return;
    CheckSchema(skeletonRel, skeletonDoc, kSkeletonSchema);
    Skeleton skeleton;
    // The load result is not tested; only whether the entry bone can be found counts.
    LoadSkeleton(Full(skeletonRel).c_str(), skeleton);
    if (!FindBone(skeleton, CGmObjLevel::kPlayerEntryJoint))
        Report(skeletonRel, 0,
               std::string("no bone \"") + CGmObjLevel::kPlayerEntryJoint + "\": the player is not placed");
}

// ---------------------------------------------------------------------------------------------------
// Weapons, enemies, items

bool Checker::CheckWeaponFile(const std::string& rel) {
    // Returns false only when the file does not parse; content problems are reported but still
    // return true.
    tinyxml2::XMLDocument doc;
    if (!ParseXml(rel, doc)) return false;
    CheckSchema(rel, doc, kWeaponSchema);
    bool any = false;
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) {
        if (!xmlread::IsNamed(e, "weapon")) return;
        any = true;
        const Ref at = RefTo(rel, e, Subject(e, "weapon"));
        const char* type = e.Attribute("shot_type");
        int count = 0;
        double damage = 0, force = 0, speed = 0;
        // The numbers start at zero, so an attribute that is missing or unreadable fails its
        // "above 0" need.
        xmlread::ReadInt(e.Attribute("shot_count"), count);
        xmlread::ReadDouble(e.Attribute("shot_damage"), damage);
        xmlread::ReadDouble(e.Attribute("shot_force"), force);
        xmlread::ReadDouble(e.Attribute("shot_speed"), speed);
        // What the weapon reader needs before the element takes effect.
        std::string missing;
        // Gathers every unmet need into one message, e.g. "it needs a shot_type, shot_speed above
        // 0".
        const auto need = [&](bool ok, const char* what) {
            if (!ok) missing += std::string(missing.empty() ? "" : ", ") + what;
        };
        need(e.Attribute("name") && *e.Attribute("name"), "a name");
        need(type && *type, "a shot_type");
        need(count > 0, "shot_count above 0");
        need(damage > 0, "shot_damage above 0");
        need(force > 0, "shot_force above 0");
        need(speed > 0, "shot_speed above 0");
        if (!missing.empty()) At(at, "changes nothing: it needs " + missing);
        if (type && *type && !IsShotKind(type))
            At(RefTo(rel, e, at.subject), "unknown shot_type " + Quoted(type));
        // Only a complete <weapon> gives the file a name. If several are complete, the last one
        // read gives the name.
        if (missing.empty()) weaponNames[rel] = e.Attribute("name");
        // Every "sound_*" attribute with a non-empty value needs its sound, whether or not the
        // weapon is complete.
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next())
            if (std::strncmp(a->Name(), "sound_", 6) == 0 && *a->Value())
                NeedSound(RefTo(rel, *a, at.subject), a->Value());
    });
    if (!any) Report(rel, 0, "no <weapon> element: the weapon has no shots");
    return true;
}

void Checker::CheckLook(const std::string& rel, const tinyxml2::XMLElement& e, const std::string& dir) {
    // Shared by enemy and item files. dir puts the animation file in the caller's own directory,
    // so file_name "bat.xml" in an enemy file means enemy/bat.xml.
    const char* file = e.Attribute("file_name");
    const Ref at = RefTo(rel, e, std::string("<") + e.Name() + ">");
    if (!file || !*file) {
        At(at, "no \"file_name\": ignored");
    } else if (xmlread::IsNamed(e, "animation")) {
        Need(at, "animation file", dir + file, &Checker::CheckAnimFile);
    } else if (xmlread::IsNamed(e, "mesh")) {
        const char* subDir = e.Attribute("sub_dir");
        // A mesh without "sub_dir" is looked up with an empty directory. Textures are always
        // required for these meshes.
        NeedModel(at, subDir ? subDir : "", file, true);
    }
}

bool Checker::CheckEnemyFile(const std::string& rel) {
    tinyxml2::XMLDocument doc;
    // Returns false only when the file does not parse.
    if (!ParseXml(rel, doc)) return false;
    CheckSchema(rel, doc, kEnemySchema);
    bool seen = false;
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) {
        if (!xmlread::IsNamed(e, "enemy")) {
            // <animation> and <mesh> are checked wherever they appear, before or after the
            // <enemy>.
            if (xmlread::IsNamed(e, "animation") || xmlread::IsNamed(e, "mesh")) CheckLook(rel, e, "enemy/");
            return;
        }
        // Only the first <enemy> is checked; later ones are only reported.
        if (seen) {
            Report(rel, e.GetLineNum(), "a second <enemy> is ignored");
            return;
        }
        seen = true;
        const std::string subject = Subject(e, "enemy");
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            const std::string value = a->Value();
            const Ref at = RefTo(rel, *a, subject);
            // A behavior word BehaviourOf does not know gives a negative value.
            if (key == "behavior" && CGmObjShapeDynamicEnemyXML::BehaviourOf(value) < 0)
                At(at, "unknown behavior " + Quoted(value));
            else if (key == "weapon")
                Need(at, "weapon file", "weapon/" + value, &Checker::CheckWeaponFile);
            else if ((key == "explosion_sprite" || key == "explosion_billboard") && !value.empty())
                NeedTexture(at, value);
            else if ((key == "sound_die" || key == "sound_hit") && !value.empty())
                NeedSound(at, value);
        }
    });
    if (!seen) Report(rel, 0, "no <enemy> element: the enemy keeps the defaults");
    return true;
}

bool Checker::CheckItemFile(const std::string& rel) {
    using Item = CGmObjShapeKinematicItem;
    tinyxml2::XMLDocument doc;
    if (!ParseXml(rel, doc)) return false;
    CheckSchema(rel, doc, kItemSchema);
    // Unlike enemies, every <item> element is checked, and each one with a valid key writes
    // itemKeys for this file, the last one winning.
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) {
        if (!xmlread::IsNamed(e, "item")) {
            if (xmlread::IsNamed(e, "animation") || xmlread::IsNamed(e, "mesh")) CheckLook(rel, e, "item/");
            return;
        }
        const std::string subject = Subject(e, "item");
        // Attributes count in document order: the contents only after a "type" that takes them.
        int type = Item::kNone;
        bool weaponNamed = false;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const std::string key = a->Name();
            const std::string value = a->Value();
            const Ref at = RefTo(rel, *a, subject);
            // Worked out again for each attribute, from the type read so far.
            const bool weaponItem = type == Item::kWeapon || type == Item::kAmmo;
            const auto ignored = [&](const char* which) {
                At(at, Quoted(key) + " is ignored: it counts only after type " + which);
            };
            int number = 0;
            if (key == "type") {
                type = Item::TypeFromWord(value);
                if (type == Item::kNone) At(at, "unknown type " + Quoted(value));
            } else if (key == "weapon_name") {
                if (!weaponItem) {
                    ignored("\"weapon\" or \"ammo\"");
                } else {
                    weaponNamed = true;
                    // playerWeapons is filled by Run before items are checked. When it is empty,
                    // every weapon_name is reported with an empty list.
                    if (!playerWeapons.count(value))
                        At(at, "weapon_name " + Quoted(value) + " is none of the player's weapons (" +
                                   List(playerWeapons) + "): the item is inert");
                }
            } else if (key == "energy") {
                if (type != Item::kEnergy) ignored("\"energy\"");
            } else if (key == "ammo") {
                if (!weaponItem)
                    ignored("\"weapon\" or \"ammo\"");
                else if (xmlread::ReadInt(a->Value(), number) && number <= 0)
                    At(at, "ammo must be above 0");
            } else if (key == "key") {
                if (type != Item::kKey) {
                    ignored("\"key\"");
                } else if (xmlread::ReadInt(a->Value(), number)) {
                    // Only keys from 0 to kKeyCount - 1 are stored in itemKeys, which LevelPass
                    // relies on when it reduces an object's key by the same count.
                    if (number < 0 || number >= CGmObjShapePlayer::kKeyCount)
                        At(at, "key " + value + " is outside 0.." +
                                   std::to_string(CGmObjShapePlayer::kKeyCount - 1) +
                                   ": the item can never be taken");
                    else
                        itemKeys[rel] = number;
                }
            }
        }
        // Checked after all attributes, so a weapon_name written anywhere after a weapon or ammo
        // type counts.
        if ((type == Item::kWeapon || type == Item::kAmmo) && !weaponNamed)
            At(RefTo(rel, e, subject), "no \"weapon_name\": the item is inert");
    });
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Animated objects and their MD5 files

bool Checker::CheckAnimFile(const std::string& rel) {
    // Returns whether an md5mesh was loaded, so a file that parses but loads no model still
    // returns false.
    tinyxml2::XMLDocument doc;
    if (!ParseXml(rel, doc)) return false;
    CheckSchema(rel, doc, kAnimSchema);
    Md5Model model;
    // loaded gates every later element: action and joint_tracker are only checked against a loaded
    // model.
    bool loaded = false, sawAnimation = false;
    std::string meshRel;
    ForEachElement(doc, [&](const tinyxml2::XMLElement& e) {
        const Ref at = RefTo(rel, e, std::string("<") + e.Name() + ">");
        if (xmlread::IsNamed(e, "animation")) {
            // If an earlier <animation> failed to load, a later one is tried. It keeps the mesh
            // path of the earlier one unless it gives its own "mesh".
            if (loaded) return; // a later "animation" is ignored once a model is loaded
            sawAnimation = true;
            std::vector<std::string> anims;
            for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
                int n = -1;
                if (std::strcmp(a->Name(), "mesh") == 0) meshRel = a->Value();
                // Only names of the form anim_<integer> are animation slots, e.g. anim_2 is slot
                // 2; the "mesh" attribute was already taken above.
                if (std::strncmp(a->Name(), "anim_", 5) != 0 || !xmlread::ReadInt(a->Name() + 5, n)) continue;
                if (n < 0 || n >= kAnimMaxAnimations) {
                    At(RefTo(rel, *a, "<animation>"), Quoted(a->Name()) +
                                                          " is ignored: the numbers go from 0 to " +
                                                          std::to_string(kAnimMaxAnimations - 1));
                    continue;
                }
                // The list grows to the highest slot plus one and leaves gaps empty: anim_0 and
                // anim_2 give three entries with slot 1 empty.
                if (anims.size() <= size_t(n)) anims.resize(size_t(n) + 1);
                anims[size_t(n)] = a->Value();
            }
            if (meshRel.empty()) {
                At(at, "no \"mesh\": no model is loaded");
                return;
            }
            if (!Exists(meshRel)) {
                Missing(at, "md5mesh", meshRel);
                return;
            }
            filesRead.insert(meshRel);
            // Whatever the loader writes to stderr while loading is captured and used as the
            // reason in the report.
            const std::string why =
                Captured(STDERR_FILENO, [&] { loaded = model.LoadMesh(Full(meshRel).c_str()); });
            if (!loaded) {
                Report(meshRel, 0, "cannot be read as an md5mesh" + (why.empty() ? "" : " (" + why + ")"));
                return;
            }
            // Animations are added in slot order, skipping the ones that are missing or fail, so
            // model.anims holds only those that loaded.
            for (size_t n = 0; n < anims.size(); ++n) {
                const std::string& animRel = anims[n];
                if (animRel.empty()) {
                    At(at, "no anim_" + std::to_string(n) + ": the animations after it take lower numbers");
                    continue;
                }
                if (!Exists(animRel)) {
                    Missing(at, "md5anim", animRel);
                    continue;
                }
                filesRead.insert(animRel);
                std::unique_ptr<Md5Anim> anim;
                const std::string reason =
                    Captured(STDERR_FILENO, [&] { anim = LoadAnim(model, Full(animRel).c_str()); });
                if (anim)
                    model.AddAnim(std::move(anim));
                else
                    Report(animRel, 0,
                           "does not load with " + meshRel +
                               (reason.empty() ? " (unreadable, or its skeleton differs from the mesh's)"
                                               : " (" + reason + ")"));
            }
            // Each part's shader text names its texture (its first word).
            for (const Md5MeshPart& part : model.parts) {
                // The %255s width leaves room for the terminator in the 256-byte buffer, and reads
                // the first whitespace-separated word.
                char texture[256] = {};
                if (std::sscanf(part.shader, "%255s", texture) == 1)
                    NeedTexture(at, texture, "shader in " + meshRel);
            }
        } else if (!loaded) {
            At(at, "ignored: no model is loaded before it");
        } else if (xmlread::IsNamed(e, "action")) {
            // Attributes are taken in document order, so only those after "name" are checked.
            bool named = false;
            for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
                const std::string_view key = a->Name();
                const Ref attributeAt = RefTo(rel, *a, Subject(e, "action"));
                if (key == "name") {
                    named = true;
                } else if (!named) {
                    At(attributeAt, Quoted(a->Name()) + " before \"name\" is ignored");
                } else if (key == "anim") {
                    std::vector<int> numbers;
                    // Each slot number is checked against the animations that actually loaded, not
                    // against the anim_ slots the file declared.
                    ReadAnimNumbers(a->Value(), numbers);
                    for (int n : numbers)
                        if (n < 0 || size_t(n) >= model.anims.size())
                            At(attributeAt, "animation " + std::to_string(n) +
                                                " does not exist (the model has " +
                                                std::to_string(model.anims.size()) + ")");
                } else if (key == "sound") {
                    NeedSound(attributeAt, a->Value());
                }
            }
        } else if (xmlread::IsNamed(e, "joint_tracker")) {
            // A joint_tracker without a "joint" attribute is not reported.
            const char* joint = e.Attribute("joint");
            if (joint && model.FindJoint(joint) < 0)
                At(RefTo(rel, e, Subject(e, "joint_tracker")),
                   "joint " + Quoted(joint) + " is not in " + meshRel);
        }
    });
    // Reported once for the whole file; a file whose <animation> elements all failed is reported
    // through them instead.
    if (!sawAnimation) Report(rel, 0, "no <animation> element: no model is loaded");
    return loaded;
}
