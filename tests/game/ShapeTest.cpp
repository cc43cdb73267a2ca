// Shapes without a level: parameters, drawing passes, linked-effect triggers, the effect base (start,
// stop, keys, presence) and the world event queue.
#include "GameTestUtil.h"

#include "game/Effect.h"
#include "game/PhysBody.h"
#include "game/Player.h"
#include "game/Shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

using gametest::BoxMesh;

// Calls RegisterStage once while the file's statics are initialised; the comma expression lets a
// namespace-scope constant make the call.
const bool kStage = (gametest::RegisterStage(), true);

// An effect that counts its draws in each pass and its accepted starts, and reads its parameters
// through the base's common reader, so the key and speed tests see exactly what the base parses.
class TestEffect : public CGmObjEffect {
  public:
    void Init() override { ReadCommonParams(); }
    void Draw() override { ++draws; }
    void DrawBlended() override { ++blendedDraws; }
    // Defers to the base and adds only a true result, so `starts` counts the starts the base
    // accepted rather than the calls made.
    bool Start() override {
        const bool ok = CGmObjEffect::Start();
        starts += ok;
        return ok;
    }
    int draws = 0, blendedDraws = 0, starts = 0;
};

// Counts model draws, so a test can tell which of the two passes drew the shape.
class CountingShape : public CGmObjShapeDynamic {
  public:
    void DrawModel() override { ++models; }
    int models = 0;
};

// Wires both directions: the effect's owner is the shape and the shape's effect is the new effect.
TestEffect* GiveEffect(CGmObjShape& shape) {
    auto* e = new TestEffect;
    e->owner = &shape;
    shape.effect = e;
    return e;
}

TEST(ShapeTest, KeyParameterIsTruncatedTowardZero) {
    struct Case {
        float value;
        bool found;
        int key;
    };
    // Values are truncated toward zero (2.9 gives 2, -1.5 gives -1), out-of-range finite values
    // saturate (1e20 gives INT_MAX), and NaN or infinity are reported as not found.
    const Case cases[] = {{2.9f, true, 2},      {-1.5f, true, -1},          {0.0f, true, 0},
                          {NAN, false, 0},      {1e20f, true, INT_MAX},     {-1e20f, true, INT_MIN},
                          {INFINITY, false, 0}};
    for (const Case& c : cases) {
        CGmObjShapeStatic shape;
        // An unrelated parameter ahead of the key shows the lookup matches by name, not by
        // position.
        shape.AddParam("other", 5);
        shape.AddParam("effect_key_start", c.value);
        shape.AddParam("effect_key_start", 9); // the first of a name counts
        // The sentinel 77 proves a failed lookup leaves the output untouched.
        int key = 77;
        EXPECT_EQ(shape.FindKeyParam(key), c.found) << c.value;
        EXPECT_EQ(key, c.found ? c.key : 77) << c.value;
    }
    CGmObjShapeStatic none;
    int key = 77;
    EXPECT_FALSE(none.FindKeyParam(key));
    EXPECT_EQ(none.FindParam("effect_key_start"), nullptr);
}

TEST(ShapeTest, EachVisibleShapeIsDrawnInExactlyOnePass) {
    struct Case {
        bool visible, postBlend;
        int opaque, blended;
    };
    // Visible and not postBlend draws the model in the opaque pass only; visible and postBlend in
    // the blended pass only; an invisible shape in neither.
    for (const Case& c : {Case{true, false, 1, 0}, Case{true, true, 0, 1}, Case{false, false, 0, 0},
                          Case{false, true, 0, 0}}) {
        CountingShape shape;
        shape.visible = c.visible;
        shape.postBlend = c.postBlend;
        TestEffect* effect = GiveEffect(shape);
        shape.Draw();
        EXPECT_EQ(shape.models, c.opaque);
        shape.DrawBlended();
        // `models` accumulates across both calls, so after the blended pass it holds the sum of
        // both passes.
        EXPECT_EQ(shape.models, c.opaque + c.blended);
        // The effect is drawn in both passes whatever the shape's flags.
        EXPECT_EQ(effect->draws, 1);
        EXPECT_EQ(effect->blendedDraws, 1);
    }
}

TEST(ShapeTest, StartLinkedEffectsStartsEachLinkedEffectOnce) {
    CGmObjShapeStatic trigger, door, plain, activator;
    trigger.triggerType = CGmObjShape::kTriggerStartEffects;
    TestEffect* own = GiveEffect(trigger);
    TestEffect* doorEffect = GiveEffect(door);
    trigger.links.Append(&door);
    trigger.links.Append(&plain); // no effect: skipped
    trigger.links.Append(&trigger); // a link to itself starts its own effect

    // Three identical reports; each effect's start count stays at 1, so a running effect is not
    // started again.
    for (int report = 0; report < 3; ++report) trigger.OnTrigger(&activator, CGmObjShape::kTriggerStartEffects);
    for (TestEffect* e : {own, doorEffect}) {
        EXPECT_EQ(e->running, 1);
        EXPECT_EQ(e->starts, 1) << "repeated reports start nothing new";
        // Each started effect records the trigger that started it and the activator behind the
        // report.
        EXPECT_EQ(e->triggerObject, &trigger);
        EXPECT_EQ(e->activator, &activator);
    }
    // Stop succeeds only on a running effect; the second call finds it already stopped.
    EXPECT_TRUE(doorEffect->Stop());
    EXPECT_FALSE(doorEffect->Stop());
    trigger.OnTrigger(&activator, 3); // an unknown type does nothing
    EXPECT_EQ(doorEffect->running, 0);
}

TEST(ShapeTest, LockedEffectStartsOnlyForThePlayerHoldingTheKey) {
    CGmObjShapeStatic owner, stranger;
    owner.AddParam("effect_key_start", 34.6f); // key 34 is bit 2
    owner.AddParam("effect_move_speed", 0.25f);
    TestEffect* effect = GiveEffect(owner);
    effect->Init();
    // 34.6 becomes 34 by the same truncation FindKeyParam applies.
    EXPECT_EQ(effect->keyIndex, 34);
    EXPECT_EQ(effect->moveSpeed, 0.25f);

    effect->activator = &stranger;
    EXPECT_FALSE(effect->Start()) << "no player";
    CGmObjShapePlayer player;
    effect->activator = &player;
    EXPECT_FALSE(effect->Start()) << "no key";
    // Holding only bit 3 is not enough; the key needs bit 2.
    player.keys = 1u << 3;
    EXPECT_FALSE(effect->Start()) << "another key";
    player.keys |= 1u << 2;
    effect->activator = &stranger;
    EXPECT_FALSE(effect->Start()) << "the key holder is not the activator";
    effect->activator = &player;
    EXPECT_TRUE(effect->Start());
    // Starting an effect that is already running fails.
    EXPECT_FALSE(effect->Start());
}

TEST(ShapeTest, EffectDefaultsStayWithoutParameters) {
    CGmObjShapeStatic owner;
    TestEffect* effect = GiveEffect(owner);
    effect->Init();
    // Without parameters the key index stays -1, meaning no key is required, and the move speed
    // stays 0.5.
    EXPECT_EQ(effect->keyIndex, -1);
    EXPECT_EQ(effect->moveSpeed, 0.5f);
    EXPECT_TRUE(effect->Start()); // no key needed, no activator needed
}

TEST(ShapeTest, ActivatorIsPresentWhileInsideTheGrownTriggerBody) {
    gametest::Physics physics;
    auto mesh = BoxMesh(CVector4(-1, -1, -1), CVector4(1, 1, 1));
    CGmObjShapeStatic trigger;
    trigger.mesh = mesh.get();
    trigger.collidable = true;
    trigger.triggerType = CGmObjShape::kTriggerStartEffects;
    trigger.CreatePhysics();
    CGmObjShapeStatic bodiless;
    TestEffect* effect = GiveEffect(bodiless);

    // An activator with a sphere body of radius 0.5: grown by 1.5 x its bounding radius.
    CGmObjShapeDynamic activator;
    auto* sphere = new CGmObjPhysBodyShpere;
    sphere->owner = &activator;
    sphere->Create(1, 0.5f);
    activator.body = sphere;
    btVector3 centre;
    btScalar radius = 0;
    sphere->shape->getBoundingSphere(centre, radius);
    // The box's half-extent 1 plus the grown radius; a radius of exactly 0.5 would give 1.75.
    const float reach = 1 + 1.5f * radius;

    // Without a trigger object there is nothing to test against, so the activator counts as
    // present.
    EXPECT_TRUE(effect->ActivatorPresent()) << "nothing to test against";
    effect->triggerObject = &trigger;
    EXPECT_FALSE(effect->ActivatorPresent()) << "no activator";
    effect->activator = &activator;
    struct Case {
        float z;
        bool inside;
    };
    for (const Case& c : {Case{0, true}, Case{reach - 0.05f, true}, Case{reach + 0.05f, false}, Case{-9, false}}) {
        // Element 14 of the transform is its z translation; the cases 0.05 either side of reach
        // bracket the boundary.
        activator.transform[14] = c.z;
        EXPECT_EQ(effect->ActivatorPresent(), c.inside) << c.z;
    }
    activator.DestroyPhysics(); // before the world goes
    trigger.DestroyPhysics();
}

TEST(ShapeTest, DestroyingPhysicsDeletesChildrenAndResetsTheNormal) {
    CGmObjShapeStatic shape;
    shape.surfaceNormal = CVector4(0, 1, 0);
    shape.children.Append(new CGmObjShapeStatic);
    shape.children.Append(new CGmObjShapeDynamic);
    shape.DestroyPhysics();
    // Destroying physics frees the children, empties the list and sets the normal back to (0, 0,
    // 0, 1).
    EXPECT_EQ(shape.children.count, 0u);
    EXPECT_EQ(shape.surfaceNormal, CVector4(0, 0, 0, 1));
    shape.DestroyPhysics(); // any number of times
    shape.children.Append(new CGmObjShapeStatic); // freed by the destructor
}

TEST(WorldEventTest, QueueDropsCodesBeyond1023) {
    gWorld = nullptr;
    EXPECT_FALSE(PostWorldEvent(1)) << "no world";
    CGmWorldLink world;
    gWorld = &world;
    // 1023 codes fit, cycling through 1, 2, 3; the 1024th is refused, and the last stored code is
    // 1 + 1022 % 3 = 3.
    for (int i = 0; i < 1023; ++i) ASSERT_TRUE(PostWorldEvent(1 + i % 3)) << i;
    EXPECT_FALSE(PostWorldEvent(1));
    EXPECT_EQ(world.events.count, 1023u);
    EXPECT_EQ(world.events.codes[1022], 1 + 1022 % 3);
    // Clearing the queue makes room for new events.
    world.events.Clear();
    EXPECT_TRUE(PostWorldEvent(2));
    // Reset so the global does not outlive the local world it points at.
    gWorld = nullptr;
}

} // namespace
