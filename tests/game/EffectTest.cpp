// The effect kinds in a real physics world: kinematic owners with box meshes and curves made in code,
// a start_linked_effects trigger and the real player flown or placed in and out of it.
#include "GameTestUtil.h"

#include "game/EffectKinds.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Shape.h"
#include "gfx/ParticleSystem.h"
#include "res/ResourceSet.h"
#include "res/XmlCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

using gametest::BoxMesh;

const bool kStage = (gametest::RegisterStage(), true);

constexpr float kPi = 3.14159265f;

// A trigger that counts the reports the contact dispatch gives it.
class CountingTrigger : public CGmObjShapeStatic {
  public:
    void OnTrigger(CGmObjShape* partner, int type) override {
        ++reports;
        CGmObjShapeStatic::OnTrigger(partner, type);
    }
    int reports = 0;
};

// A curve of straight segments through the given corners, each segment one unit of the parameter.
std::unique_ptr<Curve> PolyCurve(const std::vector<CVector4>& corners) {
    auto curve = std::make_unique<Curve>();
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        BezierSegment s;
        const CVector4 a = corners[i], b = corners[i + 1];
        s.p[0].pointPos = a;
        s.p[1].pointPos = a + (b - a) * (1.0f / 3);
        s.p[2].pointPos = a + (b - a) * (2.0f / 3);
        s.p[3].pointPos = b;
        curve->AppendSegment(s);
    }
    return curve;
}

float Distance(const CVector4& a, const CVector4& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

float MaxDifference(const Matrix4& a, const Matrix4& b) {
    float worst = 0;
    for (int i = 0; i < 16; ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

Matrix4 At(const CVector4& p) {
    Matrix4 m = Matrix4::Identity();
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    return m;
}

class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        // The particle texture, from the game's own content.
        std::filesystem::create_directories("data/tex");
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "data/tex/flash_yellow_00a.png",
                                   "data/tex/flash_yellow_00a.png");
        gCurrentLevelResources = &resources;

        // The trigger: a box of half size 2 around the origin that starts the effects it links to.
        trigger = std::make_unique<CountingTrigger>();
        trigger->mesh = triggerMesh.get();
        trigger->collidable = true;
        trigger->trigger = true;
        trigger->triggerType = CGmObjShape::kTriggerStartEffects;
        trigger->CreatePhysics();
        ASSERT_NE(trigger->body, nullptr);

        player = std::make_unique<CGmObjShapePlayer>();
        player->transform = At(CVector4(0, 0, 10));
        player->CreatePhysics();
        ASSERT_NE(player->body, nullptr);
    }
    void TearDown() override {
        owners.clear();
        player.reset();
        trigger.reset();
        gCurrentLevelResources = nullptr;
        resources.Clear();
    }

    // A kinematic box far from the trigger with the named effect, linked to the trigger.
    CGmObjShapeKinematic* AddOwner(const char* effectName, const Curve* curve, bool collidable = true,
                                   bool withMesh = true) {
        auto owner = std::make_unique<CGmObjShapeKinematic>();
        owner->mesh = withMesh ? ownerMesh.get() : nullptr;
        owner->collidable = collidable;
        owner->curve = const_cast<Curve*>(curve);
        owner->transform = At(CVector4(30, 0, 0));
        owner->effect = CreateEffect(effectName);
        if (owner->effect) owner->effect->owner = owner.get();
        trigger->links.Append(owner.get());
        owners.push_back(std::move(owner));
        return static_cast<CGmObjShapeKinematic*>(owners.back().get());
    }
    // The level's tick: updates (static, then the rest), then one physics step.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            trigger->Update();
            for (auto& owner : owners) owner->Update();
            physics.Step();
        }
    }
    // Puts the player at z on the trigger's axis, at rest.
    void PlacePlayer(float z) {
        player->transform = At(CVector4(0, 0, z));
        btRigidBody* rb = player->body->body;
        const btTransform t = TransformFromMatrix(player->transform);
        rb->setWorldTransform(t);
        rb->setInterpolationWorldTransform(t);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    }
    // Flies the player one tick along z at the given speed.
    void FlyTick(float speed) {
        player->body->SetVelocity(CVector4(0, 0, speed > 0 ? 1.0f : -1.0f), std::fabs(speed));
        Tick();
    }
    // How far from the trigger's centre along z the player still counts as inside: the trigger
    // body's extent grown by 1.5 x the player body's bounding radius.
    float PresenceReach() const {
        btVector3 lo, hi, centre;
        trigger->body->shape->getAabb(trigger->body->body->getWorldTransform(), lo, hi);
        btScalar radius = 0;
        player->body->shape->getBoundingSphere(centre, radius);
        return hi.z() + 1.5f * radius;
    }

    gametest::DataDir dir;
    gametest::Physics physics;
    ResourceSet resources;
    std::unique_ptr<CGMesh> triggerMesh = BoxMesh(CVector4(-2, -2, -2), CVector4(2, 2, 2));
    std::unique_ptr<CGMesh> ownerMesh = BoxMesh(CVector4(-1, -1, -1), CVector4(1, 1, 1));
    std::unique_ptr<CountingTrigger> trigger;
    std::unique_ptr<CGmObjShapePlayer> player;
    std::vector<std::unique_ptr<CGmObjShape>> owners;
};

// On the trigger's +z face the player's sphere overlaps its triangles, so the trigger reports.
constexpr float kOnFace = 2;

TEST(EffectKindsTest, CreateEffectMakesEachKindByName) {
    struct Case {
        const char* name;
        const std::type_info* kind; // null: no effect
    };
    const Case cases[] = {
        {"particles", &typeid(CGmObjEffectParticles)},
        {"door_open", &typeid(CGmObjEffectDoorOpen)},
        {"curve_spin", &typeid(CGmObjEffectCurveSpin)},
        {"rotor", &typeid(CGmObjEffectRotor)},
        {"", nullptr},
        {"Rotor", nullptr},
        {"door", nullptr},
        {"particles ", nullptr},
        {"spin", nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGmObjEffect> effect(CreateEffect(c.name));
        if (!c.kind) {
            EXPECT_EQ(effect, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(typeid(*effect), *c.kind) << c.name;
        EXPECT_EQ(effect->running, 0) << c.name;
        EXPECT_EQ(effect->moveSpeed, 0.5f) << c.name;
        EXPECT_EQ(effect->keyIndex, -1) << c.name;
    }
    EXPECT_EQ(CGmObjEffectRotor().step, 0.016666668f);
}

TEST(EffectKindsTest, EveryKindRunsWithoutAnOwner) {
    for (const char* name : {"particles", "door_open", "curve_spin", "rotor"}) {
        std::unique_ptr<CGmObjEffect> effect(CreateEffect(name));
        ASSERT_NE(effect, nullptr);
        effect->Init();
        effect->Start();
        for (int i = 0; i < 3; ++i) effect->Update();
        effect->Stop();
        effect->Release();
        effect->Update();
        effect->Release();
    }
}

TEST_F(EffectTest, LockedDoorMovesOnlyWithTheKeyAndOnlyWhileThePlayerStaysInside) {
    const auto curve = PolyCurve({CVector4(30, 0, 0), CVector4(30, 12, 0), CVector4(30, 12, 12)});
    CGmObjShapeKinematic* door = AddOwner("door_open", curve.get());
    door->AddParam("effect_key_start", 2);
    door->CreatePhysics();
    auto* effect = dynamic_cast<CGmObjEffectDoorOpen*>(door->effect);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->curve, curve.get());
    EXPECT_EQ(effect->keyIndex, 2);
    const Matrix4 closed = door->transform;

    // Touching the trigger without the key: reported, but the door stays.
    player->keys = (1u << 1) | (1u << 3);
    PlacePlayer(kOnFace);
    Tick(60);
    EXPECT_GT(trigger->reports, 30);
    EXPECT_EQ(effect->running, 0);
    EXPECT_EQ(MaxDifference(door->transform, closed), 0.0f);

    // With the key the next report starts it; it keeps moving while the player is inside.
    player->keys |= 1u << 2;
    Tick(2);
    EXPECT_EQ(effect->running, 1);
    PlacePlayer(0);
    Tick(60);
    EXPECT_EQ(effect->running, 1);
    EXPECT_GT(effect->progress, 0.45f);
    EXPECT_LT(effect->progress, 0.55f);
    const CVector4 expected = curve->Evaluate(effect->progress);
    EXPECT_NEAR(door->transform[12], expected.x, 1e-4f);
    EXPECT_NEAR(door->transform[13], expected.y, 1e-4f);
    EXPECT_NEAR(door->transform[14], expected.z, 1e-4f);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(door->transform[i], closed[i]) << "the rotation stays " << i;
    // The kinematic body follows the door.
    const btVector3 bodyAt = door->body->body->getWorldTransform().getOrigin();
    EXPECT_NEAR(bodyAt.y(), door->transform[13], 1e-4f);

    // Flying out: it halts once the player is beyond the grown trigger body, and stays halted.
    float haltedAt = NAN;
    for (int i = 0; i < 240 && std::isnan(haltedAt); ++i) {
        const float z = player->transform[14]; // where the tick's update sees the player
        FlyTick(8);
        if (!effect->running) haltedAt = z;
    }
    ASSERT_FALSE(std::isnan(haltedAt)) << "never halted";
    // The first position beyond the reach; a tick's flight is 8 / 60 units.
    EXPECT_GT(haltedAt, PresenceReach());
    EXPECT_LT(haltedAt, PresenceReach() + 8.0f / 60);
    EXPECT_LT(effect->progress, 0.9f);
    const float halted = effect->progress;
    const Matrix4 stopped = door->transform;
    for (int i = 0; i < 60; ++i) FlyTick(8);
    EXPECT_EQ(effect->progress, halted);
    EXPECT_EQ(MaxDifference(door->transform, stopped), 0.0f);

    // Coming back goes on from there.
    PlacePlayer(kOnFace);
    Tick(10);
    EXPECT_EQ(effect->running, 1);
    EXPECT_GT(effect->progress, halted);
}

TEST_F(EffectTest, DoorReachesTheEndOfItsFirstSegmentAfterItsTimeAndStays) {
    struct Case {
        bool given;  // "effect_move_speed" given
        float param; // its value
        float speed; // the speed the door moves at
    };
    // A speed that is not a finite number keeps the default.
    for (const Case c : {Case{true, 0.25f, 0.25f}, Case{false, 0, 0.5f}, Case{true, 1.5f, 1.5f},
                         Case{true, NAN, 0.5f}, Case{true, INFINITY, 0.5f}}) {
        const auto curve = PolyCurve({CVector4(30, 0, 0), CVector4(30, 0, 9), CVector4(40, 0, 9)});
        CGmObjShapeKinematic* door = AddOwner("door_open", curve.get());
        if (c.given) door->AddParam("effect_move_speed", c.param);
        door->CreatePhysics();
        auto* effect = static_cast<CGmObjEffectDoorOpen*>(door->effect);
        const float speed = c.speed;
        EXPECT_EQ(effect->moveSpeed, speed);

        PlacePlayer(kOnFace);
        int ticks = 0;
        while (!effect->running && ticks < 10) Tick(), ++ticks;
        ASSERT_EQ(effect->running, 1) << speed;
        PlacePlayer(0);
        // One update per tick from the start: 0.999 / speed seconds to the end.
        const int expectedTicks = static_cast<int>(std::ceil(0.999f / (speed / 60)));
        Tick(expectedTicks - 3);
        EXPECT_LT(effect->progress, 0.999f) << speed;
        EXPECT_GT(Distance(Translation(door->transform), curve->Evaluate(0.999f)), 0.02f) << speed;
        Tick(5);
        EXPECT_EQ(effect->progress, 0.999f) << speed;
        const CVector4 end = curve->Evaluate(0.999f);
        EXPECT_LT(Distance(Translation(door->transform), end), 1e-4f) << speed;
        EXPECT_LT(Distance(end, curve->segments[0].p[3].pointPos), 0.05f) << "near the first segment's end";
        Tick(120);
        EXPECT_EQ(effect->running, 1);
        EXPECT_EQ(effect->progress, 0.999f) << "stays at the end";
        EXPECT_LT(Distance(Translation(door->transform), end), 1e-4f) << speed;

        // Rebuilding the door's physics starts it over from the curve's start.
        effect->Stop();
        door->CreatePhysics();
        EXPECT_EQ(effect->progress, 0.0f);
        trigger->links.Clear();
        owners.clear();
    }
}

TEST_F(EffectTest, CurveSpinPassesOneSegmentPerTwoSecondsAndStartsOver) {
    const auto curve =
        PolyCurve({CVector4(30, 0, 0), CVector4(30, 6, 0), CVector4(36, 6, 0), CVector4(30, 0, 0)});
    ASSERT_EQ(curve->segments.size(), 3u);
    CGmObjShapeKinematic* spinner = AddOwner("curve_spin", curve.get());
    spinner->CreatePhysics();
    auto* effect = static_cast<CGmObjEffectCurveSpin*>(spinner->effect);
    EXPECT_EQ(effect->running, 1) << "starts by itself";

    struct Case {
        int ticks;   // since the start
        int segment; // the segment the spinner is at the start of
    };
    int done = 0;
    for (const Case c : {Case{120, 1}, Case{240, 2}, Case{360, 0}, Case{480, 1}, Case{720, 0}}) {
        Tick(c.ticks - done);
        done = c.ticks;
        const CVector4 corner = curve->segments[c.segment].p[0].pointPos;
        EXPECT_LT(Distance(Translation(spinner->transform), corner), 0.02f) << c.ticks;
        EXPECT_LT(effect->progress, 3.0f) << "the parameter stays within one lap";
        EXPECT_GE(effect->progress, 0.0f);
        // The kinematic body follows after the step.
        const btVector3 bodyAt = spinner->body->body->getWorldTransform().getOrigin();
        EXPECT_LT(Distance(FromBt(bodyAt), Translation(spinner->transform)), 1e-4f) << c.ticks;
    }
    // Half a segment further: in the middle of the first one.
    Tick(60);
    const CVector4 middle = curve->segments[0].Evaluate(0.5f);
    EXPECT_LT(Distance(Translation(spinner->transform), middle), 0.02f);
    // The trigger restarts nothing.
    EXPECT_FALSE(effect->Start());
}

TEST_F(EffectTest, RotorTurnsItsOwnerAboutItsLocalZ) {
    struct Case {
        const char* what;
        bool kinematic;         // a collidable kinematic owner (else a static shape)
        bool hasStep;           // "effect_rotor_stp" given
        float stepParam;        // its value
        bool locked;            // "effect_key_start" given
        float radiansPerSecond; // expected turn
    };
    const Case cases[] = {
        {"pi per second", true, true, kPi, false, kPi},
        {"no parameter", true, false, 0, false, 1.0f / 60},
        {"negative", true, true, -2, false, -2},
        {"not a number", true, true, NAN, false, 1.0f / 60},
        {"infinite", true, true, -INFINITY, false, 1.0f / 60},
        {"non-kinematic owner", false, true, kPi, false, 1},
        {"locked", true, true, kPi, true, 0},
        {"locked non-kinematic", false, false, 0, true, 0},
    };
    // The owner is tilted, so a turn about the world z axis would not match.
    Matrix4 start = RotationY(0.7f) * RotationZ(0.3f);
    start[12] = 30;
    start[13] = 1;
    start[14] = -2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CGmObjShape> owner;
        if (c.kinematic) {
            auto k = std::make_unique<CGmObjShapeKinematic>();
            k->mesh = ownerMesh.get();
            owner = std::move(k);
        } else {
            auto s = std::make_unique<CGmObjShapeStatic>();
            s->mesh = ownerMesh.get();
            owner = std::move(s);
        }
        owner->collidable = true;
        owner->transform = start;
        if (c.hasStep) owner->AddParam("effect_rotor_stp", c.stepParam);
        if (c.locked) owner->AddParam("effect_key_start", 1);
        owner->effect = CreateEffect("rotor");
        owner->effect->owner = owner.get();
        owner->CreatePhysics();
        owner->CreatePhysics(); // a second physics creation leaves the speed as it was
        EXPECT_EQ(owner->effect->running, c.locked ? 0 : 1);

        for (int i = 0; i < 60; ++i) {
            owner->Update();
            physics.Step();
        }
        const Matrix4 expected = start * RotationZ(c.radiansPerSecond);
        EXPECT_LT(MaxDifference(owner->transform, expected), 2e-4f);
        if (c.kinematic) {
            // The body turned with it: its x axis is the transform's first column.
            const btMatrix3x3& basis = owner->body->body->getWorldTransform().getBasis();
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(basis[r][0], owner->transform[r], 1e-4f);
        }
        owner->DestroyPhysics();
    }
}

TEST_F(EffectTest, CurveSpinWithAKeyNeverStartsByItself) {
    const auto curve = PolyCurve({CVector4(30, 0, 0), CVector4(30, 6, 0)});
    CGmObjShapeKinematic* spinner = AddOwner("curve_spin", curve.get());
    spinner->AddParam("effect_key_start", 0);
    spinner->CreatePhysics();
    trigger->links.Clear(); // nothing else could start it
    const Matrix4 before = spinner->transform;
    Tick(120);
    EXPECT_EQ(spinner->effect->running, 0);
    EXPECT_EQ(MaxDifference(spinner->transform, before), 0.0f);
}

TEST_F(EffectTest, DoorAndCurveSpinWithoutKinematicBodyOrCurveMoveNothing) {
    const auto curve = PolyCurve({CVector4(30, 0, 0), CVector4(30, 6, 0)});
    struct Case {
        const char* what;
        const char* effect;
        bool kinematic, collidable, mesh, withCurve;
    };
    const Case cases[] = {
        {"door, no curve", "door_open", true, true, true, false},
        {"door, not collidable", "door_open", true, false, true, true},
        {"door, no mesh so no body", "door_open", true, true, false, true},
        {"door on a static shape", "door_open", false, true, true, true},
        {"spin, no curve", "curve_spin", true, true, true, false},
        {"spin, not collidable", "curve_spin", true, false, true, true},
        {"spin, no mesh so no body", "curve_spin", true, true, false, true},
        {"spin on a static shape", "curve_spin", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGmObjShape* owner = nullptr;
        if (c.kinematic) {
            owner = AddOwner(c.effect, c.withCurve ? curve.get() : nullptr, c.collidable, c.mesh);
        } else {
            auto s = std::make_unique<CGmObjShapeStatic>();
            s->mesh = ownerMesh.get();
            s->collidable = c.collidable;
            s->transform = At(CVector4(30, 0, 0));
            s->effect = CreateEffect(c.effect);
            s->effect->owner = s.get();
            trigger->links.Append(s.get());
            owner = s.get();
            owners.push_back(std::move(s));
        }
        owner->CreatePhysics();
        const Matrix4 before = owner->transform;
        PlacePlayer(kOnFace);
        Tick(90);
        EXPECT_EQ(owner->effect->running, 1) << "runs";
        EXPECT_EQ(MaxDifference(owner->transform, before), 0.0f) << "moves nothing";
        PlacePlayer(10);
        Tick(2);
        owner->DestroyPhysics();
        trigger->links.Clear();
        owners.clear();
    }
}

TEST_F(EffectTest, ParticlesRunWhileThePlayerStaysAndFadeOutAfterItLeaves) {
    CGmObjShapeKinematic* owner = AddOwner("particles", nullptr);
    owner->CreatePhysics();
    auto* effect = static_cast<CGmObjEffectParticles*>(owner->effect);
    ASSERT_NE(effect->particles, nullptr);
    CGParticleSystemSphere& spray = *effect->particles;
    EXPECT_EQ(spray.particles.size(), 32u);
    EXPECT_TRUE(spray.finished) << "nothing shows before the first start";
    EXPECT_EQ(spray.lifetime, 2.0);
    EXPECT_NE(spray.templateSprite.spriteTexture, nullptr) << "the level's flash texture";
    for (const auto& p : spray.particles) {
        EXPECT_GE(p->halfSize, 0.2f);
        EXPECT_LE(p->halfSize, 1.0f);
        EXPECT_GE(p->spin, -4.0f);
        EXPECT_LE(p->spin, 4.0f);
        for (float axis : {p->spritePos.x, p->spritePos.y, p->spritePos.z}) EXPECT_LE(std::fabs(axis), 1.0f);
        EXPECT_TRUE(p->billboard);
        EXPECT_EQ(p->spriteTexture, spray.templateSprite.spriteTexture);
    }
    Tick(30);
    EXPECT_TRUE(spray.finished) << "no trigger yet";

    // Touching the trigger starts it once: further reports do not start it over.
    PlacePlayer(kOnFace);
    int ticks = 0;
    while (!effect->running && ticks < 10) Tick(), ++ticks;
    ASSERT_EQ(effect->running, 1);
    EXPECT_FALSE(spray.finished);
    EXPECT_LT(spray.age, 2.5 / 60);
    const CGSprite* first = spray.particles[0].get();
    const int reportsBefore = trigger->reports;
    Tick(60);
    EXPECT_GT(trigger->reports, reportsBefore + 30) << "still touching";
    EXPECT_NEAR(spray.age, 61.0 / 60, 2.5 / 60) << "not reset by the repeated reports";
    EXPECT_EQ(spray.particles[0].get(), first) << "the same sprites";
    EXPECT_LT(spray.particles[0]->spriteColour.w, 0.55f);

    // Leaving stops it; the sprites fly on and fade out within the lifetime, then it has finished.
    PlacePlayer(10);
    Tick();
    EXPECT_EQ(effect->running, 0);
    EXPECT_FALSE(spray.finished) << "still fading";
    const CVector4 before = spray.particles[0]->spritePos;
    float alpha = spray.particles[0]->spriteColour.w;
    int fading = 0;
    while (!spray.finished && fading < 200) {
        Tick();
        ++fading;
        EXPECT_LE(spray.particles[0]->spriteColour.w, alpha);
        alpha = spray.particles[0]->spriteColour.w;
    }
    EXPECT_TRUE(spray.finished);
    EXPECT_LE(fading, 121) << "within 2 s";
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_GT(Distance(spray.particles[0]->spritePos, before), 0.1f) << "kept flying";

    // Back in the trigger: a fresh spray.
    PlacePlayer(kOnFace);
    ticks = 0;
    while (!effect->running && ticks < 10) Tick(), ++ticks;
    ASSERT_EQ(effect->running, 1);
    EXPECT_FALSE(spray.finished);
    EXPECT_EQ(spray.particles[0]->spriteColour.w, 1.0f);
    EXPECT_LE(std::fabs(spray.particles[0]->spritePos.x), 1.1f);
}

TEST_F(EffectTest, LockedParticlesStartOnlyForTheKeyHolder) {
    CGmObjShapeKinematic* owner = AddOwner("particles", nullptr);
    owner->AddParam("effect_key_start", 33.9f); // key 33 is bit 1
    owner->CreatePhysics();
    auto* effect = static_cast<CGmObjEffectParticles*>(owner->effect);
    PlacePlayer(kOnFace);
    Tick(20);
    EXPECT_GT(trigger->reports, 10);
    EXPECT_EQ(effect->running, 0);
    EXPECT_TRUE(effect->particles->finished);
    player->keys = 1u << 1;
    Tick(3);
    EXPECT_EQ(effect->running, 1);
    EXPECT_FALSE(effect->particles->finished);
}

} // namespace
