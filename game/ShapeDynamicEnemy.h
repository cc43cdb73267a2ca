// Enemies: dynamic shapes with strength, a behaviour that drives their body toward the player, an
// optional weapon fired from an animated model, a health bar, a death with an explosion, and loot.
//
// CGmObjShapeDynamicEnemy holds what every enemy shares: strength, the states 0 alive, 1 died,
// 2 exploding, 3 vanishing, 4 gone (loot released), hinges to linked enemies and the drawing of the
// death. CGmObjShapeDynamicEnemyXML adds the behaviours (magnet, orient_and_shoot, move_random) and
// its configuration from an enemy XML file under "enemy/":
//
//   element "enemy" (the first one): name, type ("boss" or other), strength, damage_collision,
//     activation_distance (negative or missing: never active), behavior, weapon (a weapon file,
//     endless ammunition), explosion_sprite, explosion_billboard (textures), sound_die, sound_hit;
//   elements "animation" (file_name under "enemy/": actions "idle", "shoot_pro", "shoot_epi" and
//     joint trackers "shoot*" at the muzzles) and "mesh" (sub_dir, file_name: an OBJ under "model/").
#pragma once

#include "game/Shape.h"
#include "gfx/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CGParticleSystemSphere;
class CGmObjAnim3;
class CGmObjShapeKinematicItem;
class CGmObjWeapon;
struct SoundSource;

class CGmObjShapeDynamicEnemy : public CGmObjShapeDynamic, public CGmEnemyTarget {
  public:
    enum State { kAlive = 0, kDied = 1, kExploding = 2, kVanishing = 3, kGone = 4 };
    enum Sound { kSoundDie = 0, kSoundHit = 1 };

    CGmObjShapeDynamicEnemy();
    ~CGmObjShapeDynamicEnemy() override;

    void CreatePhysics() override;  // 3
    void AfterCreate() override;    // 4: linked enemies become hinges, linked items loot
    void DestroyPhysics() override; // 5
    void Draw() override;           // 7
    void DrawBlended() override;    // 8
    void Update() override;         // 10
    virtual void Die();             // 20
    virtual void Vanish();          // 21

    void SetState(int newState);
    void SetSound(int index, const std::string& soundName);
    void PlaySound(int index);
    // The common part of the update: effect, weapon, and the death sequence.
    void EnemyUpdate();
    // Builds the explosion from the named textures (empty: none).
    void SetupExplosion(const std::string& spriteTexture, const std::string& billboardTexture);

    // CGmEnemyTarget: what the player's aim and the shots ask.
    bool Alive() const override { return state == kAlive; }
    float Radius() const override { return radius; }

    float maxStrength = 1;
    int state = kAlive;
    int boss = 0;
    float strength = 0;
    float radius = 0;
    Matrix4 deathTransform = Matrix4::Identity();
    std::unique_ptr<CGParticleSystemSphere> explosion;
    CGSprite explosionBillboard;
    std::unique_ptr<CGmObjWeapon> weapon;
    SoundSource* sounds[2] = {};
    CGmList<CGmObjShapeKinematicItem> loot;
    float stateTime = 0;
    float deathTime = 0;
};

class CGmObjShapeDynamicEnemyXML : public CGmObjShapeDynamicEnemy {
  public:
    enum Behaviour { kMagnet = 0, kOrientAndShoot = 1, kMoveRandom = 2 };
    // The behaviour a "behavior" word names, or -1 for a word the enemy file reader does not know.
    static int BehaviourOf(std::string_view word);

    void CreatePhysics() override;                               // 3
    void DestroyPhysics() override;                              // 5
    void Update() override;                                      // 10
    void DrawModel() override;                                   // 12
    void DrawDebugModel() override;                              // 13
    void OnShotHit(CGmObjShot* shot) override;                   // 16
    bool LoadDescription(const std::string& fileName) override;  // 18
    bool GetBounds(Box& box) const override;                     // 19
    bool ModelBounds(Box& box) const override;

    // Moves the body by the behaviour and runs the shooting sequence (alive only).
    void BehaviourUpdate();

    int behavior = kOrientAndShoot;
    float activationDistance2 = -1;
    float hopTimer = 0;
    int shotCountdown = 0;
    CGmObjAnim3* animation = nullptr; // from the level's resource set, not owned
    CGmList<CGMesh> meshes;           // not owned
    int actionIdle = -1, actionShootPro = -1, actionShootEpi = -1;
    std::vector<int> muzzleJoints;
    CVector4 muzzleDirection{0, 0, 0, 1};
    CVector4 muzzleOffset{0, 0, 0, 1};
    std::string enemyName;
};
