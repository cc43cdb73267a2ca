// The player, its weapons and shots, and the cockpit's key slots, in a real physics world over a
// scratch data directory.
#include "FileTestUtil.h"

#include "game/Cockpit.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Shot.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"
#include "gfx/Mesh.h"
#include "res/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

// Replaces the whole content of the file. Tests that rewrite a file written by the fixture, as the
// automatic-weapon test does, therefore override the fixture's version.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// An axis-aligned cube of edge 2 * h around the origin, as triangles.
void MakeCube(CGMesh& mesh, float h) {
    // The first four corners lie on the face z = -h and the next four on z = +h. The indices form
    // twelve triangles, two per face, and use only the indices 0 to 7.
    const float c[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                           {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    for (const auto& p : c) {
        CGVertex v;
        v.position = CVector4(p[0], p[1], p[2]);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                    2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    mesh.primitive = 4;
}

// A dynamic box that records the shots that hit it.
class Target : public CGmObjShapeDynamic {
  public:
    // Counts every shot that reports a hit on this box.
    void OnShotHit(CGmObjShot*) override { ++hits; }
    int hits = 0;
};

// Also an enemy target that is always alive with radius 2. Rockets can therefore be aimed at it,
// and player shots count a hit on it as an enemy hit.
class Enemy : public Target, public CGmEnemyTarget {
  public:
    bool Alive() const override { return true; }
    float Radius() const override { return 2; }
};

class GameWorldTest : public ::testing::Test {
  protected:
    // The test moves into the temporary directory so that the relative data paths resolve there.
    // It writes three weapon files and a cockpit skeleton, then sets the globals before any
    // weapon, player or body is made. The lives are reset to 3 and the event log and clock are
    // cleared.
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        for (const char* d : {"data/weapon", "data/model/cockpit"}) std::filesystem::create_directories(d);
        // The weapon element is wrapped in another element, and the loader still finds it. An
        // auto_interval of -1 means one shot per press.
        Write("data/weapon/lazer_std.xml",
              R"(<w><weapon name="laser" shot_type="lazer" shot_count="3" shot_damage="0.1" shot_speed="600" shot_force="5" auto_interval="-1"/></w>)");
        Write("data/weapon/beamer_std.xml",
              R"(<weapon name="beam" shot_type="beam" shot_count="2" shot_damage="0.2" shot_speed="700" shot_force="5"/>)");
        Write("data/weapon/rocket_std.xml",
              R"(<weapon name="rocket" shot_type="rocket" shot_count="2" shot_damage="0.5" shot_speed="100" shot_force="5" auto_interval="-1"/>)");
        // The bone runs from (1,2,3) to (1.5,2,3), so its length is 0.5; the cockpit test derives
        // its numbers from these values.
        Write("data/model/cockpit/cockpit_00e_skeleton.xml",
              R"(<skeleton><bone name="inventar" head_x="1" head_y="2" head_z="3" tail_x="1.5" tail_y="2" tail_z="3"/></skeleton>)");
        gCurrentLevelResources = &resources;
        gWorld = &link;
        physics.Init();
        gPhysMan = &physics;
        gLives = 3;
        link.events.Clear();
        ResetClock();
    }
    // The player and the boxes are deleted before the physics world shuts down, so that their
    // bodies go first. Then the globals are cleared and the old directory is restored.
    void TearDown() override {
        delete player;
        for (CGmObjShape* s : shapes) delete s;
        physics.Shutdown();
        gPhysMan = nullptr;
        gWorld = nullptr;
        gCurrentLevelResources = nullptr;
        resources.Clear();
        std::filesystem::current_path(old);
    }

    // The fixture owns this raw pointer. MakePlayer overwrites it without deleting the old player,
    // so tests that make several players delete it and reset it to null themselves.
    CGmObjShapePlayer* MakePlayer(const CVector4& at) {
        player = new CGmObjShapePlayer;
        player->transform[12] = at.x;
        player->transform[13] = at.y;
        player->transform[14] = at.z;
        player->CreatePhysics();
        return player;
    }
    // Only types that have a mass member get massGiven and mass set. A mass of 0 gives a static
    // body, as the boxes with mass 0 used as walls show.
    template <class T> T* MakeBox(const CVector4& at, float mass) {
        auto* box = new T;
        box->mesh = &cube;
        box->collidable = true;
        if constexpr (requires { box->mass; }) {
            box->massGiven = true;
            box->mass = mass;
        }
        box->transform[12] = at.x;
        box->transform[13] = at.y;
        box->transform[14] = at.z;
        box->CreatePhysics();
        shapes.push_back(box);
        return box;
    }
    // Each tick runs the player's update, then one physics step, then one clock tick. The update
    // therefore reads the held inputs before the step moves the body.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (player) player->Update();
            physics.Step();
            CountTick();
        }
    }

    filetest::TempDir dir;
    std::filesystem::path old;
    ResourceSet resources;
    CGmWorldLink link;
    CGmObjPhysMan physics;
    CGmObjShapePlayer* player = nullptr;
    std::vector<CGmObjShape*> shapes;
    // The cube has a half size of 1 and is shared by every box the fixture makes.
    CGMesh cube = [] {
        CGMesh m;
        MakeCube(m, 1);
        return m;
    }();
};

} // namespace

// A capitalised shot type still loads the name but gives 0 shots. A missing shot_damage or a count
// of 0 leaves the name empty and autoInterval at -1. A huge count is capped at 256 shots. All of
// these cases still return true from Load.
TEST_F(GameWorldTest, WeaponFilesTakeEffectOnlyWhenComplete) {
    struct Case {
        const char* xml;
        size_t shots;
        const char* name;
        float autoInterval;
    } cases[] = {
        {R"(<weapon name="a" shot_type="lazer" shot_count="4" shot_damage="1" shot_speed="1" shot_force="1"/>)", 4, "a", 0},
        {R"(<x><weapon name="b" shot_type="beam" shot_count="2" shot_damage="1" shot_speed="1" shot_force="1" auto_interval="0.25"/></x>)", 2, "b", 0.25f},
        {R"(<weapon name="c" shot_type="Lazer" shot_count="4" shot_damage="1" shot_speed="1" shot_force="1"/>)", 0, "c", 0},
        {R"(<weapon name="d" shot_type="lazer" shot_count="4" shot_speed="1" shot_force="1"/>)", 0, "", -1},
        {R"(<weapon name="e" shot_type="lazer" shot_count="0" shot_damage="1" shot_speed="1" shot_force="1"/>)", 0, "", -1},
        {R"(<weapon name="f" shot_type="rocket" shot_count="99999999" shot_damage="1" shot_speed="1" shot_force="1"/>)", 256, "f", 0},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for every case, and each case uses a new weapon.
        Write("data/weapon/case.xml", c.xml);
        CGmObjWeapon weapon;
        EXPECT_TRUE(weapon.Load("case.xml")) << c.xml;
        EXPECT_EQ(weapon.shots.size(), c.shots) << c.xml;
        EXPECT_EQ(weapon.name, c.name) << c.xml;
        EXPECT_FLOAT_EQ(weapon.autoInterval, c.autoInterval) << c.xml;
    }
    // A missing file or broken XML makes Load return false.
    CGmObjWeapon missing;
    EXPECT_FALSE(missing.Load("nothing.xml"));
    Write("data/weapon/broken.xml", "<weapon name=");
    EXPECT_FALSE(missing.Load("broken.xml"));
}

// The ring has three shots, so four fires use slots 0, 1, 2 and 0, which leaves nextShot at 1. The
// ammunition goes from 5 to 1, and shotsSincePress counts all four fires.
TEST_F(GameWorldTest, FiringTakesTheNextShotOfTheRingAndSpendsAmmunition) {
    CGmObjWeapon weapon;
    ASSERT_TRUE(weapon.Load("lazer_std.xml"));
    ASSERT_EQ(weapon.shots.size(), 3u);
    weapon.ammo = 5;
    for (int i = 0; i < 4; ++i) weapon.Fire(CVector4(float(i), 0, 0), CVector4(0, 0, -1), 0, nullptr);
    EXPECT_EQ(weapon.ammo, 1);
    EXPECT_EQ(weapon.nextShot, 1u);
    // The fourth shot relaunched the first one from where it was fired.
    EXPECT_FLOAT_EQ(weapon.shots[0]->position.x, 3.0f);
    EXPECT_EQ(weapon.shots[0]->state, CGmObjShot::kFlying);
    EXPECT_EQ(weapon.shotsSincePress, 4);

    // Slot 1 still holds x = 1 from the second fire, which proves that nothing was launched.
    weapon.ammo = 0;
    weapon.Fire(CVector4(9, 0, 0), CVector4(0, 0, -1), 0, nullptr);
    EXPECT_FLOAT_EQ(weapon.shots[1]->position.x, 1.0f) << "an empty weapon fires nothing";
    weapon.ammo = -1;
    weapon.Fire(CVector4(9, 0, 0), CVector4(0, 0, -1), 0, nullptr);
    EXPECT_EQ(weapon.ammo, -1) << "negative ammunition never runs out";
}

// The far box at z = -40 has mass 0. The box at z = -20 gets the no-response flag, so the laser
// passes it. The hit lands on the far box's front face at -40 + 1.04 = -38.96.
TEST_F(GameWorldTest, LaserHitsTheFirstResponsiveBodyOnItsPath) {
    Target* wall = MakeBox<Target>(CVector4(0, 0, -40), 0);
    // A trigger volume in front of the box: rays pass through it.
    Target* ghost = MakeBox<Target>(CVector4(0, 0, -20), 0);
    ghost->body->SetCollisionFlags(ghost->body->CollisionFlags() | kCollisionNoResponse);
    CGmObjWeapon weapon;
    ASSERT_TRUE(weapon.Load("lazer_std.xml"));
    weapon.ammo = -1;
    weapon.Fire(CVector4(0, 0, 0), CVector4(0, 0, -2), 0, nullptr);
    CGmObjShot* shot = weapon.shots[0];
    for (int i = 0; i < 10 && shot->state == CGmObjShot::kFlying; ++i) weapon.Update();
    ASSERT_EQ(shot->state, CGmObjShot::kHit);
    EXPECT_EQ(wall->hits, 1);
    EXPECT_EQ(ghost->hits, 0);
    EXPECT_NEAR(shot->hitPoint.z, -40 + 1.04f, 0.05f); // the box body is 4 % larger than the mesh
    // The hit fades for a second, then the shot is idle again.
    for (int i = 0; i < 61; ++i) weapon.Update();
    EXPECT_EQ(shot->state, CGmObjShot::kIdle);
}

// A beam that hits nothing still uses one round, but its shot stays idle.
TEST_F(GameWorldTest, BeamIntoEmptySpaceSpendsAmmunitionAndShowsNothing) {
    CGmObjWeapon weapon;
    ASSERT_TRUE(weapon.Load("beamer_std.xml"));
    weapon.ammo = 2;
    weapon.Fire(CVector4(0, 0, 0), CVector4(1, 0, 0), 0, nullptr);
    EXPECT_EQ(weapon.ammo, 1);
    EXPECT_EQ(weapon.shots[0]->state, CGmObjShot::kIdle);

    Target* wall = MakeBox<Target>(CVector4(30, 0, 0), 0);
    // The beam hits within Fire itself, without any Update, and moves the ring on to slot 1.
    weapon.Fire(CVector4(0, 0, 0), CVector4(1, 0, 0), 0, nullptr);
    EXPECT_EQ(wall->hits, 1);
    EXPECT_EQ(weapon.shots[1]->state, CGmObjShot::kHit);
    // Fades out in 700 / speed seconds: one second at speed 700.
    EXPECT_NEAR(weapon.shots[1]->fadeStep, 1.0f / 60.0f, 1e-6f);
}

TEST_F(GameWorldTest, RocketTurnsTowardAnEnemyAhead) {
    Enemy* enemy = MakeBox<Enemy>(CVector4(30, 0, -60), 0);
    CGmObjWeapon weapon;
    ASSERT_TRUE(weapon.Load("rocket_std.xml"));
    weapon.ammo = -1;
    // Fired straight ahead, with the enemy in front but off the line: the look-ahead ray misses it,
    // so it is given as the target directly.
    weapon.Fire(CVector4(0, 0, 0), CVector4(0, 0, -1), 0, enemy);
    auto* rocket = static_cast<CGmObjShotRocket*>(weapon.shots[0]);
    const CVector4 before = rocket->direction;
    weapon.Update();
    // Homing steers from the launch point toward the target by 0.17 of the way per tick.
    const CVector4 expected = Normalized(before + Normalized(enemy->Position()) * 0.17f);
    EXPECT_NEAR(rocket->direction.x, expected.x, 1e-5f);
    EXPECT_GT(rocket->direction.x, 0);
    // The loop runs at most 200 updates and stops as soon as the rocket leaves the flying state.
    for (int i = 0; i < 200 && rocket->state == CGmObjShot::kFlying; ++i) weapon.Update();
    EXPECT_EQ(enemy->hits, 1);
}

// Both shots come from the player's own laser: one aimed at the enemy and one at a plain box. Both
// boxes record a hit, but only the enemy adds to enemyHits.
TEST_F(GameWorldTest, ShotsOfThePlayerCountEnemyHits) {
    MakePlayer(CVector4(0, 0, 0));
    Enemy* enemy = MakeBox<Enemy>(CVector4(0, 0, -30), 1);
    Target* box = MakeBox<Target>(CVector4(5, 0, -30), 1);
    CGmObjWeapon* laser = player->weapons[0];
    laser->ammo = -1;
    laser->Fire(CVector4(0, 0, -3), CVector4(0, 0, -1), 0, nullptr);
    laser->Fire(CVector4(5, 0, -3), CVector4(0, 0, -1), 0, nullptr);
    for (int i = 0; i < 10; ++i) laser->Update();
    EXPECT_EQ(enemy->hits, 1);
    EXPECT_EQ(box->hits, 1);
    EXPECT_EQ(player->enemyHits, 1);
}

// Each row gives the lives before the death, the event code and the lives after. Code 3 appears
// where no lives remain, and 0 lives stays at 0. An energy of 0.05 with a change of -0.1 kills the
// player, and the dead body gets the no-response flag.
TEST_F(GameWorldTest, DeathCostsALifeAndTellsTheWorld) {
    struct Case {
        int lives;
        int event;
        int livesAfter;
    } cases[] = {{3, 2, 2}, {2, 2, 1}, {1, 3, 0}, {0, 3, 0}};
    for (const Case& c : cases) {
        MakePlayer(CVector4(0, 0, 0));
        gLives = c.lives;
        link.events.Clear();
        player->energy = 0.05f;
        player->ChangeEnergy(-0.1f, nullptr);
        EXPECT_EQ(player->dead, 1);
        EXPECT_EQ(gLives, c.livesAfter);
        ASSERT_EQ(link.events.count, 1u);
        EXPECT_EQ(link.events.codes[0], c.event);
        EXPECT_TRUE(player->body->HasFlag(kCollisionNoResponse));
        // A dead player ignores further changes and cannot die twice.
        player->ChangeEnergy(-1, nullptr);
        player->ChangeEnergy(0.5f, nullptr);
        EXPECT_EQ(player->energy, 0);
        EXPECT_EQ(link.events.count, 1u);
        delete player;
        player = nullptr;
    }
}

// A loss of 0.02 leaves the energy at 0.98, sets shake to 0.4 and the red tint to 1, and pushes
// the body along +x, away from the source at x = -10. Healing by 0.5 is capped at an energy of 1
// and sets the blue tint to 0.8.
TEST_F(GameWorldTest, DamageShakesAndPushesAwayFromTheSource) {
    MakePlayer(CVector4(0, 0, 0));
    const CVector4 source(-10, 0, 0);
    player->ChangeEnergy(-0.02f, &source);
    EXPECT_FLOAT_EQ(player->energy, 0.98f);
    EXPECT_FLOAT_EQ(player->shake, 0.4f);
    EXPECT_FLOAT_EQ(player->tint.x, 1.0f);
    EXPECT_GT(player->body->GetVelocity().x, 0);
    player->ChangeEnergy(0.5f, nullptr);
    EXPECT_FLOAT_EQ(player->energy, 1.0f);
    EXPECT_FLOAT_EQ(player->tint.z, 0.8f);
}

// However far away or large the source, and however often it hits, a shove stays short: the ship
// drifts at most 30 units and its position stays a number.
TEST_F(GameWorldTest, KnockBackIsBoundedWhateverTheSource) {
    // The cases range from a source at the ship's centre to one at 1e30, which checks that the
    // position stays finite, and include eight hits per step.
    const struct {
        float distance;  // from the ship's centre to the source
        float damage;    // per hit
        int hitsPerTick; // contact reports per physics step
    } cases[] = {
        {0, 0.05f, 1},      {0.5f, 0.05f, 1},  {17, 0.05f, 1},    {400, 0.05f, 1},
        {1e6f, 0.05f, 1},   {1e30f, 0.05f, 1}, {40, 0.002f, 8},   {40, 0.05f, 8},
    };
    for (const auto& c : cases) {
        MakePlayer(CVector4(0, 0, 0));
        const CVector4 source(-c.distance, 0, 0);
        float farthest = 0;
        // There are 600 ticks. Hits come only in the first 30, and the energy is reset after each
        // hit.
        for (int tick = 0; tick < 600; ++tick) {
            if (tick < 30) {
                for (int h = 0; h < c.hitsPerTick; ++h) {
                    player->ChangeEnergy(-c.damage, &source);
                    player->energy = 1; // topped up: the hits never end in death
                }
            }
            Tick();
            const CVector4 p = player->Position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << "distance " << c.distance << " tick " << tick;
            farthest = std::max(farthest, Length(p));
        }
        // The limit is 30 units plus the distance covered at kKnockSpeed over 30 ticks at 60 per
        // second.
        EXPECT_LE(farthest, 30.0f + CGmObjShapePlayer::kKnockSpeed * 30 / 60.0f)
            << "distance " << c.distance << ": 30 units of drift after the last of 30 ticks of hits";
        // A source at distance 0 gives no direction, so the push direction is checked only for the
        // other cases.
        if (c.distance > 0) {
            EXPECT_GT(player->Position().x, 0.5f) << "pushed away from the source";
        }
        delete player;
        player = nullptr;
    }
}

// The hazard's face is at x = -1.6 + 1 = -0.6. The player is launched into it at speed 30 once and
// then left alone. Its largest x must go past 1, showing a push back beyond the start, but stay
// within 30.
TEST_F(GameWorldTest, OneHitFromAHazardShovesTheShipAShortWay) {
    auto* hazard = MakeBox<CGmObjShapeStatic>(CVector4(-1.6f, 0, 0), 0);
    hazard->collisionDamage = 0.01f;
    MakePlayer(CVector4(0, 0, 0));
    player->body->SetVelocity(CVector4(-1, 0, 0), 30); // flies into it, then lets go
    float farthest = 0;
    for (int tick = 0; tick < 600; ++tick) {
        Tick();
        farthest = std::max(farthest, player->Position().x);
    }
    EXPECT_LT(player->energy, 1) << "the hazard was touched";
    EXPECT_GT(farthest, 1.0f);
    EXPECT_LE(farthest, 30.0f);
}

// A moving thing that hurts by touch and is drawn to the ship (a mine) bounces off it each time it
// touches, rather than resting on it and pressing it along; the hovering ship stays about where it was.
TEST_F(GameWorldTest, WhatHurtsByTouchBouncesOffTheShip) {
    // A mine of mass 3 is pulled toward the ship with a force of 100 on each tick. A tick counts
    // as touching when the energy fell during it, and fewer than 60 of the 600 ticks may touch.
    MakePlayer(CVector4(0, 0, 0));
    auto* mine = MakeBox<CGmObjShapeDynamic>(CVector4(-3, 0, 0), 3);
    mine->collisionDamage = 0.0001f;
    int touching = 0;
    for (int tick = 0; tick < 600; ++tick) {
        const CVector4 pull = Normalized(player->Position() - mine->Position()) * 100;
        mine->body->ApplyForce(pull, CVector4());
        const float before = player->energy;
        Tick();
        if (player->energy < before) ++touching;
    }
    EXPECT_GT(touching, 0) << "the mine reached the ship";
    EXPECT_LT(touching, 60) << "ticks of ten seconds in which the mine touched the ship";
    EXPECT_LT(Length(player->Position()), 10.0f) << "the ship was pressed along";
}

// Input 5 is held for 60 ticks and then released.
TEST_F(GameWorldTest, StrafingIntoAWallKeepsTheHeading) {
    MakeBox<CGmObjShapeStatic>(CVector4(2, 0, 0), 0); // its face at x = 1, the ship's radius 0.5
    MakePlayer(CVector4(0, 0, 0));
    const CVector4 before = player->forward;
    player->OnInput(5, true, 1); // right, into the wall
    Tick(60);
    player->OnInput(5, false, 1);
    EXPECT_TRUE(player->Position().x > 0.3f) << "the ship reached the wall";
    // The dot product is clamped before acos, so rounding just past 1 cannot produce NaN. The turn
    // must stay under one degree, and up must stay along +y.
    const float yaw = std::acos(std::clamp(Dot(before, player->forward), -1.0f, 1.0f));
    EXPECT_LT(yaw, 1.0f * 3.14159f / 180);
    EXPECT_NEAR(player->up.y, 1, 1e-4f);
}

// Holding input 7 for 60 ticks carries the ship beyond z = -50 with x unchanged. After maxSpeed is
// lowered to 20, two ticks bring the speed to 20 or less.
TEST_F(GameWorldTest, FlightFollowsTheInputsWithinTheSpeedLimit) {
    MakePlayer(CVector4(0, 0, 0));
    player->OnInput(7, true, 1);
    Tick(60);
    const CVector4 p = player->Position();
    EXPECT_LT(p.z, -50) << "forward is -z";
    EXPECT_NEAR(p.x, 0, 1e-3f);
    player->maxSpeed = 20;
    Tick(2);
    EXPECT_LE(player->speed, 20.0f);
    player->OnInput(7, false, 1);

    // Space does nothing; only a jump pad launches.
    player->body->Stop();
    // From a standstill, input 12 gives no vertical speed. Once surfaceNormal points up, input 13
    // launches the ship at more than 50, and the slot is cleared after that one tick.
    player->OnInput(12, true, 1);
    Tick(1);
    EXPECT_NEAR(player->body->GetVelocity().y, 0, 1e-4f);
    player->surfaceNormal = CVector4(0, 1, 0);
    player->OnInput(13, true, 1);
    Tick(1);
    EXPECT_GT(player->body->GetVelocity().y, 50);
    EXPECT_EQ(player->inputs[13], 0);
}

// After 400 ticks of input 9 with the value -5, the pitch lies between 1.2 and 0.95 * 0.45 *
// 3.1416, about 1.343 rad, and forward stays at right angles to up.
TEST_F(GameWorldTest, PitchStopsShortOfTheVertical) {
    MakePlayer(CVector4(0, 0, 0));
    for (int i = 0; i < 400; ++i) {
        player->OnInput(9, true, -5); // pitch up
        Tick();
    }
    const float angle = std::asin(std::clamp(player->forward.y, -1.0f, 1.0f));
    EXPECT_GT(angle, 1.2f);
    EXPECT_LT(angle, 0.95f * 0.45f * 3.1416f + 1e-3f);
    EXPECT_NEAR(Dot(player->forward, player->up), 0, 1e-4f);

    // Input 8 keeps forward at unit length, and the yaw history sums to a negative value.
    player->OnInput(8, true, 10); // turn keeps both unit length
    Tick();
    EXPECT_NEAR(Length(player->forward), 1, 1e-5f);
    EXPECT_LT(player->yawHistory.sum, 0);
}

// Without a current weapon, switching fails and input 16 leaves every shot idle. With the laser
// and the rocket owned, switching forward from the laser skips the unowned beam to reach the
// rocket, then wraps back. Switching backward from the laser reaches the rocket.
TEST_F(GameWorldTest, WeaponSelectionAndFiring) {
    MakePlayer(CVector4(0, 0, 0));
    ASSERT_EQ(player->weapons.size(), 3u);
    EXPECT_FALSE(player->SwitchWeapon(true)) << "no current weapon";

    // Firing without a weapon shoots nothing.
    player->OnInput(16, true, 1);
    Tick();
    for (CGmObjWeapon* w : player->weapons)
        for (CGmObjShot* s : w->shots) EXPECT_EQ(s->state, CGmObjShot::kIdle);

    CGmObjWeapon* laser = player->weapons[0];
    CGmObjWeapon* rocket = player->weapons[2];
    laser->owned = rocket->owned = true;
    player->currentWeapon = laser;
    EXPECT_TRUE(player->SwitchWeapon(true));
    EXPECT_EQ(player->currentWeapon, rocket) << "the beam is not owned";
    EXPECT_TRUE(player->SwitchWeapon(true));
    EXPECT_EQ(player->currentWeapon, laser);
    EXPECT_TRUE(player->SwitchWeapon(false));
    EXPECT_EQ(player->currentWeapon, rocket);

    // An empty laser gives way to the rocket; one shot per press with auto_interval -1.
    player->currentWeapon = laser;
    laser->ammo = 0;
    rocket->ammo = 3;
    player->OnInput(16, true, 1);
    Tick(5);
    EXPECT_EQ(player->currentWeapon, rocket);
    EXPECT_EQ(rocket->ammo, 2);
    player->OnInput(16, false, 1);
    player->OnInput(16, true, 1);
    Tick();
    EXPECT_EQ(rocket->ammo, 1);

    // Nothing left anywhere: no endless switching.
    rocket->ammo = 0;
    Tick(3);
    EXPECT_EQ(rocket->ammo, 0);
}

TEST_F(GameWorldTest, AutomaticWeaponFiresEveryTickWhileHeld) {
    // The file is rewritten before the player is made, so the player's laser loads this automatic
    // version. An auto_interval of 0 fires once per tick, so four ticks take 10 rounds down to 6.
    Write("data/weapon/lazer_std.xml",
          R"(<weapon name="auto" shot_type="lazer" shot_count="8" shot_damage="0.1" shot_speed="600" shot_force="5" auto_interval="0"/>)");
    MakePlayer(CVector4(0, 0, 0));
    CGmObjWeapon* laser = player->weapons[0];
    laser->owned = true;
    laser->ammo = 10;
    player->currentWeapon = laser;
    player->OnInput(16, true, 1);
    Tick(4);
    EXPECT_EQ(laser->ammo, 6);
}

// Load reads the skeleton written in SetUp. A null key is refused and only two slots exist, so a
// third key fails. Slot 1 lies at the bone's head plus one length, x = 1 + 0.5 = 1.5, and is
// scaled by 0.8 * 0.5 / 25 = 0.016. After Reset the test expects a key to be refused.
TEST_F(GameWorldTest, CockpitHoldsTwoKeys) {
    CGmObjCockpit cockpit;
    cockpit.Load();
    CGMesh a, b, c;
    EXPECT_FALSE(cockpit.AddKey(nullptr));
    EXPECT_TRUE(cockpit.AddKey(&a));
    EXPECT_TRUE(cockpit.AddKey(&b));
    EXPECT_FALSE(cockpit.AddKey(&c));
    ASSERT_EQ(cockpit.keyCount, 2u);
    // Placed along the "inventar" bone, one bone length apart, scaled by 0.8 * length / 25.
    EXPECT_FLOAT_EQ(cockpit.keySlots[1].keyMatrix[12], 1.5f);
    EXPECT_FLOAT_EQ(cockpit.keySlots[1].keyMatrix[13], 2.0f);
    EXPECT_FLOAT_EQ(cockpit.keySlots[1].keyMatrix[0], 0.8f * 0.5f / 25.0f);
    cockpit.Reset();
    EXPECT_FALSE(cockpit.AddKey(&a));
}
