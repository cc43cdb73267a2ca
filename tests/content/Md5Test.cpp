// Skeletal models as the game reads them: what qvcontent's md5 writer puts out loads with the game's
// own reader, skins to the positions the writer computed, and the enemy and item models have the
// joints, frames, bounds and moving muzzles the game relies on.
#include "ContentUtil.h"

#include "gfx/Md5.h"
#include "tools/content/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace contenttest;

namespace {

// A joint chain with turns about every axis, one triangle on each joint, posed in two frames.
struct Chain {
    std::string name;
    std::vector<content::Quat> turns; // bind rotation of each joint relative to its parent
    std::vector<content::Quat> posed; // added in the second frame
};

content::SkinnedModel MakeChain(const Chain& c) {
    content::SkinnedModel m;
    int parent = -1;
    for (size_t j = 0; j < c.turns.size(); ++j)
        parent = m.AddJoint(std::string(1, static_cast<char>('a' + j)), parent, parent < 0 ? content::V3(0.5, 0, 0) : content::V3(0, 1.5, 0.25), c.turns[j]);
    const int part = m.AddPart("tex.png");
    const content::Pose abs = m.Absolute(m.bind);
    for (size_t j = 0; j < c.turns.size(); ++j) {
        content::Mesh tri;
        const content::V3 o = abs[j].pos;
        tri.Triangle(o + content::V3(0.1, 0, 0), o + content::V3(0, 0.7, 0.2), o + content::V3(-0.3, 0.1, 0.9), {0.1, 0.2},
                     {0.9, 0.25}, {0.5, 0.8});
        m.Attach(part, tri, static_cast<int>(j));
    }
    return m;
}

TEST(Md5Writer, TheGamesReaderSkinsWhatTheWriterMeant) {
    const double q = 0.6;
    const Chain cases[] = {
        {"unturned", {{}, {}, {}}, {{}, {}, {}}},
        {"about x", {content::AxisAngle({1, 0, 0}, q), content::AxisAngle({1, 0, 0}, -2 * q)}, {content::AxisAngle({1, 0, 0}, q), {}}},
        {"about y", {content::AxisAngle({0, 1, 0}, 2.5), content::AxisAngle({0, 1, 0}, q)}, {{}, content::AxisAngle({0, 1, 0}, -q)}},
        {"about z", {content::AxisAngle({0, 0, 1}, q), content::AxisAngle({0, 0, 1}, 3.0)}, {content::AxisAngle({0, 0, 1}, 1.0), {}}},
        {"mixed", {content::AxisAngle({1, 2, 3}, 1.2), content::AxisAngle({-1, 0, 1}, 2.9), content::AxisAngle({0, 1, 1}, -0.7)},
         {content::AxisAngle({3, 1, 0}, 0.4), content::AxisAngle({0, 0, 1}, -2.0), content::AxisAngle({1, 1, 1}, 1.5)}},
    };
    for (const Chain& c : cases) {
        SCOPED_TRACE(c.name);
        const content::SkinnedModel m = MakeChain(c);
        content::Pose second = m.bind;
        for (size_t j = 0; j < second.size(); ++j) {
            second[j].rot = second[j].rot * c.posed[j];
            second[j].pos = second[j].pos + content::V3(0.1 * j, -0.2, 0.3);
        }
        const std::vector<content::Pose> frames = {m.bind, second};
        const std::string mesh = m.MeshText(), anim = m.AnimText(frames, 24);
        Md5Model model;
        ASSERT_TRUE(model.LoadMeshFromMemory(mesh.data(), mesh.size()));
        ASSERT_EQ(model.baseSkeleton.size(), c.turns.size());
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_STREQ(model.parts[0].shader, "tex.png");
        std::unique_ptr<Md5Anim> a = LoadAnimFromMemory(model, anim.data(), anim.size());
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->numFrames, 2);
        EXPECT_EQ(a->frameRate, 24);
        for (int f = 0; f < 2; ++f) {
            const std::vector<content::V3> want = m.Skin(frames[static_cast<size_t>(f)]);
            const CGMeshMD5& baked = *a->frameMeshes[static_cast<size_t>(f)];
            ASSERT_EQ(baked.indices.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                // Drawn in the writer's winding and at the writer's positions.
                const CGVertex& v = baked.vertices[baked.indices[i]];
                EXPECT_NEAR(v.position.x, want[i].x, 2e-4) << "frame " << f << " corner " << i;
                EXPECT_NEAR(v.position.y, want[i].y, 2e-4) << "frame " << f << " corner " << i;
                EXPECT_NEAR(v.position.z, want[i].z, 2e-4) << "frame " << f << " corner " << i;
            }
            // The texture lands where the writer put it (the reader negates t; textures repeat).
            const CGVertex& v1 = baked.vertices[baked.indices[1]];
            EXPECT_NEAR(v1.texCoord.x, 0.9, 1e-5);
            EXPECT_NEAR(v1.texCoord.y + 1.0, 0.25, 1e-5);
            // Every baked corner lies inside the frame's bounds.
            const Md5FrameBounds& b = a->frameBounds[static_cast<size_t>(f)];
            for (const CGVertex& v : baked.vertices)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE((&v.position.x)[k], b.min[k] - 1e-4);
                    EXPECT_LE((&v.position.x)[k], b.max[k] + 1e-4);
                }
        }
    }
}

// The committed skeletal models, as their animated-object XML names them.
struct Skinned {
    const char* xml;           // under data/
    double minSize, maxSize;   // longest side of the first idle frame
    int muzzleAxis;            // axis along which "shoot_0" moves during the wind-up (-1: none)
    double muzzleMove;         // signed, at least this far from the wind-up's first frame to its last
    bool forward;              // "shoot_0" points along +z in the first recoil frame
};

TEST(Md5Content, ModelsLoadWithTheGamesReaderAndMoveAsDesigned) {
    const Skinned cases[] = {
        // Enemies are built four times, items three times the size of the first hand-sized models,
        // to be seen beside a ship of radius 17.
        {"enemy/enemy_mine_00a_anim.xml", 12, 24, 0, 1.2, true},
        {"enemy/enemy_gunship_00a_anim.xml", 12, 26, 2, -2.0, true},
        {"enemy/enemy_crawler_00a_anim.xml", 12, 26, 1, -1.2, false},
        {"enemy/enemy_boss_00a_anim.xml", 28, 56, 2, -4.0, true},
        {"item/item_energy_00a_anim.xml", 9, 18, -1, 0, false},
    };
    for (const Skinned& c : cases) {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument doc;
        const std::string text = ReadData(c.xml);
        ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = doc.FirstChildElement("animation");
        ASSERT_NE(root, nullptr);
        Md5Model model;
        ASSERT_TRUE(model.LoadMesh(DataPath(root->Attribute("mesh")).c_str()));
        ASSERT_FALSE(model.parts.empty());
        size_t tris = 0;
        for (const Md5MeshPart& p : model.parts) {
            tris += p.tris.size();
            EXPECT_TRUE(DataExists("tex/" + std::string(p.shader))) << p.shader;
        }
        EXPECT_LE(tris, 400u) << "baking stays cheap";
        std::vector<std::string> animNames;
        for (int i = 0; root->Attribute(("anim_" + std::to_string(i)).c_str()); ++i)
            animNames.push_back(root->Attribute(("anim_" + std::to_string(i)).c_str()));
        ASSERT_FALSE(animNames.empty());
        for (const std::string& name : animNames) {
            std::unique_ptr<Md5Anim> a = LoadAnim(model, DataPath(name).c_str());
            ASSERT_NE(a, nullptr) << name;
            EXPECT_GE(a->numFrames, 8) << name;
            EXPECT_LE(a->numFrames, 24) << name;
            EXPECT_EQ(a->frameRate, 24) << name;
            for (int f = 0; f < a->numFrames; ++f) {
                const Md5FrameBounds& b = a->frameBounds[static_cast<size_t>(f)];
                for (size_t p = 0; p < model.parts.size(); ++p)
                    for (const CGVertex& v : a->frameMeshes[static_cast<size_t>(f) * model.parts.size() + p]->vertices)
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_GE((&v.position.x)[k], b.min[k] - 1e-3) << name << " frame " << f;
                            EXPECT_LE((&v.position.x)[k], b.max[k] + 1e-3) << name << " frame " << f;
                        }
            }
            model.AddAnim(std::move(a));
        }
        const Md5FrameBounds& first = model.anims[0]->frameBounds[0];
        const double size = std::max({first.max[0] - first.min[0], first.max[1] - first.min[1], first.max[2] - first.min[2]});
        EXPECT_GE(size, c.minSize);
        EXPECT_LE(size, c.maxSize);

        // Actions name animations that exist; trackers name joints that exist.
        std::vector<std::string> actions;
        for (const tinyxml2::XMLElement* e = root->FirstChildElement("action"); e; e = e->NextSiblingElement("action")) {
            actions.push_back(e->Attribute("name"));
            EXPECT_LT(e->IntAttribute("anim", 99), static_cast<int>(model.anims.size()));
        }
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions[0], "idle");
        if (c.muzzleAxis < 0) continue;
        EXPECT_EQ(actions, (std::vector<std::string>{"idle", "shoot_pro", "shoot_epi"}));
        int trackers = 0;
        for (const tinyxml2::XMLElement* e = root->FirstChildElement("joint_tracker"); e; e = e->NextSiblingElement("joint_tracker")) {
            ++trackers;
            EXPECT_EQ(std::string(e->Attribute("name")).rfind("shoot", 0), 0u);
            EXPECT_GE(model.FindJoint(e->Attribute("joint")), 0) << e->Attribute("joint");
        }
        EXPECT_GE(trackers, 1);
        const int muzzle = model.FindJoint("shoot_0");
        ASSERT_GE(muzzle, 0);
        CVector4 from, to, dir;
        const int pro = 1, epi = 2;
        ASSERT_TRUE(model.JointInFrame(pro, 0, muzzle, &from, nullptr));
        ASSERT_TRUE(model.JointInFrame(pro, model.FrameCount(pro) - 1, muzzle, &to, nullptr));
        const double moved = (&to.x)[c.muzzleAxis] - (&from.x)[c.muzzleAxis];
        if (c.muzzleMove < 0)
            EXPECT_LE(moved, c.muzzleMove) << "the wind-up is visible";
        else
            EXPECT_GE(moved, c.muzzleMove) << "the wind-up is visible";
        // The recoil runs back toward where the wind-up started.
        CVector4 settled;
        ASSERT_TRUE(model.JointInFrame(epi, model.FrameCount(epi) - 1, muzzle, &settled, nullptr));
        EXPECT_LT(std::fabs((&settled.x)[c.muzzleAxis] - (&from.x)[c.muzzleAxis]), std::fabs(moved));
        ASSERT_TRUE(model.JointInFrame(epi, 0, muzzle, nullptr, &dir));
        if (c.forward) {
            EXPECT_NEAR(dir.x, 0, 1e-3);
            EXPECT_NEAR(dir.y, 0, 1e-3);
            EXPECT_NEAR(dir.z, 1, 1e-3);
        }
    }
}

} // namespace
