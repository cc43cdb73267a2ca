/*
 * Reads an enemy's description from its XML file, turns its animation into idle and shooting
 * actions when the physics is created, and on each update moves the body and runs the shooting
 * sequence before the shared enemy update. LoadDescription has to come before CreatePhysics: the
 * loader passes animation and meshes to the look reader, and CreatePhysics looks up the actions
 * and muzzle joints in that animation. Until CreatePhysics finds all three actions, actionIdle
 * stays -1 and the enemy never shoots. Shots that hit lower strength and call Die at 0. Drawing
 * lights the model with the three brightest lights and culls its back faces.
 */
#include "game/Anim3.h"
#include "game/PhysBody.h"
#include "game/Player.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/Shot.h"
#include "game/Weapon.h"
#include "gfx/Mesh.h"
#include "res/BrightestLights.h"
#include "res/ResourceSet.h"
#include "res/XmlRead.h"

#include <GL/gl.h>

#include <string_view>

namespace {

// Longest text kept from a name or file-name attribute; xmlread::Truncated cuts longer values.
constexpr std::size_t kMaxText = 255;
constexpr float kPi = 3.14159265358979f;
// Seconds per update; hopTimer loses this much on every BehaviourUpdate call, so its waits count
// in seconds of 60 updates each.
constexpr float kTick = 1.0f / 60.0f;

// The rotation part of m applied to v.
CVector4 Rotate(const Matrix4& m, const CVector4& v) {
    // Only the upper-left 3x3 entries are used and entries 12 to 14 are left out, so a direction
    // is turned but never shifted; the identity matrix returns v unchanged.
    return CVector4(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

} // namespace

// Exact, case-sensitive match; on -1 the reader keeps the previous behaviour, kOrientAndShoot by
// default.
int CGmObjShapeDynamicEnemyXML::BehaviourOf(std::string_view word) {
    if (word == "orient_and_shoot") return kOrientAndShoot;
    if (word == "magnet") return kMagnet;
    if (word == "move_random") return kMoveRandom;
    return -1;
}

bool CGmObjShapeDynamicEnemyXML::LoadDescription(const std::string& fileName) {
    tinyxml2::XMLDocument doc;
    // A file that cannot be loaded fails the whole load and leaves every field as it was.
    if (!xmlread::LoadDocument((gDataRoot + "enemy/" + fileName).c_str(), doc)) return false;
    bool enemySeen = false;
    uint32_t animations = 0;
    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e) return true;
            if (xmlread::IsNamed(*e, "enemy")) {
                // Only the first enemy element counts; later ones are skipped.
                if (enemySeen) return true;
                enemySeen = true;
                std::string sprite, billboard;
                for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                    const std::string_view key = a->Name();
                    const char* value = a->Value();
                    double real = 0;
                    if (key == "name") {
                        enemyName = xmlread::Truncated(value, kMaxText);
                    } else if (key == "type") {
                        // Any value other than exactly "boss" makes a normal enemy.
                        boss = std::string_view(value) == "boss" ? 1 : 0;
                    } else if (key == "strength") {
                        // An unreadable number leaves the previous value, 1 by default.
                        if (xmlread::ReadDouble(value, real)) maxStrength = xmlread::ToFloat(real);
                    } else if (key == "damage_collision") {
                        if (xmlread::ReadDouble(value, real)) collisionDamage = xmlread::ToFloat(real);
                    } else if (key == "activation_distance") {
                        // Kept squared so BehaviourUpdate can compare it with the squared
                        // distance: 20 becomes 400. A negative value becomes -1, and activity
                        // needs d2 below the stored value, so -1 and also 0 keep the enemy
                        // inactive.
                        if (xmlread::ReadDouble(value, real))
                            activationDistance2 = real < 0 ? -1 : xmlread::ToFloat(real * real);
                    } else if (key == "behavior") {
                        if (const int b = BehaviourOf(value); b >= 0) behavior = b;
                    } else if (key == "weapon") {
                        // ammo is assigned after Load, so -1 stands whatever the weapon file
                        // gives.
                        weapon = std::make_unique<CGmObjWeapon>();
                        weapon->owner = this;
                        weapon->Load(xmlread::Truncated(value, kMaxText));
                        weapon->ammo = -1;
                    } else if (key == "explosion_sprite") {
                        sprite = xmlread::Truncated(value, kMaxText);
                    } else if (key == "explosion_billboard") {
                        billboard = xmlread::Truncated(value, kMaxText);
                    } else if (key == "sound_die") {
                        SetSound(kSoundDie, xmlread::Truncated(value, kMaxText));
                    } else if (key == "sound_hit") {
                        SetSound(kSoundHit, xmlread::Truncated(value, kMaxText));
                    }
                }
                // Called once after all attributes, so the two texture names may come in any
                // order; an absent attribute passes an empty string.
                SetupExplosion(sprite, billboard);
            } else {
                // Every other element, such as animation and mesh, goes to ReadDescriptionLook
                // with animation, meshes and the animations counter kept for the whole walk.
                ReadDescriptionLook(*e, "enemy/", animation, animations, meshes);
            }
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
    // A readable file succeeds even without an enemy element; the fields then keep their defaults.
    return true;
}

void CGmObjShapeDynamicEnemyXML::CreatePhysics() {
    CGmObjShapeDynamicEnemy::CreatePhysics();
    if (!animation) return;
    animation->Initialise();
    // All three are reset first, so missing any one action leaves actionIdle at -1 and
    // BehaviourUpdate skips the whole shooting sequence.
    actionIdle = actionShootPro = actionShootEpi = -1;
    int idle = -1, pro = -1, epi = -1;
    if (!animation->FindAction("idle", &idle) || !animation->FindAction("shoot_pro", &pro) ||
        !animation->FindAction("shoot_epi", &epi))
        return;
    actionIdle = idle;
    actionShootPro = pro;
    actionShootEpi = epi;
    // The first muzzle joint, sampled in shoot_epi, gives the muzzle's offset and direction.
    // Without trackers muzzleDirection keeps x, y and z at 0, so Rotate yields a zero vector, the
    // cosine in BehaviourUpdate is 0 and alignment never starts shoot_pro; firing also needs a
    // non-empty muzzleJoints.
    if (animation->FindTrackers("shoot*", muzzleJoints)) {
        CVector4 position, direction;
        if (animation->GetTrackedJoint(actionShootEpi, muzzleJoints.front(), &position, &direction)) {
            muzzleOffset = position;
            muzzleDirection = Normalized(direction);
        }
    }
    // Each creation restarts the shooting cycle, and a hop timer of 0 lets an active move_random
    // enemy hop on its first update.
    shotCountdown = 0;
    hopTimer = 0;
}

void CGmObjShapeDynamicEnemyXML::DestroyPhysics() {
    CGmObjShapeDynamicEnemy::DestroyPhysics();
    // With the list empty, no shot leaves until CreatePhysics finds trackers again.
    muzzleJoints.clear();
}

void CGmObjShapeDynamicEnemyXML::Update() {
    BehaviourUpdate();
    EnemyUpdate();
}

void CGmObjShapeDynamicEnemyXML::BehaviourUpdate() {
    if (state != kAlive) return;
    const CGmObjShape* player = gPlayer;
    const CVector4 P = Position();
    // Without a player, D is the zero vector, so d2 is 0 and active stays false.
    const CVector4 D = (player ? player->Position() : P) - P;
    const float d2 = Dot(D, D);
    const CVector4 Dn = Normalized(D);
    // Strictly inside the range: at a distance of 10 d2 is 100, active for a stored 400 (range 20)
    // but not for a stored 100.
    const bool active = player && activationDistance2 > d2;
    // The timer runs down while inactive too, so an enemy that has waited out of range hops on its
    // first active update.
    hopTimer -= kTick;
    bool aligned = false;
    if (active && body) {
        switch (behavior) {
        case kMagnet:
            // A constant force of 100 toward the player, applied at the body's centre so it pulls
            // without turning.
            body->ApplyForce(Dn * 100, CVector4(0, 0, 0));
            break;
        case kOrientAndShoot: {
            // F is the muzzle direction in world space and c its cosine with the direction to the
            // player. Only a player in the front half (c > 0) turns the enemy: the torque about F
            // x Dn swings F toward the player, scaled by (1.1 - c) * 500, e.g. 500 at c = 0.1 and
            // 50 at c = 1, where the cross product is zero anyway. aligned therefore means in
            // front, not exactly on target.
            const CVector4 F = Rotate(transform, muzzleDirection);
            const float c = Dot(F, Dn);
            if (c > 0) {
                body->ApplyTorque(Cross(F * ((1.1f - c) * 500), Dn));
                aligned = true;
            }
            break;
        }
        case kMoveRandom:
            // Each hop tilts the direction to the player by up to pi/6 about x, then y, then z,
            // and strikes with an impulse of 50 to 150 at a random point up to half the radius
            // from the centre on each axis, which also spins the body; the next hop follows 0.5 to
            // 5 seconds later.
            if (hopTimer < 0) {
                CVector4 V = RotateAxis(Dn, CVector4(1, 0, 0), RandRange(-kPi / 6, kPi / 6));
                V = RotateAxis(V, CVector4(0, 1, 0), RandRange(-kPi / 6, kPi / 6));
                V = RotateAxis(V, CVector4(0, 0, 1), RandRange(-kPi / 6, kPi / 6));
                const float h = radius / 2;
                const CVector4 at(RandRange(-h, h), RandRange(-h, h), RandRange(-h, h));
                body->ApplyImpulse(V * RandRange(50, 150), at);
                hopTimer = RandRange(0.5f, 5);
            }
            break;
        default:
            break;
        }
    }

    // The shooting sequence: the animation stands still while the countdown is 0 or more and plays
    // while it is negative; shoot_pro winds up, its end fires and starts shoot_epi, whose end returns
    // to idle. Only an enemy that has the three actions shoots.
    if (!animation || actionIdle < 0) return;
    // Without a weapon mayFire stays false: the animation still runs but nothing is fired. A
    // weapon with a negative autoInterval may always fire; otherwise it fires only when ready, and
    // allowed holds shoot_pro still until it is.
    bool mayFire = false, allowed = true;
    if (weapon) {
        const bool ready = weapon->IsReady();
        if (weapon->autoInterval < 0) {
            mayFire = true;
        } else {
            mayFire = ready;
            allowed = !(animation->currentAction && animation->currentAction->index == actionShootPro && !ready);
        }
    }
    // Playing and pausing alternate: from 0 the countdown runs -1 to -61 over 61 advancing
    // updates; at -61 it jumps to 6 plus 0 to 83, and the animation then stands still for that
    // many updates, 6 to 89, before the next round.
    shotCountdown -= 1;
    if (shotCountdown < 0) {
        if (shotCountdown < -60) shotCountdown = 6 + static_cast<int>(RandNext() % 84);
        if (allowed && animation->Advance()) {
            const int current = animation->currentAction ? animation->currentAction->index : -1;
            if (current == actionShootPro) {
                // The shot goes only when shoot_epi is actually selected, the weapon may fire and
                // a muzzle joint exists; it starts 1.1 radii along F, so a radius of 2 puts it 2.2
                // from P plus muzzleOffset.
                if (animation->SelectAction(actionShootEpi) && mayFire && weapon && !muzzleJoints.empty()) {
                    const CVector4 F = Rotate(transform, muzzleDirection);
                    const CVector4 muzzle = P + muzzleOffset + F * (radius * 1.1f);
                    weapon->Fire(CVector4(muzzle.x, muzzle.y, muzzle.z), F, 0, nullptr);
                }
            } else if (current == actionShootEpi) {
                animation->SelectAction(actionIdle);
            }
            // The animation's sound follows the enemy on every update that advanced it.
            animation->SetSoundPosition(P);
        }
    }
    // Alignment starts a wind-up only from idle, so an enemy in mid-sequence finishes it first.
    if (aligned && animation->currentAction && animation->currentAction->index == actionIdle)
        animation->SelectAction(actionShootPro);
}

void CGmObjShapeDynamicEnemyXML::DrawModel() {
    if (animation) {
        // A small model among many lights: the three that reach it brightest light it. Enemy models
        // are closed solids whose back faces never show: leaving them out halves the triangles the
        // rasteriser sets up.
        const BrightestLights lights(gCurrentLevelResources, Position(), 3);
        // The enable bits are saved and restored, so culling ends with the animation and the
        // meshes below draw under the culling state from before.
        glPushAttrib(GL_ENABLE_BIT);
        glEnable(GL_CULL_FACE);
        animation->Draw();
        glPopAttrib();
    }
    meshes.ForEach([](CGMesh* mesh) { mesh->Draw(); });
}

void CGmObjShapeDynamicEnemyXML::DrawDebugModel() {
    CGmObjShape::DrawDebugModel();
    if (animation) animation->DebugDraw();
}

void CGmObjShapeDynamicEnemyXML::OnShotHit(CGmObjShot* shot) {
    // Hits on an enemy that is not alive, or from a shot without a weapon, change nothing.
    if (state != kAlive || !shot || !shot->weapon) return;
    // The impulse acts at the hit point relative to the centre, so off-centre hits also spin the
    // body.
    if (body) body->ApplyImpulse(shot->direction * shot->weapon->shotForce, shot->hitPoint - Position());
    strength -= shot->weapon->shotDamage;
    // Strength is clamped at 0 before Die; only a hit that leaves strength above 0 plays the hit
    // sound.
    if (strength <= 0) {
        strength = 0;
        Die();
    } else {
        PlaySound(kSoundHit);
    }
}

bool CGmObjShapeDynamicEnemyXML::GetBounds(Box& box) const {
    // Bounds come first from the animation, then from the meshes alone, and last from the base
    // shape.
    if (animation && animation->GetBounds(&box)) return true;
    // Neither animation nor meshes: the level object's own mesh sizes the body.
    return LookBounds(nullptr, meshes, box) || CGmObjShapeDynamic::GetBounds(box);
}

bool CGmObjShapeDynamicEnemyXML::ModelBounds(Box& box) const {
    return LookBounds(animation, meshes, box);
}
