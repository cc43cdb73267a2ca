// The content hangs together: every file the game names exists, every mesh a level names is found in
// its file with a material and texture that exist, the cockpit carries its lamps and bones, and every
// patch loads and asks to stop.
#include "ContentUtil.h"

#include "res/XmlSkeleton.h"
#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

using namespace contenttest;

namespace {

// A sound as the game names it: patches are rendered to their WAV at start-up, and the Ogg samples
// of audio/sample/ converted to WAV beside them.
bool SoundAvailable(const std::string& name) {
    const std::string stem = name.substr(0, name.rfind('.'));
    if (name.rfind("es_mono/", 0) == 0 || name.rfind("es_stereo/", 0) == 0) return DataExists("audio/" + stem + ".txt");
    if (name.rfind("sample/", 0) == 0) return DataExists("audio/" + stem + ".ogg");
    return DataExists("audio/" + name);
}

// The material library of an OBJ holds each object's material, and its texture exists.
void ExpectMaterials(const std::string& model, const std::string& file) {
    std::string library;
    const auto meshes = LoadObj(model, file, &library);
    ASSERT_FALSE(meshes.empty()) << model << "/" << file;
    ASSERT_FALSE(library.empty()) << model << "/" << file;
    const std::string mtl = ReadData("model/" + model + "/" + library);
    ASSERT_FALSE(mtl.empty()) << library;
    for (const auto& m : meshes) {
        Material material;
        std::string texture, bump;
        EXPECT_TRUE(CGMeshObj::LoadMaterial(mtl.c_str(), m->materialName, material, &texture, &bump))
            << file << ": " << m->materialName;
        if (!texture.empty()) {
            EXPECT_TRUE(DataExists("tex/" + texture)) << texture;
            EXPECT_TRUE(m->useTexCoordArray) << file << ": textured material without coordinates";
        }
    }
}

TEST(ContentData, TheFilesTheGameNamesExist) {
    for (const char* f : {"game.xml", "tex/bg_00a.png", "tex/passepartout_00a.png", "tex/crosshair_focus_00a.png",
                          "tex/target_frame_00a.png", "tex/dot_00a.png", "tex/blank_white_00a.png",
                          "tex/flash_yellow_00a.png", "tex/shot_rocket_trail_00a.png", "weapon/lazer_std.xml",
                          "weapon/beamer_std.xml", "weapon/rocket_std.xml", "audio/bab.ogg",
                          "model/cockpit/cockpit_00e_skeleton.xml"})
        EXPECT_TRUE(DataExists(f)) << f;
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
    for (const auto& [model, file] : models) ExpectMaterials(model, file);
}

TEST(ContentData, TheBeamIsOneUnitLongAlongZ) {
    const auto meshes = LoadObj("shot_beamer_00a", "shot_beamer_00a.obj");
    ASSERT_FALSE(meshes.empty());
    float lo = 0, hi = 0;
    meshes.front()->RangeOnAxis(2, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
}

TEST(ContentData, TheCockpitHasItsLampsAndBones) {
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_00a.obj").size(), 3u);
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_01a.obj").size(), 3u);
    EXPECT_GE(LoadObj("cockpit", "cockpit_00e_interface_02a.obj").size(), 8u);
    Skeleton skeleton;
    ASSERT_TRUE(LoadSkeleton(DataPath("model/cockpit/cockpit_00e_skeleton.xml").c_str(), skeleton));
    std::set<std::string> bones;
    for (const auto& b : skeleton) {
        bones.insert(b->boneName);
        EXPECT_GT(Len(P3{b->tail.x, b->tail.y, b->tail.z} - P3{b->head.x, b->head.y, b->head.z}), 0.01) << b->boneName;
        // In front of the eye, inside the cockpit's box.
        EXPECT_LT(b->head.z, -0.3f) << b->boneName;
        EXPECT_LT(std::fabs(b->head.x), 0.6f) << b->boneName;
    }
    for (const char* name : {"energy", "tilt_vert", "ammo_left", "ammo_up", "inventar"}) EXPECT_TRUE(bones.count(name)) << name;
}

TEST(ContentData, EveryLevelNamesOnlyWhatExists) {
    tinyxml2::XMLDocument game;
    const std::string text = ReadData("game.xml");
    ASSERT_EQ(game.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    int levels = 0;
    for (const tinyxml2::XMLElement* e = game.FirstChildElement("game")->FirstChildElement("level"); e;
         e = e->NextSiblingElement("level")) {
        ++levels;
        const std::string name = e->Attribute("name");
        SCOPED_TRACE(name);
        LevelFile level;
        ASSERT_TRUE(level.Load(name));
        EXPECT_STREQ(level.root->Attribute("name"), name.c_str());
        EXPECT_TRUE(SoundAvailable(level.root->Attribute("audio_bg")));
        EXPECT_TRUE(DataExists("audio/" + std::string(level.root->Attribute("es_patch"))));
        EXPECT_EQ(level.root->IntAttribute("fog_enable"), 1);
        const std::string sky = level.root->Attribute("skybox");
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
            dynamic += o.kind == "object_dynamic";
            kinematic += o.kind == "object_kinematic";
            damaging += o.damage > 0;
            gates += o.trigger == "level_end" && o.render == "post_blend";
            pads += o.trigger == "jump_pad";
            if (checked.insert(o.mesh).second) {
                bool found = false;
                for (const auto& m : LoadObj(name, o.mesh + ".obj")) found = found || m->name == o.mesh;
                EXPECT_TRUE(found) << o.mesh;
                ExpectMaterials(name, o.mesh + ".obj");
            }
        }
        EXPECT_GE(dynamic, 3);
        EXPECT_GE(kinematic, 1);
        EXPECT_GE(damaging, 1);
        EXPECT_EQ(gates, 1);
        EXPECT_GE(pads, 1);
        EXPECT_TRUE(DataExists("model/" + name + "/" + name + "_skeleton.xml"));
    }
    EXPECT_GE(levels, 2);
}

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

// The start-up renders every patch until it asks to stop; ours stop within seconds.
TEST(ContentData, EveryPatchLoadsAndStops) {
    int patches = 0;
    for (const char* dir : {"audio/es_mono", "audio/es_stereo"})
        for (const auto& e : std::filesystem::directory_iterator(DataPath(dir))) {
            if (e.path().extension() != ".txt") continue;
            ++patches;
            const std::string rel = std::string(dir) + "/" + e.path().filename().string();
            ASSERT_TRUE(LoadPatch(ReadData(rel))) << rel;
            RestartPatch();
            double l = 0, r = 0, peak = 0;
            int frames = 0;
            bool stopped = false;
            while (!stopped && frames < 10 * 44100) {
                stopped = StepPatch(l, r);
                peak = std::max({peak, std::fabs(l), std::fabs(r)});
                ++frames;
            }
            EXPECT_TRUE(stopped) << rel;
            EXPECT_GT(peak, 0.05) << rel << " is silent";
            EXPECT_LE(peak, 1.0) << rel << " clips";
        }
    EXPECT_GE(patches, 5);
}

} // namespace
