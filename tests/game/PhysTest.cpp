// The physics layer with real Bullet worlds: ray tests, mesh, box and kinematic bodies, hinges, and the
// contact dispatch to shapes with triggers (level end, linked effects, jump pad) and damage.
#include "GameTestUtil.h"

#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using gametest::BoxMesh;
using gametest::Physics;

// The comma expression runs the stage registration while this constant is initialised, so it
// happens before any test in the file runs; the stored value is never read.
const bool kStage = (gametest::RegisterStage(), true);

// A shape that records what the contact dispatch tells it.
template <class Base> class Probe : public Base {
  public:
    // Records the partner and trigger type in arrival order, then forwards to Base so the shape's
    // own handling still runs; the level-end test relies on that, because its trigger disarms
    // itself after the first report.
    void OnTrigger(CGmObjShape* partner, int type) override {
        triggers.push_back({partner, type});
        Base::OnTrigger(partner, type);
    }
    // Counts reports per phase and keeps the partners in order before forwarding. The map's
    // operator[] creates missing entries as 0, so reading phases[1] for a shape that was never
    // touched gives 0 rather than failing.
    void OnContact(CGmObjShape* partner, const CVector4& normal, const CVector4& impulse, int phase) override {
        ++phases[phase];
        partners.push_back(partner);
        Base::OnContact(partner, normal, impulse, phase);
    }
    std::vector<std::pair<CGmObjShape*, int>> triggers;
    std::map<int, int> phases;
    std::vector<CGmObjShape*> partners;
};

// Identity plus a translation in elements 12, 13 and 14, the slots the tests read back as
// transform[12..14]. For example, At(2, 0, 0) puts 2 in element 12, and the mass test compares
// transform[12] with 2.
Matrix4 At(float x, float y, float z) {
    Matrix4 m = Matrix4::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// A triggerType of 0 builds a solid collider; any other value marks the shape as a trigger of that
// type. CreatePhysics comes last because it builds the body from the mesh, flags and transform set
// above.
template <class T = CGmObjShapeStatic>
std::unique_ptr<T> MakeStatic(CGMesh* mesh, int triggerType = 0, const Matrix4& transform = Matrix4::Identity()) {
    auto s = std::make_unique<T>();
    s->mesh = mesh;
    s->collidable = true;
    s->trigger = triggerType != 0;
    s->triggerType = triggerType;
    s->transform = transform;
    s->CreatePhysics();
    return s;
}

// No mass is set here, so the shape keeps its default mass; the zero-mass test builds its box by
// hand for that reason.
template <class T = CGmObjShapeDynamic> std::unique_ptr<T> MakeDynamic(CGMesh* mesh, const Matrix4& transform) {
    auto d = std::make_unique<T>();
    d->mesh = mesh;
    d->collidable = true;
    d->transform = transform;
    d->CreatePhysics();
    return d;
}

// Each test gets a fresh physics world. The unit box has half size 0.5 and the slab half size 1.
// The wall is a 10 by 10 plate from z -11 to -10, so rays along -z from the origin meet its face
// at z = -10.
class PhysTest : public ::testing::Test {
  protected:
    Physics physics;
    std::unique_ptr<CGMesh> unit = BoxMesh(CVector4(-0.5f, -0.5f, -0.5f), CVector4(0.5f, 0.5f, 0.5f));
    std::unique_ptr<CGMesh> slab = BoxMesh(CVector4(-1, -1, -1), CVector4(1, 1, 1));
    std::unique_ptr<CGMesh> wallMesh = BoxMesh(CVector4(-5, -5, -11), CVector4(5, 5, -10));
};

// The slab is declared inside the loop, so each pass has exactly one slab over the origin. Only
// type 0 is solid enough to stop the ray; every trigger type lets it pass on to the wall.
TEST_F(PhysTest, RaysPassThroughBodiesWithoutContactResponse) {
    auto wall = MakeStatic(wallMesh.get());
    for (int type : {0, 1, 2, 4}) {
        auto middle = MakeStatic(slab.get(), type);
        CGmObjPhysBody* hit = nullptr;
        CVector4 point, normal;
        // The ray starts inside the middle box.
        ASSERT_TRUE(physics.man.RayTest(CVector4(0, 0, 0), CVector4(0, 0, -20), &hit, &point, &normal)) << type;
        if (type == 0) {
            EXPECT_EQ(hit, middle->body);
            continue;
        }
        EXPECT_EQ(hit, wall->body) << type;
        EXPECT_NEAR(point.z, -10, 1e-3);
        EXPECT_NEAR(normal.z, 1, 1e-4);
        // The hit point comes back as a position, with w set to 1.
        EXPECT_EQ(point.w, 1);

        // A miss writes nothing.
        CGmObjPhysBody* untouched = wall->body;
        CVector4 sentinel(7, 7, 7);
        EXPECT_FALSE(physics.man.RayTest(CVector4(0, 0, 0), CVector4(0, 20, 0), &untouched, &sentinel, nullptr));
        EXPECT_EQ(untouched, wall->body);
        EXPECT_EQ(sentinel, CVector4(7, 7, 7));
    }
}

// Each spoiler breaks one part of an otherwise valid box mesh. A body is still created in every
// case, but only an intact triangle list should stop both the ray and a moving box.
TEST_F(PhysTest, MeshBodiesCollideOnlyAsValidTriangleLists) {
    struct Case {
        const char* what;
        void (*spoil)(CGMesh&);
        bool hit;
    };
    const Case cases[] = {
        {"triangle list", [](CGMesh&) {}, true},
        {"quads", [](CGMesh& m) { m.primitive = 7; }, false},
        {"strip", [](CGMesh& m) { m.primitive = 5; }, false},
        {"index beyond the vertices", [](CGMesh& m) { m.indices[4] = 8; }, false},
        {"no indices", [](CGMesh& m) { m.indices.clear(); }, false},
        {"no vertices", [](CGMesh& m) { m.vertices.clear(); }, false},
    };
    for (const Case& c : cases) {
        // A fresh mesh is made for each case because the spoiler changes it in place.
        auto mesh = BoxMesh(CVector4(-1, -1, -1), CVector4(1, 1, 1));
        c.spoil(*mesh);
        auto shape = MakeStatic(mesh.get());
        ASSERT_NE(shape->body, nullptr) << c.what;
        EXPECT_EQ(physics.man.RayTest(CVector4(0, 0, 5), CVector4(0, 0, -5), nullptr, nullptr, nullptr), c.hit)
            << c.what;
        // A box flying through it is stopped only by a real mesh.
        auto mover = MakeDynamic(unit.get(), At(0, 0, 3));
        for (int i = 0; i < 90; ++i) {
            mover->body->SetVelocity(CVector4(0, 0, -1), 6);
            physics.Step();
        }
        EXPECT_EQ(mover->transform[14] < -2, !c.hit) << c.what << " z " << mover->transform[14];
    }
}

TEST_F(PhysTest, DynamicBoxWithMassZeroStaysUntilGivenAMass) {
    auto box = std::make_unique<CGmObjShapeDynamic>();
    box->mesh = unit.get();
    box->collidable = true;
    box->massGiven = true;
    box->mass = 0;
    box->transform = At(2, 0, 0);
    box->CreatePhysics();
    ASSERT_NE(box->body, nullptr);
    EXPECT_TRUE(box->body->HasFlag(kCollisionCustomMaterial));

    box->body->ApplyCentralImpulse(CVector4(5, 0, 0));
    physics.Step(30);
    // The test checks for exact equality: a body with zero mass does not move at all under an
    // impulse.
    EXPECT_EQ(box->transform[12], 2);
    // Static, yet it still collides: a ray finds it.
    CGmObjPhysBody* hit = nullptr;
    EXPECT_TRUE(physics.man.RayTest(CVector4(2, 0, 5), CVector4(2, 0, -5), &hit, nullptr, nullptr));
    EXPECT_EQ(hit, box->body);

    // Setting the mass later turns the same body into a moving one, and the same impulse now
    // carries it past x = 3 within 30 steps.
    box->body->SetMass(1);
    box->body->ApplyCentralImpulse(CVector4(5, 0, 0));
    physics.Step(30);
    EXPECT_GT(box->transform[12], 3); // the motion state wrote the body's place back
    // After the write-back the matrix still has 1 in its last element.
    EXPECT_EQ(box->transform[15], 1);
}

// The slab has a half size of 1, so its box shape reports 1.04 including the margin. A dynamic
// shape with no mesh still gets a body, with an extent of zero.
TEST_F(PhysTest, DynamicBoxIsFourPercentLargerThanItsMesh) {
    auto box = MakeDynamic(slab.get(), Matrix4::Identity());
    const btVector3 half = static_cast<btBoxShape*>(box->body->shape)->getHalfExtentsWithMargin();
    EXPECT_NEAR(half.x(), 1.04f, 1e-5);
    auto bare = MakeDynamic(nullptr, Matrix4::Identity()); // no mesh: a box of zero size anyway
    ASSERT_NE(bare->body, nullptr);
    EXPECT_NEAR(static_cast<btBoxShape*>(bare->body->shape)->getHalfExtentsWithMargin().x(), 0, 1e-6);
}

// The test moves only the object's transform, and after each Step the body's origin equals it. A
// step therefore copies kinematic transforms into the bodies. A kinematic shape with no mesh gets
// no body at all.
TEST_F(PhysTest, KinematicBodyFollowsItsObject) {
    auto mover = std::make_unique<CGmObjShapeKinematic>();
    mover->mesh = unit.get();
    mover->collidable = true;
    mover->CreatePhysics();
    ASSERT_NE(mover->body, nullptr);
    EXPECT_TRUE(mover->body->HasFlag(kCollisionKinematic));
    for (int i = 1; i <= 5; ++i) {
        mover->transform[12] = static_cast<float>(i);
        physics.Step();
        EXPECT_FLOAT_EQ(mover->body->body->getWorldTransform().getOrigin().x(), static_cast<float>(i));
    }
    auto bare = std::make_unique<CGmObjShapeKinematic>();
    bare->collidable = true;
    bare->CreatePhysics();
    EXPECT_EQ(bare->body, nullptr);
}

// For the hinge between A at (5,0,0) and B at (0,0,2), the pivot in B's frame is A's origin minus
// B's: (5, 0, -2).
TEST_F(PhysTest, HingeHoldsItsFirstBodyAtTheRightPivot) {
    auto a = MakeDynamic(unit.get(), At(5, 0, 0));
    auto b = MakeDynamic(unit.get(), At(0, 0, 2));

    CGmObjPhysJointHinge withB;
    withB.Create(a->body, b->body);
    ASSERT_NE(withB.constraint, nullptr);
    const btVector3 pivotB = static_cast<btHingeConstraint*>(withB.constraint)->getBFrame().getOrigin();
    EXPECT_NEAR(pivotB.x(), 5, 1e-5); // A's origin seen from B
    EXPECT_NEAR(pivotB.z(), -2, 1e-5);
    withB.Destroy();
    EXPECT_EQ(withB.constraint, nullptr);

    // Hinged to nothing, A is pinned at its own origin. The z velocity of 3 leaves it within 0.05
    // of (5,0,0) after 60 steps, while the spin about y lowers transform[0] below 0.99.
    CGmObjPhysJointHinge alone;
    alone.Create(a->body, nullptr);
    ASSERT_NE(alone.constraint, nullptr);
    a->body->body->setLinearVelocity(btVector3(0, 0, 3));
    a->body->body->setAngularVelocity(btVector3(0, 2, 0));
    physics.Step(60);
    EXPECT_NEAR(a->transform[12], 5, 0.05f);
    EXPECT_NEAR(a->transform[14], 0, 0.05f);
    EXPECT_LT(a->transform[0], 0.99f); // it turned about its own origin

    // With no first body, no constraint is created.
    CGmObjPhysJointHinge none;
    none.Create(nullptr, b->body);
    EXPECT_EQ(none.constraint, nullptr);
}

// Two boxes start at x = -2 and x = 2 and are launched toward each other at speed 5. Each box must
// receive at least one phase-1 report that names the other box first, and neither may receive
// trigger reports.
TEST_F(PhysTest, ContactsReachBothObjects) {
    auto left = MakeDynamic<Probe<CGmObjShapeDynamic>>(unit.get(), At(-2, 0, 0));
    auto right = MakeDynamic<Probe<CGmObjShapeDynamic>>(unit.get(), At(2, 0, 0));
    left->body->SetVelocity(CVector4(1, 0, 0), 5);
    right->body->SetVelocity(CVector4(-1, 0, 0), 5);
    physics.Step(60);
    for (auto* p : {left.get(), right.get()}) {
        EXPECT_GT(p->phases[1], 0);
        ASSERT_FALSE(p->partners.empty());
        EXPECT_EQ(p->partners.front(), p == left.get() ? right.get() : left.get());
        EXPECT_TRUE(p->triggers.empty()); // neither is a trigger
    }
    EXPECT_LT(left->transform[12], right->transform[12]); // they did not pass through each other
}

// A start-effects trigger gets the no-response flag, so the mover keeps being pushed at speed 3
// from x = -3 to beyond 2.5. Every record must name the mover and the trigger's own type.
TEST_F(PhysTest, StaticTriggerReportsEveryStepWithoutStoppingAnything) {
    auto trigger = MakeStatic<Probe<CGmObjShapeStatic>>(slab.get(), CGmObjShape::kTriggerStartEffects);
    EXPECT_TRUE(trigger->body->HasFlag(kCollisionNoResponse));
    auto mover = MakeDynamic(unit.get(), At(-3, 0, 0));
    for (int i = 0; i < 120; ++i) {
        mover->body->SetVelocity(CVector4(1, 0, 0), 3);
        physics.Step();
    }
    EXPECT_GT(mover->transform[12], 2.5f);
    // Inside for about (2 + 1) / 3 s = 60 steps: reported on (nearly) each of them.
    EXPECT_GT(trigger->triggers.size(), 45u);
    for (const auto& [partner, type] : trigger->triggers) {
        EXPECT_EQ(partner, mover.get());
        EXPECT_EQ(type, CGmObjShape::kTriggerStartEffects);
    }
}

// Triggers and contacts with the real player.
class PlayerContactTest : public PhysTest {
  protected:
    // The world is published in gWorld before the player builds its body. The player starts at z =
    // 4, so flying along -z carries it through the slab at the origin. TearDown frees the player
    // before it clears gWorld.
    void SetUp() override {
        gWorld = &world;
        player = std::make_unique<CGmObjShapePlayer>();
        player->transform = At(0, 0, 4);
        player->CreatePhysics();
        ASSERT_NE(player->body, nullptr);
    }
    void TearDown() override {
        player.reset();
        gWorld = nullptr;
    }
    // Flies the player along -z through the origin.
    void FlyThrough(int steps = 150) {
        // The velocity is set again on every step, so a contact cannot slow the flight down.
        for (int i = 0; i < steps; ++i) {
            player->body->SetVelocity(CVector4(0, 0, -1), 5);
            physics.Step();
        }
    }

    // The level is default-built and is used only as a non-null target for world.level.
    CGmWorldLink world;
    CGmObjLevel level;
    std::unique_ptr<CGmObjShapePlayer> player;
};

// Each pass clears the events, rebuilds the player's body at z = 4 and makes a new end trigger.
// With a level set, the trigger posts event 1 once and disarms itself, so it records one report,
// but its body keeps the no-response flag. Without a level it stays armed and reports on many
// steps.
TEST_F(PlayerContactTest, LevelEndFiresOnceWhenTheWorldHasALevel) {
    for (bool withLevel : {true, false}) {
        world.events.Clear();
        world.level = withLevel ? &level : nullptr;
        player->transform = At(0, 0, 4);
        player->CreatePhysics();
        auto end = MakeStatic<Probe<CGmObjShapeStatic>>(slab.get(), CGmObjShape::kTriggerLevelEnd);
        FlyThrough();
        EXPECT_LT(player->transform[14], -2) << "a trigger does not stop the player";
        if (withLevel) {
            ASSERT_EQ(world.events.count, 1u);
            EXPECT_EQ(world.events.codes[0], 1);
            EXPECT_EQ(end->triggers.size(), 1u);
            EXPECT_FALSE(end->trigger);
            EXPECT_TRUE(end->body->HasFlag(kCollisionNoResponse));
            EXPECT_FALSE(end->body->HasFlag(kCollisionCustomMaterial));
        } else {
            EXPECT_EQ(world.events.count, 0u);
            EXPECT_GT(end->triggers.size(), 1u);
            EXPECT_TRUE(end->trigger);
        }
    }
}

// A non-player box passing through a level end posts no event and leaves the trigger armed.
TEST_F(PlayerContactTest, LevelEndIgnoresOtherObjects) {
    world.level = &level;
    auto end = MakeStatic(slab.get(), CGmObjShape::kTriggerLevelEnd);
    auto box = MakeDynamic(unit.get(), At(4, 0, 0));
    for (int i = 0; i < 120; ++i) {
        box->body->SetVelocity(CVector4(-1, 0, 0), 5);
        physics.Step();
    }
    EXPECT_EQ(world.events.count, 0u);
    EXPECT_TRUE(end->trigger);
}

// The pad is turned a quarter turn about y and scaled. The slab pad must hand over the normal
// (-1,0,0), and a pad whose mesh has no faces hands over a zero normal. In both cases input slot
// 13 of the player is set to 1.
TEST_F(PlayerContactTest, JumpPadHandsItsSurfaceNormalToThePlayer) {
    Matrix4 turned = RotationY(1.5707964f);
    Scale(turned, 2, 2, 2); // scale does not change the direction handed over
    auto bare = BoxMesh(CVector4(-1, -1, -1), CVector4(1, 1, 1));
    bare->faces.clear();
    struct Case {
        CGMesh* mesh;
        CVector4 normal;
    };
    for (const Case& c : {Case{slab.get(), CVector4(-1, 0, 0)}, Case{bare.get(), CVector4(0, 0, 0)}}) {
        player->transform = At(0, 0, 4);
        player->CreatePhysics();
        auto pad = MakeStatic(c.mesh, CGmObjShape::kTriggerJumpPad, turned);
        EXPECT_NEAR(pad->surfaceNormal.x, c.normal.x, 1e-5);
        FlyThrough(60);
        EXPECT_EQ(player->inputs[13], 1);
        EXPECT_NEAR(player->surfaceNormal.x, c.normal.x, 1e-5);
        EXPECT_NEAR(player->surfaceNormal.y, c.normal.y, 1e-5);
        EXPECT_NEAR(player->surfaceNormal.z, c.normal.z, 1e-5);
    }
}

// With damage 0 no parameter is added, collisionDamage stays 0 and the energy stays at 1. With
// 0.01 the energy must fall below 1 - 2 * 0.01 = 0.98, which needs more than two reports.
TEST_F(PlayerContactTest, DamagingObjectsDrainEnergyOnContact) {
    for (float damage : {0.0f, 0.01f}) {
        player->transform = At(0, 0, 4);
        player->CreatePhysics();
        auto block = std::make_unique<CGmObjShapeStatic>();
        block->mesh = wallMesh.get();
        block->collidable = true;
        if (damage != 0) block->AddParam("collision_damage", damage);
        block->CreatePhysics();
        EXPECT_EQ(block->collisionDamage, damage);
        FlyThrough(180); // flies against the wall and rests there
        EXPECT_GT(player->transform[14], -10) << "the wall stops the player";
        if (damage == 0)
            EXPECT_EQ(player->energy, 1);
        else
            EXPECT_LT(player->energy, 1 - 2 * damage) << "damage on more than one report";
    }
}

} // namespace
