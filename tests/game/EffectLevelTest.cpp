// Effects in a real level read by the loader: a key-locked door and a spark spray started by one
// trigger volume, a rotor and a curve spin that move from the level's start.
#include "ScenarioUtil.h"

#include "game/EffectKinds.h"
#include "gfx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using gametest::DataDir;
using scenario::Entity;

const bool kStage = (gametest::RegisterStage(), true);

class EffectLevelTest : public scenario::Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        // "lift" raises the door nine units in one segment; "loop" is a closed square of four.
        DataDir::Write("model/lv/lv_curves.xml", R"(<curves>
            <curve name="lift"><bezier><point x="10" y="0" z="-10"/><point x="10" y="3" z="-10"/>
              <point x="10" y="6" z="-10"/><point x="10" y="9" z="-10"/></bezier></curve>
            <curve name="loop">
              <bezier><point x="0" y="20" z="-40"/><point x="5" y="20" z="-40"/><point x="10" y="20" z="-40"/><point x="15" y="20" z="-40"/></bezier>
              <bezier><point x="15" y="20" z="-40"/><point x="15" y="20" z="-45"/><point x="15" y="20" z="-50"/><point x="15" y="20" z="-55"/></bezier>
            </curve></curves>)");
        Start(Entity("object_static", "gate", CVector4(0, 0, -10),
                     R"(trigger="start_linked_effects" link0="door" link1="spray")") +
              Entity("object_kinematic", "door", CVector4(10, 0, -10),
                     R"(curve="lift" effect="door_open" param_effect_key_start="2")") +
              Entity("object_kinematic", "spray", CVector4(-10, 0, -10), R"(effect="particles")") +
              Entity("object_kinematic", "fan", CVector4(-10, 0, -30),
                     R"(effect="rotor" param_effect_rotor_stp="3.14159265")") +
              Entity("object_kinematic", "drone", CVector4(0, 20, -40), R"(curve="loop" effect="curve_spin")"));
        door = Find<CGmObjShapeKinematic>("door");
        spray = Find<CGmObjShapeKinematic>("spray");
        ASSERT_TRUE(door && spray && door->effect && spray->effect);
    }
    // Into the trigger: the ship overlaps the volume's front face, where the volume reports it.
    void Enter() { Teleport(CVector4(0, 0, -8.8f)); }
    void Leave() { Teleport(CVector4(0, 0, 30)); }
    float DoorHeight() const { return door->Position().y; }
    const CGParticleSystem* Sparks() const { return static_cast<CGmObjEffectParticles*>(spray->effect)->particles; }

    CGmObjShapeKinematic* door = nullptr;
    CGmObjShapeKinematic* spray = nullptr;
};

TEST_F(EffectLevelTest, TheDoorOpensOnlyForTheKeyHolderAndOnlyWhileHeStaysInItsTrigger) {
    Enter();
    Tick(60);
    EXPECT_EQ(DoorHeight(), 0) << "locked without key 2";
    EXPECT_FALSE(door->effect->running);
    EXPECT_TRUE(spray->effect->running) << "the spray needs no key";

    player->keys |= 1u << 2;
    Tick(60);
    const float opened = DoorHeight();
    EXPECT_NEAR(opened, 9 * 0.5f, 0.5f) << "half the curve's parameter per second";
    EXPECT_TRUE(door->effect->running);

    Leave();
    Tick(2);
    const float halted = DoorHeight();
    Tick(60);
    EXPECT_EQ(DoorHeight(), halted) << "the door stops where it is when the holder leaves";
    EXPECT_FALSE(door->effect->running);

    Enter();
    Tick(180);
    EXPECT_NEAR(DoorHeight(), 9, 0.05f) << "and goes on to the end of its first segment";
    EXPECT_NEAR(Translation(door->transform).x, 10, 1e-4) << "only the height changes";
}

TEST_F(EffectLevelTest, SparksRunWhileThePlayerIsInsideAndFadeAfterHeLeaves) {
    ASSERT_NE(Sparks(), nullptr);
    Tick(10);
    EXPECT_TRUE(Sparks()->finished) << "nothing before the trigger is touched";
    Enter();
    Tick(30);
    EXPECT_TRUE(spray->effect->running);
    EXPECT_FALSE(Sparks()->finished);
    Leave();
    Tick(2);
    EXPECT_FALSE(spray->effect->running);
    Tick(125);
    EXPECT_TRUE(Sparks()->finished) << "the sprites fade out within their 2 s";
}

TEST_F(EffectLevelTest, RotorAndCurveSpinMoveFromTheLevelStart) {
    auto* fan = Find<CGmObjShapeKinematic>("fan");
    auto* drone = Find<CGmObjShapeKinematic>("drone");
    ASSERT_TRUE(fan && drone);
    EXPECT_TRUE(fan->effect->running);
    EXPECT_TRUE(drone->effect->running);
    Tick(30);
    // Half a turn per second about the fan's own z axis: a quarter turn in half a second.
    EXPECT_NEAR(std::atan2(fan->transform[1], fan->transform[0]), 3.14159265f / 2, 0.01f);
    EXPECT_EQ(Translation(fan->transform), CVector4(-10, 0, -30));
    // Along its curve from the start, never resting: a quarter of the first segment in half a second.
    const CVector4 start(0, 20, -40);
    const CVector4 at = drone->Position();
    EXPECT_GT(Length(at - start), 1);
    EXPECT_NEAR(at.y, 20, 1e-3) << "the loop lies at height 20";
    Tick(120);
    EXPECT_GT(Length(drone->Position() - at), 1);
    EXPECT_NEAR(drone->Position().y, 20, 1e-3);
}

} // namespace
