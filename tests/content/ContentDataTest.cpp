// The content hangs together: every file the game names exists, every mesh a level names is found in
// its file with a material and texture that exist, the cockpit carries its lamps and bones, and every
// patch loads and asks to stop.
#include "ContentUtil.h"

#include "res/XmlSkeleton.h"
#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

using namespace contenttest;

namespace {

// A sound as the game names it: patches are rendered to their WAV at start-up, and the Ogg samples
// of audio/sample/ converted to WAV beside them.
bool SoundAvailable(const std::string& name) {
    // Only the last extension is cut off: "es_mono/key_00b.wav" gives "es_mono/key_00b". With no
    // dot, rfind returns npos and substr keeps the whole name.
    const std::string stem = name.substr(0, name.rfind('.'));
    // rfind(prefix, 0) is a starts-with test. A patch sound counts when its patch text exists:
    // "es_mono/key_00b.wav" is checked as "audio/es_mono/key_00b.txt".
    if (name.rfind("es_mono/", 0) == 0 || name.rfind("es_stereo/", 0) == 0) return DataExists("audio/" + stem + ".txt");
    // "sample/Claves_conv_00a.wav" is checked as "audio/sample/Claves_conv_00a.ogg", the file it
    // is converted from.
    if (name.rfind("sample/", 0) == 0) return DataExists("audio/" + stem + ".ogg");
    // Any other name must exist as given under audio/, for example "audio/tac_00a.ogg".
    return DataExists("audio/" + name);
}

// The material library of an OBJ holds each object's material, and its texture exists.
void ExpectMaterials(const std::string& model, const std::string& file) {
    std::string library;
    // LoadObj also returns the name of the material library the OBJ refers to. The assertions
    // below end only this helper, so the calling test goes on with its next model.
    const auto meshes = LoadObj(model, file, &library);
    ASSERT_FALSE(meshes.empty()) << model << "/" << file;
    ASSERT_FALSE(library.empty()) << model << "/" << file;
    // The library is looked up beside the OBJ, in the same model directory.
    const std::string mtl = ReadData("model/" + model + "/" + library);
    ASSERT_FALSE(mtl.empty()) << library;
    for (const auto& m : meshes) {
        Material material;
        std::string texture, bump;
        // Each mesh's material name must be found in the library text. The bump texture is read
        // but not checked.
        EXPECT_TRUE(CGMeshObj::LoadMaterial(mtl.c_str(), m->materialName, material, &texture, &bump))
            << file << ": " << m->materialName;
        if (!texture.empty()) {
            EXPECT_TRUE(DataExists("tex/" + texture)) << texture;
            // A texture is only usable when the mesh carries texture coordinates, so a textured
            // material on a mesh without them fails here.
            EXPECT_TRUE(m->useTexCoordArray) << file << ": textured material without coordinates";
        }
    }
}

// Fixed paths the game opens by name, relative to the data directory.
TEST(ContentData, TheFilesTheGameNamesExist) {
    for (const char* f : {"game.xml", "tex/bg_00a.png", "tex/passepartout_00a.png", "tex/crosshair_focus_00a.png",
                          "tex/target_frame_00a.png", "tex/dot_00a.png", "tex/blank_white_00a.png",
                          "tex/flash_yellow_00a.png", "tex/shot_rocket_trail_00a.png", "weapon/lazer_std.xml",
                          "weapon/beamer_std.xml", "weapon/rocket_std.xml", "audio/bab.ogg",
                          "model/cockpit/cockpit_00e_skeleton.xml", "tex/explosion_00a.png", "tex/explosion_ring_00a.png"})
        EXPECT_TRUE(DataExists(f)) << f;
    // Sound names go through SoundAvailable, so rendered and converted sounds are found by their
    // source files.
    for (const char* s : {"SPDKick005b.wav", "ur_00c.wav", "tac_00a.ogg", "sample/Claves_conv_00a.wav",
                          "sample/Tom_5_conv_00a.wav", "es_mono/key_00b.wav", "es_mono/noise_colored_00b.wav",
                          "es_mono/win_00a.wav"})
        EXPECT_TRUE(SoundAvailable(s)) << s;
    const std::pair<const char*, const char*> models[] = {
        {"title_quarnivelte_00a", "title_quarnivelte_00a_quarnivelte_00b.obj"},
        {"title_quarnivelte_00a", "title_quarnivelte_00a_play_00a.obj"},
        {"title_quarnivelte_00a", "title_quarnivelte_00a_quit_00a.obj"},
        {"intro", "vurn_logo_00b.obj"},
        {"splash", "splash_finish_00a.obj"},
        {"splash", "splash_stageComplete_00a.obj"},
        {"splash", "splash_crash_00b.obj"},
        {"splash", "splash_gameOver_00b.obj"},
        {"splash", "splash_manual_00a.obj"},
        {"cockpit", "cockpit_00e.obj"},
        {"cockpit", "cockpit_00e_interface_00a.obj"},
        {"cockpit", "cockpit_00e_interface_01a.obj"},
        {"cockpit", "cockpit_00e_interface_02a.obj"},
        {"shot_lazer_00a", "shot_lazer_00a.obj"},
        {"shot_beamer_00a", "shot_beamer_00a.obj"},
        {"shot_rocket_00a", "shot_rocket_00a.obj"},
    };
    // Each pair is a model directory and an OBJ file inside it.
    for (const auto& [model, file] : models) ExpectMaterials(model, file);
}

// An animated-object XML: the md5 files it names exist, its actions' sounds are available.
void ExpectAnimationFiles(const std::string& xml) {
    // The helper is reached from many enemy and item files; the trace tags every failure with the
    // animation XML it came from.
    SCOPED_TRACE(xml);
    tinyxml2::XMLDocument doc;
    const std::string text = ReadData(xml);
    ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* anim = doc.FirstChildElement("animation");
    ASSERT_NE(anim, nullptr);
    // The mesh attribute is passed on as a std::string, and building one from a null pointer is
    // undefined, so its presence is asserted first.
    ASSERT_NE(anim->Attribute("mesh"), nullptr);
    EXPECT_TRUE(DataExists(anim->Attribute("mesh"))) << anim->Attribute("mesh");
    int anims = 0;
    // Every attribute whose name begins with "anim_" names an animation file, and at least one is
    // required.
    for (const tinyxml2::XMLAttribute* a = anim->FirstAttribute(); a; a = a->Next())
        if (std::strncmp(a->Name(), "anim_", 5) == 0) {
            ++anims;
            EXPECT_TRUE(DataExists(a->Value())) << a->Value();
        }
    EXPECT_GE(anims, 1);
    // The sound of an action is optional; only actions that name one are checked.
    for (const tinyxml2::XMLElement* e = anim->FirstChildElement("action"); e; e = e->NextSiblingElement("action"))
        if (const char* sound = e->Attribute("sound")) {
            EXPECT_TRUE(SoundAvailable(sound)) << sound;
        }
}

// The "mesh" and "animation" elements of an enemy or item file (animation paths are relative to dir).
void ExpectLookFiles(const tinyxml2::XMLElement* parent, const std::string& dir) {
    // The helper recurses into every child, matched or not, so mesh and animation elements are
    // found at any depth below the parent.
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Name();
        if (name == "animation") {
            // Animation paths are joined to dir, for example "item/" plus the file name.
            ExpectAnimationFiles(dir + e->Attribute("file_name"));
        } else if (name == "mesh") {
            // A mesh lives at model/<sub_dir>/<file_name>, and its materials are checked in the
            // same directory.
            const std::string sub = e->Attribute("sub_dir"), file = e->Attribute("file_name");
            EXPECT_TRUE(DataExists("model/" + sub + "/" + file)) << sub << "/" << file;
            ExpectMaterials(sub, file);
        }
        ExpectLookFiles(e, dir);
    }
}

// Every attribute of the weapon element whose name begins with "sound_" must name an available
// sound.
void ExpectWeaponFiles(const std::string& file) {
    tinyxml2::XMLDocument doc;
    const std::string text = ReadData(file);
    ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << file;
    const tinyxml2::XMLElement* w = doc.FirstChildElement("weapon");
    ASSERT_NE(w, nullptr) << file;
    for (const tinyxml2::XMLAttribute* a = w->FirstAttribute(); a; a = a->Next())
        if (std::strncmp(a->Name(), "sound_", 6) == 0) {
            EXPECT_TRUE(SoundAvailable(a->Value())) << file << ": " << a->Value();
        }
}

// Returns bare file names of the .xml files in one data directory. directory_iterator gives no set
// order, so sorting keeps the order of failures stable from run to run.
std::vector<std::string> XmlFiles(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(DataPath(dir)))
        if (e.path().extension() == ".xml") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Only files whose root is an enemy element count; each needs a known behaviour, positive strength
// and activation distance, and existing explosion textures and sounds.
TEST(ContentData, EnemiesNameOnlyWhatExists) {
    int enemies = 0;
    for (const std::string& f : XmlFiles("enemy")) {
        tinyxml2::XMLDocument doc;
        const std::string text = ReadData("enemy/" + f);
        ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << f;
        const tinyxml2::XMLElement* e = doc.FirstChildElement("enemy");
        if (!e) continue; // an animated-object file, checked through the enemy that names it
        SCOPED_TRACE(f);
        ++enemies;
        const std::string behavior = e->Attribute("behavior") ? e->Attribute("behavior") : "";
        EXPECT_TRUE(behavior == "magnet" || behavior == "orient_and_shoot" || behavior == "move_random") << behavior;
        EXPECT_GT(e->DoubleAttribute("strength"), 0.0);
        // With -1 as the default, a missing activation distance fails the check.
        EXPECT_GT(e->DoubleAttribute("activation_distance", -1), 0.0);
        // The weapon is optional and is named relative to weapon/.
        if (const char* w = e->Attribute("weapon")) ExpectWeaponFiles("weapon/" + std::string(w));
        for (const char* tex : {"explosion_sprite", "explosion_billboard"}) {
            ASSERT_NE(e->Attribute(tex), nullptr) << tex;
            EXPECT_TRUE(DataExists("tex/" + std::string(e->Attribute(tex)))) << e->Attribute(tex);
        }
        for (const char* sound : {"sound_die", "sound_hit"}) {
            ASSERT_NE(e->Attribute(sound), nullptr) << sound;
            EXPECT_TRUE(SoundAvailable(e->Attribute(sound))) << e->Attribute(sound);
        }
        ExpectLookFiles(e, "enemy/");
        // Only a direct child is looked for here, although ExpectLookFiles also checks nested
        // animations.
        EXPECT_NE(e->FirstChildElement("animation"), nullptr) << "enemies shoot and show their wind-up through an animation";
    }
    // At least four enemy files must be found.
    EXPECT_GE(enemies, 4);
}

TEST(ContentData, ItemsNameOnlyWhatExistsAndGiveSomething) {
    // The three weapons whose files exist; weapon and ammo items must name one of them.
    const std::set<std::string> weapons = {"lazer_std", "beamer_std", "rocket_std"};
    std::set<std::string> types;
    for (const std::string& f : XmlFiles("item")) {
        tinyxml2::XMLDocument doc;
        const std::string text = ReadData("item/" + f);
        ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << f;
        const tinyxml2::XMLElement* e = doc.FirstChildElement("item");
        if (!e) continue;
        SCOPED_TRACE(f);
        // The game takes the contents only from attributes that stand after "type".
        const tinyxml2::XMLAttribute* a = e->FirstAttribute();
        // Attributes are walked in document order up to "type", each compared with the four
        // content names; the loop leaves a on the type attribute, or null if there is none.
        while (a && std::strcmp(a->Name(), "type") != 0) {
            for (const char* late : {"weapon_name", "energy", "ammo", "key"}) EXPECT_STRNE(a->Name(), late);
            a = a->Next();
        }
        // In the test body this fatal assertion ends the whole test, so items after one without a
        // type go unchecked.
        ASSERT_NE(a, nullptr) << "no type";
        const std::string type = a->Value();
        types.insert(type);
        if (type == "weapon" || type == "ammo") {
            // A missing weapon_name becomes an empty string, which the set does not hold, so the
            // check fails.
            EXPECT_TRUE(weapons.count(e->Attribute("weapon_name") ? e->Attribute("weapon_name") : "")) << "weapon_name";
            EXPECT_GT(e->IntAttribute("ammo"), 0);
        } else if (type == "energy") {
            EXPECT_GT(e->DoubleAttribute("energy"), 0.0);
        } else if (type == "key") {
            // The -1 default makes a missing key fail; key numbers 0 through 31 are accepted.
            EXPECT_GE(e->IntAttribute("key", -1), 0);
            EXPECT_LE(e->IntAttribute("key", -1), 31);
            EXPECT_NE(e->FirstChildElement("mesh"), nullptr) << "the cockpit shows a key's first mesh";
        } else {
            ADD_FAILURE() << "unknown type " << type;
        }
        EXPECT_TRUE(e->FirstChildElement("mesh") || e->FirstChildElement("animation")) << "an item has a look";
        ExpectLookFiles(e, "item/");
    }
    // The set must equal the four types exactly: a type no item uses fails here, as does an
    // unknown one.
    EXPECT_EQ(types, (std::set<std::string>{"weapon", "energy", "ammo", "key"}));
}

// Enemies and items placed in the levels read files that exist, and links name objects of the level.
TEST(ContentData, LevelsPlaceEnemiesAndItemsThatExist) {
    for (const std::string& level : GameLevels()) {
        SCOPED_TRACE(level);
        LevelFile file;
        ASSERT_TRUE(file.Load(level));
        std::set<std::string> names;
        // The names of all level objects are collected first, so a link can name an object that
        // appears later in the file.
        for (const LevelObject& o : file.objects) names.insert(o.name);
        int enemies = 0, items = 0;
        // Enemies and items sit as children of entity elements; each must name a file under enemy/
        // or item/.
        for (const tinyxml2::XMLElement* ent = file.root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity"))
            for (const tinyxml2::XMLElement* e = ent->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const std::string kind = e->Name();
                const char* fileName = e->Attribute("file_name");
                if (kind == "object_dynamic_enemy_xml") {
                    ++enemies;
                    ASSERT_NE(fileName, nullptr);
                    EXPECT_TRUE(DataExists("enemy/" + std::string(fileName))) << fileName;
                } else if (kind == "object_kinematic_item") {
                    ++items;
                    ASSERT_NE(fileName, nullptr);
                    EXPECT_TRUE(DataExists("item/" + std::string(fileName))) << fileName;
                }
                // Every attribute beginning with "link", on any element, must name an object of
                // this level.
                for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                    if (std::strncmp(a->Name(), "link", 4) == 0) {
                        EXPECT_TRUE(names.count(a->Value())) << a->Value();
                    }
            }
        // Each level needs at least two placed enemies and two placed items.
        EXPECT_GE(enemies, 2);
        EXPECT_GE(items, 2);
    }
}

TEST(ContentData, TheBeamIsOneUnitLongAlongZ) {
    const auto meshes = LoadObj("shot_beamer_00a", "shot_beamer_00a.obj");
    ASSERT_FALSE(meshes.empty());
    float lo = 0, hi = 0;
    // Axis 2 is z; only the first mesh of the file is measured, and its extent must run from
    // exactly 0 to 1.
    meshes.front()->RangeOnAxis(2, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
}

TEST(ContentData, TheCockpitHasItsLampsAndBones) {
    // Minimum mesh counts per interface file: 3, 3 and 8.
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_00a.obj").size(), 3u);
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_01a.obj").size(), 3u);
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_02a.obj").size(), 8u);
    const auto hull = LoadObj("cockpit", "cockpit_00e.obj");
    ASSERT_FALSE(hull.empty());
    // nearest starts far below any vertex, so the first z replaces it; with the eye looking down
    // negative z, the largest z is the point closest to the eye. halfWidth is the largest distance
    // from x = 0.
    float nearest = -1e9f, halfWidth = 0;
    for (const CGVertex& v : hull.front()->vertices) {
        nearest = std::max(nearest, v.position.z);
        halfWidth = std::max(halfWidth, std::fabs(v.position.x));
    }
    // The cockpit is drawn up to about 0.98 units behind the eye at top speed, and the near clip
    // plane is 0.1 units ahead of it: every part stays further ahead than both.
    EXPECT_LT(nearest, -1.2f);
    Skeleton skeleton;
    ASSERT_TRUE(LoadSkeleton(DataPath("model/cockpit/cockpit_00e_skeleton.xml").c_str(), skeleton));
    std::set<std::string> bones;
    for (const auto& b : skeleton) {
        bones.insert(b->boneName);
        // Head and tail must lie more than 0.01 apart, so no bone has zero length.
        EXPECT_GT(Len(P3{b->tail.x, b->tail.y, b->tail.z} - P3{b->head.x, b->head.y, b->head.z}), 0.01) << b->boneName;
        // In front of the eye, inside the cockpit's width.
        EXPECT_LT(b->head.z, -1.2f) << b->boneName;
        EXPECT_LT(std::fabs(b->head.x), halfWidth) << b->boneName;
    }
    // The bones the game looks up by name.
    for (const char* name : {"energy", "tilt_vert", "ammo_left", "ammo_up", "inventar"}) EXPECT_TRUE(bones.count(name)) << name;
}

TEST(ContentData, EveryLevelNamesOnlyWhatExists) {
    tinyxml2::XMLDocument game;
    const std::string text = ReadData("game.xml");
    ASSERT_EQ(game.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    int levels = 0;
    // Each level of game.xml, in file order, is loaded and checked; at least two are required.
    for (const tinyxml2::XMLElement* e = game.FirstChildElement("game")->FirstChildElement("level"); e;
         e = e->NextSiblingElement("level")) {
        ++levels;
        const std::string name = e->Attribute("name");
        SCOPED_TRACE(name);
        LevelFile level;
        ASSERT_TRUE(level.Load(name));
        // The level file's own name must match the name game.xml gives it.
        EXPECT_STREQ(level.root->Attribute("name"), name.c_str());
        EXPECT_TRUE(SoundAvailable(level.root->Attribute("audio_bg")));
        // es_patch is a path relative to audio/.
        EXPECT_TRUE(DataExists("audio/" + std::string(level.root->Attribute("es_patch"))));
        EXPECT_EQ(level.root->IntAttribute("fog_enable"), 1);
        const std::string sky = level.root->Attribute("skybox");
        // The skybox name is both a directory and a file prefix: sky "s" needs tex/s/s_front.jpg
        // and the five other sides.
        for (const char* side : {"_front", "_back", "_top", "_bottom", "_right", "_left"})
            EXPECT_TRUE(DataExists("tex/" + sky + "/" + sky + side + ".jpg")) << side;
        int lights = 0;
        for (const tinyxml2::XMLElement* ent = level.root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity"))
            if (ent->FirstChildElement("light")) ++lights;
        EXPECT_GE(lights, 1);
        EXPECT_LE(lights, 8); // the fixed-function pipeline has eight
        std::set<std::string> checked;
        int dynamic = 0, kinematic = 0, damaging = 0, gates = 0, pads = 0;
        for (const LevelObject& o : level.objects) {
            // Each comparison adds 1 when true and 0 when false.
            dynamic += o.kind == "object_dynamic";
            kinematic += o.kind == "object_kinematic";
            damaging += o.damage > 0;
            gates += o.trigger == "level_end";
            pads += o.trigger == "jump_pad";
            // insert reports true only the first time a mesh name is seen, so each OBJ is loaded
            // and checked once per level.
            if (checked.insert(o.mesh).second) {
                bool found = false;
                // The OBJ is named after the mesh and read from the level's own model directory;
                // it must hold a mesh of that same name.
                for (const auto& m : LoadObj(name, o.mesh + ".obj")) found = found || m->name == o.mesh;
                EXPECT_TRUE(found) << o.mesh;
                ExpectMaterials(name, o.mesh + ".obj");
            }
        }
        EXPECT_GE(dynamic, 3);
        EXPECT_GE(kinematic, 1);
        EXPECT_GE(damaging, 1);
        // Exactly one object per level is the level_end gate; at least one jump pad is required.
        EXPECT_EQ(gates, 1);
        EXPECT_GE(pads, 1);
        // Each level needs a skeleton file named after the level.
        EXPECT_TRUE(DataExists("model/" + name + "/" + name + "_skeleton.xml"));
    }
    EXPECT_GE(levels, 2);
}

// Each standard weapon file must name its shot kind, a positive shot count, damage, force and
// speed, and only available sounds.
TEST(ContentData, WeaponsNameShotKindsAndSoundsThatExist) {
    const std::pair<const char*, const char*> weapons[] = {
        {"weapon/lazer_std.xml", "lazer"}, {"weapon/beamer_std.xml", "beam"}, {"weapon/rocket_std.xml", "rocket"}};
    for (const auto& [file, kind] : weapons) {
        tinyxml2::XMLDocument doc;
        const std::string text = ReadData(file);
        ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << file;
        const tinyxml2::XMLElement* w = doc.FirstChildElement("weapon");
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->Attribute("shot_type"), kind);
        EXPECT_GT(w->IntAttribute("shot_count"), 0);
        for (const char* a : {"shot_damage", "shot_force", "shot_speed"}) EXPECT_GT(w->DoubleAttribute(a), 0.0) << a;
        for (const tinyxml2::XMLAttribute* a = w->FirstAttribute(); a; a = a->Next())
            if (std::strncmp(a->Name(), "sound_", 6) == 0) {
                EXPECT_TRUE(SoundAvailable(a->Value())) << a->Value();
            }
    }
}

// Across the campaign every kind of object the level loader knows is in play somewhere: each kind,
// trigger word and effect (with and without a key lock), collision damage, the three enemy
// behaviours, enemies with and without weapons, hinged and loot-carrying enemies, every item type
// that comes back and one that does not, both keys; and every level with a background sound names
// the patch it is rendered from.
TEST(ContentData, TheLevelsTogetherUseEveryKindOfObject) {
    // Collects a text label for each feature seen in any level; at the end every wanted label must
    // be present.
    std::set<std::string> used;
    // Parses a file into the caller's document and returns its root of the given name, or null on
    // a parse error or another root. The returned pointer lives in doc, so doc must outlive it.
    const auto rootOf = [](tinyxml2::XMLDocument& doc, const std::string& path, const char* element) {
        const std::string text = ReadData(path);
        return doc.Parse(text.c_str()) == tinyxml2::XML_SUCCESS ? doc.FirstChildElement(element) : nullptr;
    };
    for (const std::string& level : GameLevels()) {
        SCOPED_TRACE(level);
        LevelFile file;
        ASSERT_TRUE(file.Load(level));
        if (file.root->Attribute("audio_bg")) {
            EXPECT_NE(file.root->Attribute("es_patch"), nullptr) << "a background sound without its patch";
        }
        std::set<std::string> enemies, items;
        // A first pass sorts every named child of an entity into enemies or items, so the second
        // pass can tell whether a link on an enemy points at another enemy.
        for (const tinyxml2::XMLElement* ent = file.root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity"))
            for (const tinyxml2::XMLElement* e = ent->FirstChildElement(); e; e = e->NextSiblingElement())
                (std::string(e->Name()) == "object_dynamic_enemy_xml" ? enemies : items).insert(e->Attribute("name") ? e->Attribute("name") : "");
        for (const tinyxml2::XMLElement* ent = file.root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity"))
            for (const tinyxml2::XMLElement* e = ent->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const std::string kind = e->Name();
                // Only elements whose name begins with "object_" are counted.
                if (kind.rfind("object_", 0) != 0) continue;
                used.insert("kind " + kind);
                if (const char* trigger = e->Attribute("trigger")) used.insert("trigger " + std::string(trigger));
                if (e->DoubleAttribute("param_collision_damage", 0) > 0) used.insert("collision damage");
                if (const char* effect = e->Attribute("effect"))
                    used.insert("effect " + std::string(effect) + (e->Attribute("param_effect_key_start") ? " locked" : ""));
                const char* fileName = e->Attribute("file_name");
                tinyxml2::XMLDocument doc;
                if (kind == "object_dynamic_enemy_xml" && fileName) {
                    const tinyxml2::XMLElement* enemy = rootOf(doc, "enemy/" + std::string(fileName), "enemy");
                    ASSERT_NE(enemy, nullptr) << fileName;
                    used.insert("behavior " + std::string(enemy->Attribute("behavior") ? enemy->Attribute("behavior") : ""));
                    used.insert(enemy->Attribute("weapon") ? "enemy with a weapon" : "enemy without a weapon");
                    // Attribute(name, value) returns non-null only when the attribute equals
                    // "boss".
                    if (enemy->Attribute("type", "boss")) used.insert("boss");
                    // A link from an enemy to another enemy counts as hinged enemies; a link to
                    // anything else counts as loot.
                    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                        if (std::strncmp(a->Name(), "link", 4) == 0)
                            used.insert(enemies.count(a->Value()) ? "hinged enemies" : "loot");
                } else if (kind == "object_kinematic_item" && fileName) {
                    const tinyxml2::XMLElement* item = rootOf(doc, "item/" + std::string(fileName), "item");
                    ASSERT_NE(item, nullptr) << fileName;
                    const std::string type = item->Attribute("type") ? item->Attribute("type") : "";
                    // An item with cycle_duration is labelled coming back, any other once, for
                    // example "item energy coming back".
                    used.insert("item " + type + (item->Attribute("cycle_duration") ? " coming back" : " once"));
                    // The key number goes into the label, so "key 0" and "key 1" need two
                    // different keys.
                    if (type == "key") used.insert("key " + std::to_string(item->IntAttribute("key", -1)));
                }
            }
    }
    std::vector<std::string> wanted = {"kind object_static", "kind object_dynamic", "kind object_kinematic",
                                       "kind object_kinematic_item", "kind object_dynamic_enemy_xml",
                                       "trigger level_end", "trigger start_linked_effects", "trigger jump_pad",
                                       "collision damage", "behavior magnet", "behavior orient_and_shoot",
                                       "behavior move_random", "enemy with a weapon", "enemy without a weapon",
                                       "boss", "hinged enemies", "loot", "key 0", "key 1"};
    // To the 19 fixed labels come 8 effect labels (four effects, each with and without lock) and 8
    // item labels (four types, each coming back and once), 35 in all.
    for (const char* effect : {"particles", "door_open", "curve_spin", "rotor"})
        for (const char* lock : {"", " locked"}) wanted.push_back("effect " + std::string(effect) + lock);
    for (const char* type : {"weapon", "ammo", "energy", "key"})
        for (const char* respawn : {" coming back", " once"}) wanted.push_back("item " + std::string(type) + respawn);
    for (const std::string& w : wanted) EXPECT_TRUE(used.count(w)) << "no level uses: " << w;
}

// The start-up renders every patch until it asks to stop; ours stop within seconds.
TEST(ContentData, EveryPatchLoadsAndStops) {
    // Patches are counted over both directories, and at least five must exist.
    int patches = 0;
    for (const char* dir : {"audio/es_mono", "audio/es_stereo"})
        for (const auto& e : std::filesystem::directory_iterator(DataPath(dir))) {
            if (e.path().extension() != ".txt") continue;
            ++patches;
            const std::string rel = std::string(dir) + "/" + e.path().filename().string();
            ASSERT_TRUE(LoadPatch(ReadData(rel))) << rel;
            // Each patch is restarted after loading, so rendering starts from its beginning.
            RestartPatch();
            double l = 0, r = 0, peak = 0;
            int frames = 0;
            bool stopped = false;
            // 10 × 44100 frames is ten seconds at 44100 Hz; the loop stops at the first frame for
            // which StepPatch reports the end.
            while (!stopped && frames < 10 * 44100) {
                stopped = StepPatch(l, r);
                // The peak is the largest absolute value on either channel.
                peak = std::max({peak, std::fabs(l), std::fabs(r)});
                ++frames;
            }
            EXPECT_TRUE(stopped) << rel;
            // The peak must exceed 0.05 to count as audible and may reach 1.0 but not pass it.
            EXPECT_GT(peak, 0.05) << rel << " is silent";
            EXPECT_LE(peak, 1.0) << rel << " clips";
        }
    EXPECT_GE(patches, 5);
}

} // namespace
