// Enemies in a real level: the three behaviours and the shooting sequence, damage, the death from
// explosion to gone, loot, hinges and the boss's fade. The level is drawn in a hidden GL window,
// since the end of an explosion is seen while drawing.
#include "ScenarioUtil.h"

#include "audio/Audio.h"
#include "game/Anim3.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "game/Shot.h"
#include "gfx/ParticleSystem.h"
#include "res/BrightestLights.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using gametest::DataDir;
using scenario::Entity;

// Each test writes an enemy description with EnemyXml, starts a level around it with
// StartWithEnemy, advances the world with Tick or Frame, and then reads the enemy's fields
// directly. SetUp adds a hidden SDL window and GL context on top of the scenario setup, so that
// level->GlCreate and level->Draw have a current context; TearDown removes them after the
// scenario's own teardown. Hit sends a hand-built laser shot straight into OnShotHit without any
// flight. The static helpers read velocity, the current animation action and the number of shots
// in flight. The kStage initialiser registers the global audio-owning environment once.
const bool kStage = (gametest::RegisterStage(), true);

// The attributes are spliced into the enemy element after the fixed weapon, explosion and sound
// attributes, and the element closes right after them, so they must be whole attribute text. For
// example, EnemyXml("type=\"boss\"", "2") gives strength="2" followed by type="boss".
std::string EnemyXml(const std::string& attributes, const char* strength = "0.3") {
    return std::string("<e><enemy name=\"e\" strength=\"") + strength + "\" weapon=\"enemy_gun.xml\" explosion_sprite=\"x.png\" "
           "explosion_billboard=\"x.png\" sound_die=\"s.wav\" sound_hit=\"s.wav\" " +
           attributes + "/><animation file_name=\"e_anim.xml\"/></e>";
}

class EnemyTest : public scenario::Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        // Both explosion attributes in EnemyXml name x.png, so an 8x8 image is made with
        // ImageMagick's convert before any level loads; the test stops if the command fails.
        ASSERT_EQ(std::system("convert -size 8x8 xc:orange data/tex/x.png >/dev/null 2>&1"), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The compatibility profile keeps the fixed-function matrix calls in Frame usable, and a
        // 24-bit depth buffer is requested for drawing the level.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // The window stays hidden and exists only to own the GL context.
        window = SDL_CreateWindow("enemy-test", 0, 0, 256, 128, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The scenario is torn down before the context is deleted; the null checks cover a SetUp
        // that stopped before creating the window or context.
        Scenario::TearDown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

  public:
    // Starts a level with the enemy "e" from the given file text at `at` (and any other entities).
    CGmObjShapeDynamicEnemyXML* StartWithEnemy(const std::string& xml, const CVector4& at,
                                               const std::string& extra = "", const std::string& attributes = "") {
        // The entity names only e.xml, so the file must be written under data/enemy before Start
        // reads it.
        DataDir::Write("enemy/e.xml", xml);
        Start(Entity("object_dynamic_enemy_xml", "e", at, "file_name=\"e.xml\" " + attributes) + extra);
        auto* enemy = Find<CGmObjShapeDynamicEnemyXML>("e");
        // GL resources are created only when the enemy was found; otherwise nullptr is returned
        // and callers stop on their ASSERT.
        if (enemy) level->GlCreate();
        return enemy;
    }
    // A tick followed by a drawn frame.
    void Frame(int n = 1) {
        // Both matrices are reset to identity before each Draw, so every frame is drawn from the
        // same starting state.
        for (int i = 0; i < n; ++i) {
            Tick();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            level->Draw();
        }
    }
    // What a shot of `damage` does when it strikes the enemy head-on along -z.
    static void Hit(CGmObjShapeDynamicEnemy& enemy, float damage) {
        // Only damage, force, direction and hit point are set; every other field of the weapon and
        // shot keeps its default.
        CGmObjWeapon weapon;
        weapon.shotDamage = damage;
        weapon.shotForce = 1;
        CGmObjShotLazer shot;
        shot.weapon = &weapon;
        shot.direction = CVector4(0, 0, -1);
        shot.hitPoint = enemy.Position();
        enemy.OnShotHit(&shot);
    }
    static CVector4 Velocity(const CGmObjShape& s) { return s.body->GetVelocity(); }
    static std::string ActionName(const CGmObjShapeDynamicEnemyXML& e) {
        // Returns an empty string when there is no animation or no current action, so a comparison
        // with an action name fails instead of dereferencing null.
        return e.animation && e.animation->currentAction ? e.animation->currentAction->name : "";
    }
    static int FlyingShots(const CGmObjShapeDynamicEnemy& e) {
        int n = 0;
        // Each flying shot adds the bool as 1. An enemy without a weapon counts 0.
        if (e.weapon)
            for (const CGmObjShot* s : e.weapon->shots) n += s->state == CGmObjShot::kFlying;
        return n;
    }

    // Both handles stay null until SetUp creates them; TearDown checks them before releasing.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

TEST_F(EnemyTest, TheEnemyFileConfiguresTheEnemy) {
    auto* e = StartWithEnemy(EnemyXml("type=\"boss\" damage_collision=\"0.2\" activation_distance=\"40\" "
                                      "behavior=\"magnet\"",
                                      "2"),
                             CVector4(0, 0, -30));
    ASSERT_NE(e, nullptr);
    // The word boss is stored as 1.
    EXPECT_EQ(e->boss, 1);
    EXPECT_EQ(e->maxStrength, 2);
    EXPECT_EQ(e->strength, 2);
    EXPECT_FLOAT_EQ(e->collisionDamage, 0.2f);
    // The distance is stored squared: 40 becomes 1600.
    EXPECT_FLOAT_EQ(e->activationDistance2, 1600);
    EXPECT_EQ(e->behavior, CGmObjShapeDynamicEnemyXML::kMagnet);
    ASSERT_NE(e->weapon, nullptr);
    // The enemy weapon's ammunition is -1, the endless value.
    EXPECT_EQ(e->weapon->ammo, -1);
    ASSERT_NE(e->explosion, nullptr);
    // The explosion starts finished, with its 32 particles already allocated.
    EXPECT_TRUE(e->explosion->finished);
    EXPECT_EQ(e->explosion->particles.size(), 32u);
    ASSERT_NE(e->animation, nullptr);
    EXPECT_EQ(e->muzzleJoints.size(), 1u);
    // In model space, both the muzzle direction and the muzzle offset point along -y.
    EXPECT_NEAR(e->muzzleDirection.y, -1, 1e-5);
    EXPECT_NEAR(e->muzzleOffset.y, -1, 1e-5);
    EXPECT_NEAR(e->radius, std::sqrt(3.0f), 1e-4) << "half the diagonal of the animation's 2-unit box";
    EXPECT_NE(e->body, nullptr);

    // Defaults: a missing file, and a word that names no behaviour.
    DataDir::Write("enemy/odd.xml", "<enemy behavior=\"dance\" activation_distance=\"-5\"/>");
    // The odd file has an unknown behaviour word and a negative distance. They fall back to
    // kOrientAndShoot and to -1, which means no activation.
    CGmObjShapeDynamicEnemyXML odd, missing;
    EXPECT_TRUE(odd.LoadDescription("odd.xml"));
    EXPECT_EQ(odd.behavior, CGmObjShapeDynamicEnemyXML::kOrientAndShoot);
    EXPECT_EQ(odd.activationDistance2, -1);
    // A missing file makes LoadDescription return false and leaves maxStrength at 1.
    EXPECT_FALSE(missing.LoadDescription("none.xml"));
    EXPECT_EQ(missing.maxStrength, 1);
    EXPECT_EQ(missing.activationDistance2, -1);
}

TEST_F(EnemyTest, BehavioursActOnlyInsideTheActivationDistance) {
    struct Case {
        const char* what;
        std::string attributes;
        CVector4 at;
        std::function<void(EnemyTest&, CGmObjShapeDynamicEnemyXML&)> check;
    };
    // After 120 frames, two seconds at 60 ticks a second, an inactive enemy has no linear or
    // angular motion, is still idle and has fired nothing.
    const auto still = [](EnemyTest& t, CGmObjShapeDynamicEnemyXML& e) {
        t.Frame(120);
        EXPECT_LT(Length(Velocity(e)), 1e-4f);
        EXPECT_LT(e.body->body->getAngularVelocity().length(), 1e-4f);
        EXPECT_EQ(ActionName(e), "idle");
        EXPECT_EQ(FlyingShots(e), 0);
    };
    // At z = -30 the squared distance is 900. A radius of 40 (1600) contains it and a radius of 20
    // (400) does not. At (0, -20, 0) the muzzle points along -y, away from the player at the
    // origin.
    const Case cases[] = {
        {"magnet inside: pulled toward the player", "behavior=\"magnet\" activation_distance=\"40\"",
         CVector4(0, 0, -30),
         [](EnemyTest& t, CGmObjShapeDynamicEnemyXML& e) {
             t.Frame(30);
             const CVector4 v = Velocity(e);
             // Starting at z = -30, a positive z velocity moves the enemy toward the origin.
             EXPECT_GT(v.z, 1) << "toward the player at the origin";
             EXPECT_NEAR(v.x, 0, 1e-3);
         }},
        {"magnet outside", "behavior=\"magnet\" activation_distance=\"20\"", CVector4(0, 0, -30), still},
        {"no activation distance: never acts", "behavior=\"move_random\"", CVector4(0, 0, -30), still},
        {"orient_and_shoot facing away does not turn", "behavior=\"orient_and_shoot\" activation_distance=\"40\"",
         CVector4(0, -20, 0), still},
        {"move_random hops", "behavior=\"move_random\" activation_distance=\"40\"", CVector4(0, 0, -30),
         [](EnemyTest& t, CGmObjShapeDynamicEnemyXML& e) {
             t.Frame(2);
             EXPECT_GT(Length(Velocity(e)), 10) << "an impulse of 50..150 on a body of mass 1";
             // After a hop, the timer to the next hop lies between 0.4 and 5.
             EXPECT_GE(e.hopTimer, 0.4f);
             EXPECT_LE(e.hopTimer, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Player shots fly no further than the enemy weapon here; only the behaviour moves the enemy.
        auto* e = StartWithEnemy(EnemyXml(c.attributes), c.at);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->body, nullptr);
        c.check(*this, *e);
        // The player is released before the next case starts its own level.
        player.reset();
    }
}

TEST_F(EnemyTest, OrientAndShootTurnsToThePlayerAndFiresFromItsMuzzle) {
    // Heavy enough that the turning torque does not spin it round within a tick.
    auto* e = StartWithEnemy(EnemyXml("behavior=\"orient_and_shoot\" activation_distance=\"60\""),
                             CVector4(15, 15, 0), "", "mass=\"40\"");
    ASSERT_NE(e, nullptr);
    // Entries 4 to 6 of the transform are the body's y axis. Negating them gives the world muzzle
    // direction, which is compared with the direction to the player.
    const auto facing = [&] {
        const Matrix4& m = e->transform;
        const CVector4 F(-m[4], -m[5], -m[6]); // the muzzle direction (0, -1, 0) turned with the body
        return Dot(Normalized(F), Normalized(player->Position() - e->Position()));
    };
    const float before = facing();
    // From (15, 15, 0), the direction to the origin is (-1, -1, 0)/√2. Its dot with (0, -1, 0) is
    // 1/√2, or √0.5.
    EXPECT_NEAR(before, std::sqrt(0.5f), 1e-3);

    // Two rounds of the sequence; the shot leaves at the end of each wind-up.
    std::vector<std::string> actions{ActionName(*e)};
    int fired = 0;
    // Runs at most 400 frames and stops once two shots have left.
    for (int i = 0; i < 400 && fired < 2; ++i) {
        const CVector4 P = e->Position();
        const std::string wasAction = ActionName(*e);
        Frame();
        if (ActionName(*e) != actions.back()) actions.push_back(ActionName(*e));
        // shotsSincePress changes only in the frame a new shot leaves.
        if (e->weapon->shotsSincePress == fired) continue;
        fired = e->weapon->shotsSincePress;
        // The shot leaves in the frame where shoot_pro gives way to shoot_epi.
        EXPECT_EQ(wasAction, "shoot_pro");
        EXPECT_EQ(ActionName(*e), "shoot_epi");
        // The newest shot is read at index fired - 1.
        const CGmObjShot* shot = e->weapon->shots[static_cast<size_t>(fired - 1)];
        EXPECT_EQ(shot->state, CGmObjShot::kFlying);
        // From the muzzle (its offset, then radius x 1.1 along its direction), one tick of flight on.
        const CVector4 F = Normalized(shot->direction);
        // The offset is measured from the muzzle point at the position held before the frame.
        const CVector4 v = shot->position - (P + e->muzzleOffset);
        const float along = Dot(v, F);
        // The shot lies within 0.1 of the muzzle line. It is at least radius × 1.1 along that line
        // and at most about 2.1 units further after one tick of flight.
        EXPECT_LT(Length(v - F * along), 0.1f);
        EXPECT_GE(along, e->radius * 1.1f - 0.01f);
        EXPECT_LE(along, e->radius * 1.1f + 2.1f);
        const Matrix4& m = e->transform;
        EXPECT_NEAR(Dot(F, Normalized(CVector4(-m[4], -m[5], -m[6]))), 1, 2e-2) << "along the muzzle";
    }
    EXPECT_EQ(fired, 2);
    EXPECT_GT(facing(), before) << "turned toward the player";
    // Back at idle at the end of shoot_epi, an enemy still aligned winds up again in the same tick.
    const std::vector<std::string> expected{"idle", "shoot_pro", "shoot_epi", "shoot_pro", "shoot_epi"};
    EXPECT_EQ(actions, expected);
}

TEST_F(EnemyTest, ShotsWearItDownUntilItDiesExplodesVanishesAndIsGone) {
    DataDir::Write("item/loot.xml", R"(<item type="energy" energy="0.2"/>)");
    const std::string loot =
        Entity("object_kinematic_item", "loot", CVector4(30, 0, 0), "file_name=\"loot.xml\"");
    for (const bool withExplosion : {true, false}) {
        SCOPED_TRACE(withExplosion ? "with explosion" : "without explosion particles");
        std::string xml = EnemyXml("");
        // "explosion_sprite" and "no_sprite_at_all" both have 16 characters. The swap drops the
        // sprite attribute without shifting the rest of the text, so no explosion is built.
        if (!withExplosion) xml.replace(xml.find("explosion_sprite"), 16, "no_sprite_at_all");
        // link0 on the enemy names the loot item, so the item becomes the enemy's single loot
        // entry.
        auto* e = StartWithEnemy(xml, CVector4(0, 0, -20), loot, "link0=\"loot\"");
        auto* item = Find<CGmObjShapeKinematicItem>("loot");
        ASSERT_NE(e, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(e->explosion != nullptr, withExplosion);
        EXPECT_EQ(e->loot.count, 1u);
        EXPECT_FALSE(item->active) << "loot is hidden while the enemy lives";
        EXPECT_TRUE(item->body->HasFlag(kCollisionNoResponse));

        // Strength 0.3 less 0.1 leaves 0.2.
        Hit(*e, 0.1f);
        EXPECT_FLOAT_EQ(e->strength, 0.2f);
        EXPECT_EQ(e->state, CGmObjShapeDynamicEnemy::kAlive);
        EXPECT_TRUE(IsPlaying(*e->sounds[CGmObjShapeDynamicEnemy::kSoundHit]));
        EXPECT_GT(Length(Velocity(*e)), 0) << "the shot pushes";
        // Taking 0.25 from 0.2 ends at 0, not -0.05, and kills the enemy.
        Hit(*e, 0.25f);
        EXPECT_EQ(e->strength, 0);
        EXPECT_EQ(e->state, CGmObjShapeDynamicEnemy::kDied);
        EXPECT_FALSE(e->Alive());
        Hit(*e, 1);
        EXPECT_EQ(e->state, CGmObjShapeDynamicEnemy::kDied) << "the dead take no more hits";
        // deathTransform keeps the place of death.
        EXPECT_EQ(Translation(e->deathTransform), e->Position());

        Frame();
        // The first frame after death starts the explosion. Without one, the enemy goes straight
        // to vanishing.
        EXPECT_EQ(e->state, withExplosion ? CGmObjShapeDynamicEnemy::kExploding : CGmObjShapeDynamicEnemy::kVanishing);
        int ticks = 0;
        while (e->state == CGmObjShapeDynamicEnemy::kExploding && ticks < 200) {
            Frame();
            ++ticks;
        }
        EXPECT_EQ(e->state, CGmObjShapeDynamicEnemy::kVanishing);
        if (withExplosion) {
            EXPECT_NEAR(ticks, 55, 3) << "the particles' 0.9 s";
            EXPECT_GT(e->explosionBillboard.halfSize, 25);
            // The billboard fades as it grows: alpha is 1 - halfSize / 32, so a half size of 28
            // gives 0.125.
            EXPECT_NEAR(e->explosionBillboard.spriteColour.w, 1 - e->explosionBillboard.halfSize / 32, 1e-5);
        }
        EXPECT_TRUE(e->body->HasFlag(kCollisionNoResponse));
        EXPECT_FALSE(item->active);

        ticks = 0;
        while (e->state == CGmObjShapeDynamicEnemy::kVanishing && ticks < 100) {
            Frame();
            ++ticks;
        }
        EXPECT_EQ(e->state, CGmObjShapeDynamicEnemy::kGone);
        // At 60 ticks a second, half a second is 30 ticks, plus the tick that changes the state.
        EXPECT_NEAR(ticks, 31, 1) << "half a second";
        EXPECT_TRUE(item->active) << "the loot is released";
        EXPECT_FALSE(item->body->HasFlag(kCollisionNoResponse));
        const CVector4 at = item->Position();
        // The loot appears at the enemy's last transform. Entries 0 and 5 of the item's matrix
        // stay 1.
        EXPECT_NEAR(Length(at - Translation(e->transform)), 0, 1e-4) << "where the enemy stood";
        EXPECT_EQ(item->transform[0], 1);
        EXPECT_EQ(item->transform[5], 1);
        player.reset();
    }
}

TEST_F(EnemyTest, ThePlayersLaserKillsItAndCountsTheHits) {
    auto* e = StartWithEnemy(EnemyXml("", "0.25"), CVector4(0, 0, -25));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(player->GiveWeapon(player->FindWeapon("lazer_std"), true));
    // Gives the laser 20 rounds, so the ammunition check below can see rounds spent.
    player->AddAmmo(-1, 20, false);
    // Input 16 is held with value 1 until the enemy dies, then released.
    player->OnInput(16, true, 1);
    ASSERT_TRUE(TickUntil([&] { return !e->Alive(); }, 240));
    player->OnInput(16, false, 0);
    // 0.25 drops to 0.15, then 0.05, and the third shot reaches 0.
    EXPECT_EQ(player->enemyHits, 3) << "strength 0.25 against 0.1 per shot";
    EXPECT_LT(player->weapons[0]->ammo, 20);
}

TEST_F(EnemyTest, ABossDeathFadesTheBackgroundSoundOverSevenTenthsOfASecond) {
    auto* e = StartWithEnemy(EnemyXml("type=\"boss\""), CVector4(0, 0, -25));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(level->bgSound, nullptr);
    const float gain = GetSourceGain(level->bgSound);
    EXPECT_GT(gain, 0);
    // A damage of 5 exceeds the default strength of 0.3 and kills the boss at once.
    Hit(*e, 5);
    ASSERT_EQ(e->state, CGmObjShapeDynamicEnemy::kDied);
    EXPECT_TRUE(level->fading);
    // 0.7 s is 42 ticks, so after 21 ticks the gain is about half. It is still fading at 41 ticks
    // and finished at 43.
    Tick(21);
    EXPECT_NEAR(GetSourceGain(level->bgSound), gain / 2, gain * 0.03f);
    Tick(20);
    EXPECT_TRUE(level->fading);
    Tick(2);
    EXPECT_FALSE(level->fading);
    EXPECT_FALSE(IsPlaying(*level->bgSound));

    // An ordinary enemy's death leaves the sound alone.
    player.reset();
    e = StartWithEnemy(EnemyXml("type=\"normal\""), CVector4(0, 0, -25));
    Hit(*e, 5);
    EXPECT_FALSE(level->fading);
}

TEST_F(EnemyTest, LinkedEnemiesAreHingedFromBothSides) {
    DataDir::Write("enemy/e.xml", EnemyXml(""));
    Start(Entity("object_dynamic_enemy_xml", "a", CVector4(0, 0, -20), "file_name=\"e.xml\" link0=\"b\"") +
          Entity("object_dynamic_enemy_xml", "b", CVector4(5, 0, -20), "file_name=\"e.xml\" link0=\"a\"") +
          Entity("object_dynamic_enemy_xml", "c", CVector4(-5, 0, -20), "file_name=\"e.xml\" link0=\"a\"") +
          Entity("object_dynamic_enemy_cano", "d", CVector4(0, 5, -20), ""));
    auto* a = Find<CGmObjShapeDynamicEnemy>("a");
    auto* b = Find<CGmObjShapeDynamicEnemy>("b");
    auto* c = Find<CGmObjShapeDynamicEnemy>("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Find<CGmObjShapeDynamicEnemy>("d"), nullptr) << "a cano is a plain dynamic object";
    EXPECT_NE(Find<CGmObjShapeDynamic>("d"), nullptr);
    // a and b name each other, and c names a, yet each of the three holds exactly one hinge.
    EXPECT_EQ(a->children.count, 1u);
    EXPECT_EQ(b->children.count, 1u);
    EXPECT_EQ(c->children.count, 1u);
    Hit(*a, 5);
    // The enemy is killed first and then made to vanish directly.
    a->Vanish();
    EXPECT_EQ(a->children.count, 0u) << "a vanishing enemy lets go of its hinges";
}

// Small models are lit by the three lights of the level that reach them brightest; the rest are
// switched off only while the model is drawn.
TEST_F(EnemyTest, ASmallModelIsLitByTheLightsThatReachItBrightest) {
    ResourceSet set;
    // Point lights at these distances along x (linear fall-off over 250 units), then a direction.
    const float distances[] = {10, 300, 50, 1000, 20};
    // Lights 0 to 4 are lamps at the listed distances, and light 5 is the sun.
    for (float d : distances) {
        Light* light = set.AddLight(CVector4(0, 0, 1), CVector4(1, 0, 0));
        light->position = CVector4(d, 0, 0, 1);
        light->linearAttenuation = 1.0f / 250;
    }
    Light* sun = set.AddLight(CVector4(0, 0, 1), CVector4(0, 1, 0));
    sun->position.w = 0;
    sun->diffuse = CVector4(0.2f, 0.2f, 0.2f, 1); // dimmer than a lamp 50 units away
    set.ApplyLights();
    const auto enabled = [&] {
        std::string on;
        // Builds one character per light, in the order the lights were added.
        for (size_t i = 0; i < set.LightCount(); ++i) on += glIsEnabled(set.LightAt(i)->lightId) ? '1' : '0';
        return on;
    };
    ASSERT_EQ(enabled(), "111111");
    {
        // From the origin, the lamps at 10, 50 and 20 are brightest, which are lights 0, 2 and 4.
        // The destructor switches the rest back on.
        const BrightestLights lights(&set, CVector4(0, 0, 0), 3);
        EXPECT_EQ(enabled(), "101010");
    }
    EXPECT_EQ(enabled(), "111111") << "every light back on";
    {
        // Beside the farthest lamp: it and the next nearest.
        const BrightestLights lights(&set, CVector4(1000, 0, 0), 2);
        EXPECT_EQ(enabled(), "010100");
    }
    {
        // Keeping 6 of 6 lights disables none, and a null set is ignored.
        const BrightestLights all(&set, CVector4(0, 0, 0), 6);
        const BrightestLights none(nullptr, CVector4(0, 0, 0), 1);
        EXPECT_EQ(enabled(), "111111") << "as many lights as kept, or no set: nothing changes";
    }
    set.Clear();
}

} // namespace
