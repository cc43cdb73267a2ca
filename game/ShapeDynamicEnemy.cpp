/*
 * Runs an enemy moved by the physics through the states kAlive, kDied, kExploding, kVanishing and
 * kGone. Die keeps the pose and time; the next EnemyUpdate starts the particles and billboard;
 * finished particles, seen in DrawBlended, or having no particles, lead to Vanish, which stops the
 * body; half a second later SetState(kGone) drops the loot where the enemy stood. AfterCreate
 * hinges linked enemies together and holds linked items back as loot.
 */
#include "game/ShapeDynamicEnemy.h"

#include "audio/Audio.h"
#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/ShapeKinematicItem.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"
#include "gfx/Overlay.h"
#include "gfx/ParticleSystem.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Each update advances the particles by this fixed step, whatever time really passed.
constexpr float kPi = 3.14159265358979f;
constexpr float kTick = 1.0f / 60.0f;

float Now() {
    return static_cast<float>(TotalTime);
}

} // namespace

CGmObjShapeDynamicEnemy::CGmObjShapeDynamicEnemy() = default;

CGmObjShapeDynamicEnemy::~CGmObjShapeDynamicEnemy() {
    loot.Clear();
}

// An empty name leaves out that part; with no particles the enemy vanishes on its first exploding
// update. The 32 particles start finished and the billboard at size 0, so nothing shows before
// death.
void CGmObjShapeDynamicEnemy::SetupExplosion(const std::string& spriteTexture, const std::string& billboardTexture) {
    explosion.reset();
    ResourceSet* res = gCurrentLevelResources;
    if (!spriteTexture.empty()) {
        explosion = std::make_unique<CGParticleSystemSphere>();
        CGParticleSystemSphere& e = *explosion;
        e.spread = 1;
        e.sizeMin = 4.5f;
        e.sizeMax = 8;
        e.spinMin = -32;
        e.spinMax = 32;
        e.angleMin = 0;
        e.angleMax = 360;
        e.lifetime = 0;
        e.speedMin = CVector4(-45, -45, -45);
        e.speedMax = CVector4(45, 45, 45);
        e.templateSprite.spriteColour = CVector4(1, 1, 1, 1);
        e.templateSprite.spriteTexture = res ? res->GetTexture(spriteTexture, true, true) : nullptr;
        e.templateSprite.billboard = true;
        e.Reset(32);
        e.finished = true;
    }
    if (!billboardTexture.empty()) {
        explosionBillboard.spriteTexture = res ? res->GetTexture(billboardTexture, true, true) : nullptr;
        explosionBillboard.billboard = true;
        explosionBillboard.halfSize = 0;
        explosionBillboard.RebuildQuad();
    }
}

// Only slots 0 and 1 exist; without a resource set the slot becomes null and PlaySound skips it.
void CGmObjShapeDynamicEnemy::SetSound(int index, const std::string& soundName) {
    if (index < 0 || index > 1) return;
    ResourceSet* res = gCurrentLevelResources;
    sounds[index] = res ? res->CreateSource(res->GetSound(soundName)) : nullptr;
    SetSourceGainLimits(sounds[index], 0.2f, 1);
}

void CGmObjShapeDynamicEnemy::PlaySound(int index) {
    if (index < 0 || index > 1 || !sounds[index]) return;
    SetSourcePosition(*sounds[index], Position());
    PlaySource(sounds[index]);
}

// kGone stops the weapon's sounds and places the loot; only elements 12 to 14, the translation,
// are copied. Items already active are moved but not activated again.
void CGmObjShapeDynamicEnemy::SetState(int newState) {
    state = newState;
    if (newState == kAlive) strength = maxStrength;
    if (newState == kDied) deathTime = Now();
    if (newState == kGone) {
        if (weapon) weapon->StopSounds();
        loot.ForEach([&](CGmObjShapeKinematicItem* item) {
            // The item appears where the enemy stood, upright.
            Matrix4 upright = Matrix4::Identity();
            for (size_t i = 12; i < 15; ++i) upright[i] = transform[i];
            item->transform = upright;
            if (!item->active) item->Activate();
        });
    }
    stateTime = Now();
}

// The radius is half the box diagonal: a box 6 by 8 by 0 gives 5. The enemy restarts alive at full
// strength.
void CGmObjShapeDynamicEnemy::CreatePhysics() {
    CGmObjShapeDynamic::CreatePhysics(); // begins with this kind's DestroyPhysics
    if (!body || !body->body) return;
    body->body->activate(true);
    body->body->setActivationState(kActivationNeverSleep);
    body->body->setDamping(0.5f, 0.5f);
    Box bounds;
    GetBounds(bounds);
    radius = 0.5f * Length(bounds.max - bounds.min);
    if (boss) SetSourceGainLimits(sounds[kSoundDie], 0.8f, 1);
    state = kAlive;
    strength = maxStrength;
    stateTime = Now();
}

// Needs both bodies to exist. A linked enemy is joined by a hinge kept as a child, so
// DeleteChildren removes it. A linked active item becomes loot and is deactivated until the enemy
// is gone.
void CGmObjShapeDynamicEnemy::AfterCreate() {
    links.ForEach([&](CGmObj* link) {
        if (auto* enemy = dynamic_cast<CGmObjShapeDynamicEnemy*>(link)) {
            if (!enemy->body || !body) return;
            auto* hinge = new CGmObjPhysJointHinge;
            hinge->Create(body, enemy->body);
            children.Append(hinge);
        } else if (auto* item = dynamic_cast<CGmObjShapeKinematicItem*>(link)) {
            if (!item->active || loot.Contains(item)) return;
            item->Deactivate();
            loot.Append(item);
        }
    });
}

// Repeats the base teardown rather than calling it, and also clears the radius and both times.
void CGmObjShapeDynamicEnemy::DestroyPhysics() {
    radius = 0;
    stateTime = 0;
    deathTime = 0;
    DeleteChildren();
    delete body;
    body = nullptr;
    surfaceNormal = CVector4(0, 0, 0, 1);
}

void CGmObjShapeDynamicEnemy::Update() {
    EnemyUpdate();
}

void CGmObjShapeDynamicEnemy::EnemyUpdate() {
    if (effect) effect->Update();
    if (weapon) weapon->Update();
    switch (state) {
    // kDied lasts one update: it restarts the particles with a 0.9 lifetime and their existing
    // count, and hides the billboard.
    case kDied:
        if (explosion) {
            explosion->lifetime = 0.9;
            explosion->Reset(static_cast<int>(explosion->particles.size()));
        }
        explosionBillboard.halfSize = 0;
        explosionBillboard.spriteColour.w = 0;
        explosionBillboard.RebuildQuad();
        state = kExploding;
        break;
    case kExploding:
        // After 30 updates the half size is 16 and the billboard half transparent; at 32 it stops,
        // fully transparent.
        if (explosionBillboard.halfSize < 32) {
            explosionBillboard.halfSize += 32.0f / 60.0f;
            explosionBillboard.spriteColour.w = 1 - explosionBillboard.halfSize / 32;
            explosionBillboard.RebuildQuad();
        }
        if (explosion) explosion->Update(kTick);
        // Without explosion particles nothing else would ever end the explosion.
        if (!explosion) Vanish();
        break;
    case kVanishing:
        if (Now() - stateTime > 0.5f) SetState(kGone);
        break;
    default:
        break;
    }
}

// The kept pose places the explosion where the enemy died.
void CGmObjShapeDynamicEnemy::Die() {
    deathTransform = transform;
    PlaySound(kSoundDie);
    deathTime = stateTime = Now();
    state = kDied;
    if (boss && gWorld && gWorld->level) gWorld->level->FadeOutBackground(0.7f);
}

// Stopping the body, ending its push-back and deleting the hinges leaves nothing holding the
// vanishing enemy.
void CGmObjShapeDynamicEnemy::Vanish() {
    stateTime = Now();
    state = kVanishing;
    if (explosion) explosion->finished = true;
    if (body) {
        body->Stop();
        body->SetCollisionFlags(body->CollisionFlags() | kCollisionNoResponse);
    }
    DeleteChildren();
}

void CGmObjShapeDynamicEnemy::Draw() {
    if (state == kGone) return;
    if (state == kAlive) {
        CGmObjShape::Draw();
        return;
    }
    // Dying: swollen, turning and glowing (additive) for the time of the explosion, then shrinking.
    const float now = Now();
    const float t = now - deathTime;
    // Grows as 1 + 3 sin(5t), reaching 4 at t = pi/10 (about 0.31), then holds; vanishing shrinks
    // it linearly from 4 to 0 over the 0.5 that kVanishing lasts.
    float s = 4;
    if (state == kVanishing)
        s = (1 - 2 * (now - stateTime)) * 4;
    else if (5 * t <= kPi / 2)
        s = 1 + 3 * std::sin(5 * t);
    // Only this draw and its view test see the swollen, turned transform; the real one comes back
    // afterwards.
    const Matrix4 saved = transform;
    transform = transform * Scaling(s, s, s) * RotationY(4 * t);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    CGmObjShape::Draw();
    glPopAttrib();
    transform = saved;
}

void CGmObjShapeDynamicEnemy::DrawBlended() {
    if (state == kGone) return;
    CGmObjShape::DrawBlended();
    if (weapon) weapon->Draw();

    // The health bar above the enemy, facing the viewer.
    const float w = maxStrength != 0 ? 30 * strength / maxStrength : 0;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glMultMatrixf(transform.data());
    BeginBillboard();
    glColor4f(1, 1, 1, 0.5f);
    glBegin(GL_QUADS);
    glVertex3f(-w, radius + 10, 0);
    glVertex3f(w, radius + 10, 0);
    glVertex3f(w, radius + 15, 0);
    glVertex3f(-w, radius + 15, 0);
    glEnd();
    glPopMatrix();
    glPopMatrix();
    glPopAttrib();

    if (state != kExploding) return;
    // With particles, this is the only place the explosion ends.
    if (!explosion || explosion->finished) {
        Vanish();
        return;
    }
    // Depth writes are off so the sprites do not block one another.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glMultMatrixf(deathTransform.data());
    explosion->Draw();
    explosionBillboard.Draw();
    glPopMatrix();
    glPopAttrib();
}
