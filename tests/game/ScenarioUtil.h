// Scenarios in a real level: a scratch data directory with the player's three weapons, a small sound,
// a box model and an animated enemy model; the level read by the real loader and started with a
// player; ticks run in the world's order (player, level, physics) on a clock driven by hand.
#pragma once

#include "GameTestUtil.h"

#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace scenario {

// A box of edge 2 bound to the root, a joint "shoot_0" one unit below the origin whose direction
// (its orientation applied to (0, 1, 0)) is (0, -1, 0): half a turn about z, which no sign of w changes.
constexpr const char* kEnemyMesh = "MD5Version 10\nnumJoints 2\nnumMeshes 1\njoints {\n"
                                   "\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n"
                                   "\t\"shoot_0\"\t0 ( 0 -1 0 ) ( 0 0 1 )\n}\n"
                                   "mesh {\n\tshader \"none\"\n\tnumverts 8\n"
                                   "\tvert 0 ( 0 0 ) 0 1\n\tvert 1 ( 0 0 ) 1 1\n\tvert 2 ( 0 0 ) 2 1\n"
                                   "\tvert 3 ( 0 0 ) 3 1\n\tvert 4 ( 0 0 ) 4 1\n\tvert 5 ( 0 0 ) 5 1\n"
                                   "\tvert 6 ( 0 0 ) 6 1\n\tvert 7 ( 0 0 ) 7 1\n"
                                   "\tnumtris 12\n"
                                   "\ttri 0 0 2 1\n\ttri 1 1 2 3\n\ttri 2 4 5 6\n\ttri 3 5 7 6\n"
                                   "\ttri 4 0 1 4\n\ttri 5 1 5 4\n\ttri 6 2 6 3\n\ttri 7 3 6 7\n"
                                   "\ttri 8 0 4 2\n\ttri 9 2 4 6\n\ttri 10 1 3 5\n\ttri 11 3 7 5\n"
                                   "\tnumweights 8\n"
                                   "\tweight 0 0 1 ( -1 -1 -1 )\n\tweight 1 0 1 ( 1 -1 -1 )\n"
                                   "\tweight 2 0 1 ( -1 1 -1 )\n\tweight 3 0 1 ( 1 1 -1 )\n"
                                   "\tweight 4 0 1 ( -1 -1 1 )\n\tweight 5 0 1 ( 1 -1 1 )\n"
                                   "\tweight 6 0 1 ( -1 1 1 )\n\tweight 7 0 1 ( 1 1 1 )\n}\n";

// Four frames at 24 per second: an action of this animation ends every ten ticks.
constexpr const char* kEnemyAnim = "MD5Version 10\nnumFrames 4\nnumJoints 2\nframeRate 24\n"
                                   "numAnimatedComponents 1\nhierarchy {\n"
                                   "\t\"root\"\t-1 1 0\n\t\"shoot_0\"\t0 0 0\n}\n"
                                   "bounds {\n\t( -1 -1 -1 ) ( 1 1 1 )\n\t( -1 -1 -1 ) ( 1 1 1 )\n"
                                   "\t( -1 -1 -1 ) ( 1 1 1 )\n\t( -1 -1 -1 ) ( 1 1 1 )\n}\n"
                                   "baseframe {\n\t( 0 0 0 ) ( 0 0 0 )\n\t( 0 -1 0 ) ( 0 0 1 )\n}\n"
                                   "frame 0 {\n\t0\n}\nframe 1 {\n\t0\n}\nframe 2 {\n\t0\n}\nframe 3 {\n\t0\n}\n";

// The animated model with the three actions of a shooting enemy and one muzzle tracker.
constexpr const char* kEnemyAnimXml =
    R"(<anim><animation mesh="enemy/e.md5mesh" anim_0="enemy/e.md5anim" anim_1="enemy/e.md5anim"/>
       <action name="idle" anim="0"/><action name="shoot_pro" anim="1"/><action name="shoot_epi" anim="0"/>
       <joint_tracker name="shoot_0" joint="shoot_0"/></anim>)";

class Scenario : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        using gametest::DataDir;
        DataDir::Write("weapon/lazer_std.xml",
                       R"(<weapon name="lazer_std" shot_type="lazer" shot_count="8" shot_damage="0.1" shot_speed="300" shot_force="5" auto_interval="0.1" sound_ammo="s.wav"/>)");
        DataDir::Write("weapon/beamer_std.xml",
                       R"(<weapon name="beamer_std" shot_type="beam" shot_count="2" shot_damage="0.2" shot_speed="700" shot_force="5" auto_interval="0.4"/>)");
        DataDir::Write("weapon/rocket_std.xml",
                       R"(<weapon name="rocket_std" shot_type="rocket" shot_count="2" shot_damage="0.5" shot_speed="100" shot_force="5" auto_interval="-1" sound_ammo="s.wav"/>)");
        DataDir::Write("weapon/enemy_gun.xml",
                       R"(<weapon name="enemy_gun" shot_type="lazer" shot_count="4" shot_damage="0.05" shot_speed="120" shot_force="5" auto_interval="-1"/>)");
        DataDir::Write("model/lv/box.obj", gametest::BoxObj("box", CVector4(-1, -1, -1), CVector4(1, 1, 1)));
        DataDir::Write("model/keys/key.obj", gametest::BoxObj("key", CVector4(-1, -1, -1), CVector4(1, 1, 1)));
        DataDir::Write("enemy/e.md5mesh", kEnemyMesh);
        DataDir::Write("enemy/e.md5anim", kEnemyAnim);
        DataDir::Write("enemy/e_anim.xml", kEnemyAnimXml);
        std::filesystem::create_directories("data/audio");
        std::filesystem::create_directories("data/tex");
        ASSERT_EQ(std::system("sox -n -r 22050 -b 16 -c 1 data/audio/s.wav synth 0.5 sine 440 2>/dev/null"), 0);
        level = std::make_unique<CGmObjLevel>();
        link.level = level.get();
        gWorld = &link;
        gLives = 3;
        ResetClock();
    }
    void TearDown() override {
        player.reset();
        level.reset();
        gWorld = nullptr;
    }

    // Writes the level "lv" with these entities, the player's entry at `entry` looking along -z, and
    // starts it with a new player.
    void Start(const std::string& entities, const CVector4& entry = CVector4(0, 0, 0)) {
        const std::string x = std::to_string(entry.x), y = std::to_string(entry.y), z = std::to_string(entry.z);
        gametest::DataDir::Write("model/lv/lv_skeleton.xml",
                                 "<skeleton><bone name=\"player.entry\" head_x=\"" + x + "\" head_y=\"" + y +
                                     "\" head_z=\"" + z + "\" tail_x=\"" + x + "\" tail_y=\"" + y + "\" tail_z=\"" +
                                     std::to_string(entry.z - 1) + "\"/></skeleton>");
        gametest::DataDir::Write("model/lv/lv.xml", "<level name=\"lv\" audio_bg=\"s.wav\">" + entities + "</level>");
        ASSERT_TRUE(level->Load("lv"));
        player = std::make_unique<CGmObjShapePlayer>();
        level->Start();
        ASSERT_NE(player->body, nullptr);
    }

    // One tick in the world's order on a clock of exactly 1/60 s per tick.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            CountFrame(1.0 / 60.0);
            player->Update();
            level->Update();
            physics.Step();
            CountTick();
        }
    }
    // Ticks until the condition holds (true) or `limit` ticks have passed (false).
    template <class F> bool TickUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }
    // Holds the forward input so the player flies along its view.
    void FlyForward() { player->OnInput(7, true, 1); }
    void Hover() { player->OnInput(7, false, 0); }
    // Puts the player's body (and so the player) at p, at rest.
    void Teleport(const CVector4& p) {
        btTransform t = player->body->body->getWorldTransform();
        t.setOrigin(btVector3(p.x, p.y, p.z));
        player->body->body->setWorldTransform(t);
        player->body->body->getMotionState()->setWorldTransform(t);
        player->body->Stop();
    }

    template <class T> T* Find(const std::string& objectName) const {
        return dynamic_cast<T*>(level->FindObject(objectName));
    }

    gametest::DataDir dir;
    gametest::Physics physics;
    CGmWorldLink link;
    std::unique_ptr<CGmObjLevel> level;
    std::unique_ptr<CGmObjShapePlayer> player;
};

// An entity element placing `element` named `name` at (x, y, z) with the level's box mesh.
inline std::string Entity(const std::string& element, const std::string& name, const CVector4& at,
                          const std::string& attributes = "") {
    return "<entity><" + element + " name=\"" + name + "\" collidable=\"1\" " + attributes +
           "><mesh name=\"box\"/><matrix m03=\"" + std::to_string(at.x) + "\" m13=\"" + std::to_string(at.y) +
           "\" m23=\"" + std::to_string(at.z) + "\"/></" + element + "></entity>";
}

} // namespace scenario
