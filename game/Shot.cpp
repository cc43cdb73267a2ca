/*
 * Runs the three shot kinds that a weapon's ring launches: a laser that moves a fixed step per
 * Update and ray-tests the segment ahead, a beam that ray-tests once in Fire and then only fades,
 * and a rocket that extends the laser with steering toward a target and a ring of smoke sprites. A
 * shot moves from kFlying (the beam goes straight to kHit) to kHit and then kIdle through
 * SetState, which also starts and stops its three sound sources. The shared Update fades a hit
 * shot by fadeStep per call and then idles it. The laser and rocket do their own movement before
 * calling it, and HitBody passes a hit on to the struck shape and, for dynamic enemy targets, to
 * the shooter.
 */
#include "game/Shot.h"

#include "audio/Audio.h"
#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "game/Shape.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"
#include "gfx/Mesh.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>

namespace {

// A null source is skipped, so a shot whose weapon names no sound still works; the source is moved
// before it starts so it plays from the shot's place.
void PlayAt(SoundSource* source, const CVector4& where) {
    if (!source) return;
    SetSourcePosition(*source, where);
    PlaySource(source);
}

// A rotation whose third column is the direction, placed at the position.
Matrix4 Aimed(const CVector4& direction, const CVector4& position) {
    // Entries 12 to 14 hold the translation in the column-major layout that glMultMatrixf in
    // DrawMesh reads.
    Matrix4 m = BasisFromDirection(direction);
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    return m;
}

} // namespace

CGMesh* CGmObjShot::FindShotMesh(const std::string& meshName) {
    // The level's mesh list is searched first; meshes loaded here are appended to it, so later
    // shots of the same name reuse them instead of loading again.
    CGmObjLevel* level = gWorld ? gWorld->level : nullptr;
    if (level)
        if (CGMesh* found = level->FindMesh(meshName)) return found;
    if (!gCurrentLevelResources) return nullptr;
    // One directory per model: model/<name>/<name>.obj.
    const auto loaded = gCurrentLevelResources->LoadModel(meshName, meshName + ".obj", false, false);
    CGMesh* chosen = nullptr;
    for (CGMeshObj* m : loaded) {
        if (level) level->meshes.push_back(m);
        // A model can yield several meshes; the one whose name equals meshName wins, else the
        // first loaded. Example: loaded {"a", "shot_x"} for "shot_x" picks "a" first, then
        // replaces it with "shot_x".
        if (!chosen || (m->name == meshName && chosen->name != meshName)) chosen = m;
    }
    // Null when the level has no such mesh and nothing could be loaded.
    return chosen;
}

void CGmObjShot::SetState(int newState) {
    // Sounds follow the new state: flying starts the trigger sound at the shot and the fly sound,
    // a hit silences both and plays the hit sound where the shot stopped, and any other state
    // silences all three.
    switch (newState) {
    case kFlying:
        PlayAt(soundTrigger, position);
        PlaySource(soundFly);
        break;
    case kHit:
        StopSource(soundTrigger);
        StopSource(soundFly);
        PlayAt(soundHit, position);
        break;
    default:
        StopSounds();
        break;
    }
    // fade restarts at full opacity on every change, so a shot relaunched while still fading is
    // drawn solid again.
    fade = 1;
    state = newState;
}

void CGmObjShot::StopSounds() {
    StopSource(soundTrigger);
    StopSource(soundFly);
    StopSource(soundHit);
}

void CGmObjShot::Update() {
    if (state == kHit) {
        // With the default fadeStep of 1/60, fade reaches 0 after 60 calls and the shot drops to
        // kIdle, which the Draw methods skip.
        fade -= fadeStep;
        if (fade <= 0) {
            StopSounds();
            state = kIdle;
            fade = 1;
        }
    } else if (state == kFlying && soundFly) {
        // Every 16th tick the fly sound is restarted if it has stopped, and each call moves it to
        // the shot so it travels along.
        if (TickEvery16 && !IsPlaying(*soundFly)) PlaySource(soundFly);
        SetSourcePosition(*soundFly, position);
    }
}

void CGmObjShot::HitBody(CGmObjPhysBody* hitBody) {
    if (!hitBody) return;
    // Only bodies owned by a shape are reported; the shooter hears of it only when the body is
    // dynamic, the weapon has an owner and the struck shape is an enemy target.
    auto* struck = dynamic_cast<CGmObjShape*>(hitBody->owner);
    if (!struck) return;
    struck->OnShotHit(this);
    CGmObjShape* shooter = weapon ? weapon->owner : nullptr;
    if (hitBody->IsDynamic() && shooter && dynamic_cast<CGmEnemyTarget*>(struck))
        shooter->OnShotHitEnemy(this, struck);
}

void CGmObjShot::DrawMesh(const Matrix4& m, float alpha) const {
    if (!mesh) return;
    glMatrixMode(GL_MODELVIEW);
    // The mesh is drawn under the current modelview times m; push and pop leave the caller's
    // matrix as it was.
    glPushMatrix();
    glMultMatrixf(m.m);
    // The colour is written on every draw because shots of the same name share one mesh from
    // FindShotMesh, so each shot's alpha must be set just before it draws.
    mesh->colour = CVector4(1, 1, 1, alpha);
    mesh->Draw();
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------------
// Laser

void CGmObjShotLazer::Init() {
    // Release clears mesh first, so a repeated Init looks the mesh up again.
    Release();
    mesh = FindShotMesh(meshName);
}

void CGmObjShotLazer::Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape*) {
    nextPosition = position = from;
    direction = Normalized(towards);
    shotMatrix = Aimed(direction, position);
    // step is the distance covered per Update, speed / 60: speed 120 gives 2 units.
    step = speed * (1.0f / 60.0f);
    SetState(kFlying);
}

void CGmObjShotLazer::Advance() {
    position = nextPosition;
    // nextPosition stays one step ahead of position, so Update can ray-test the segment the shot
    // is about to cross.
    nextPosition = AddScaled(nextPosition, direction, step);
    shotMatrix[12] = position.x;
    shotMatrix[13] = position.y;
    shotMatrix[14] = position.z;
}

void CGmObjShotLazer::Update() {
    if (state == kFlying) {
        CGmObjPhysBody* hit = nullptr;
        // A hit on the segment from position to nextPosition stops the shot before it moves,
        // leaving position short of the hit point; only a miss advances it.
        if (gPhysMan && gPhysMan->RayTest(position, nextPosition, &hit, &hitPoint, &hitNormal) && hit &&
            hit->owner) {
            HitBody(hit);
            SetState(kHit);
        } else {
            Advance();
        }
    }
    // The shared part runs after the move, so a shot that just hit starts fading in this same
    // call.
    CGmObjShot::Update();
}

void CGmObjShotLazer::Draw() {
    // Drawn while flying and while fading; fade is 1 during flight because SetState reset it.
    if (state != kIdle) DrawMesh(shotMatrix, fade);
}

void CGmObjShotLazer::DrawDebug() {
    // A 2-unit line along the heading, red at the shot and green at its tip.
    const CVector4 end = AddScaled(position, direction, 2.0f);
    glBegin(GL_LINES);
    glColor4f(1, 0, 0, 1);
    glVertex3fv(&position.x);
    glColor4f(0, 1, 0, 1);
    glVertex3fv(&end.x);
    glEnd();
}

// ---------------------------------------------------------------------------------------------------
// Beam

void CGmObjShotBeam::Init() {
    Release();
    mesh = FindShotMesh("shot_beamer_00a");
}

void CGmObjShotBeam::Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape*) {
    CGmObjPhysBody* hit = nullptr;
    CVector4 point, normal;
    const CVector4 dir = Normalized(towards);
    // The beam is instant: one ray out to 99999.9 units; with no physics manager or no hit, Fire
    // returns and the shot keeps its current state.
    if (!gPhysMan || !gPhysMan->RayTest(from, AddScaled(from, dir, 99999.9f), &hit, &point, &normal)) return;
    // Bodies flagged kCollisionNoResponse do not stop a beam, and the shot is left unchanged for
    // them.
    if (!hit || !hit->owner || hit->HasFlag(kCollisionNoResponse)) return;
    position = from;
    direction = dir;
    hitPoint = point;
    hitNormal = normal;
    beamMatrix = Aimed(direction, position);
    // The matrix's z axis is scaled by the distance to the hit point, stretching the mesh from the
    // muzzle toward the hit.
    Scale(beamMatrix, 1, 1, Length(hitPoint - position));
    HitBody(hit);
    // It goes straight to kHit, so the shared Update only fades it; fadeStep is set afterwards,
    // since SetState resets fade but not fadeStep. Example: speed 350 gives 2 s, fadeStep 1/120,
    // so 120 Updates; speed 0 or less gives fadeStep 1 and the beam is gone on the next Update.
    SetState(kHit);
    // The beam fades out in 700 / speed seconds.
    fadeStep = speed > 0 ? 1.0f / ((700.0f / speed) / (1.0f / 60.0f)) : 1.0f;
}

void CGmObjShotBeam::Draw() {
    if (state != kIdle) DrawMesh(beamMatrix, fade);
}

void CGmObjShotBeam::DrawDebug() {
    // Yellow from the muzzle to the hit point, then a cyan 2-unit line along the surface normal
    // there.
    const CVector4 n = AddScaled(hitPoint, hitNormal, 2.0f);
    glBegin(GL_LINES);
    glColor4f(1, 1, 0, 1);
    glVertex3fv(&position.x);
    glVertex3fv(&hitPoint.x);
    glColor4f(0, 1, 1, 1);
    glVertex3fv(&hitPoint.x);
    glVertex3fv(&n.x);
    glEnd();
}

// ---------------------------------------------------------------------------------------------------
// Rocket

void CGmObjShotRocket::Init() {
    CGmObjShotLazer::Init();
    float zMin = 0, zMax = 0;
    // The mesh's extent along axis 2 gives length, which places smoke puffs that far behind
    // position; without a mesh length stays 0.
    if (mesh) mesh->RangeOnAxis(2, &zMin, &zMax);
    length = zMax - zMin;
    // Every puff shares the one smoke texture, with its own random angle and half size, and all
    // start hidden.
    const Texture* smoke =
        gCurrentLevelResources ? gCurrentLevelResources->GetTexture("shot_rocket_trail_00a.png", true, true)
                               : nullptr;
    for (int i = 0; i < kTrailLength; ++i) {
        trail[i].spriteTexture = smoke;
        trail[i].angle = RandRange(0, 360);
        trail[i].halfSize = RandRange(1, 3);
        trail[i].RebuildQuad();
        trailShown[i] = false;
    }
}

void CGmObjShotRocket::Release() {
    CGmObjShotLazer::Release();
    // The trail is hidden too, so a released rocket draws no leftover puffs.
    for (bool& shown : trailShown) shown = false;
}

void CGmObjShotRocket::Fire(const CVector4& from, const CVector4& towards, float speed, CGmObjShape* aim) {
    CGmObjShotLazer::Fire(from, towards, speed, aim);
    // target may be null; Update can still lock on to something ahead.
    target = aim;
    // A countdown of 0 makes the first Update emit a puff at once.
    trailCountdown = 0;
}

void CGmObjShotRocket::Update() {
    if (state == kFlying) {
        CGmObjPhysBody* hit = nullptr;
        CVector4 point, normal;
        // The ray reaches 100 units past nextPosition so it also finds what lies ahead for
        // lock-on.
        const bool found = gPhysMan && gPhysMan->RayTest(position, AddScaled(nextPosition, direction, 100.0f),
                                                         &hit, &point, &normal);
        // Only a hit within one step counts as impact. Example: step 2, hit 1.5 units away is an
        // impact; a hit 30 units away is only a lock-on candidate and the rocket flies on.
        if (found && hit && hit->owner && Length(point - position) <= step) {
            hitPoint = point;
            hitNormal = normal;
            HitBody(hit);
            SetState(kHit);
        } else {
            // Only dynamic bodies are candidates, and a new candidate replaces any earlier target.
            if (found && hit && hit->IsDynamic()) {
                // A rocket locks on to the player or a living enemy that lies ahead of it.
                auto* ahead = dynamic_cast<CGmObjShape*>(hit->owner);
                auto* enemy = dynamic_cast<CGmEnemyTarget*>(ahead);
                if (ahead && (ahead == gPlayer ||
                              (enemy && enemy->Alive())))
                    target = ahead;
            }
            // Steering needs a visible target with a body that still takes collision response;
            // each Update adds 0.17 of the unit vector toward it and renormalizes. Example:
            // heading (0,0,1) with the target along +x becomes (0.17,0,1) normalized, about
            // (0.168,0,0.986), a turn of about 9.6°.
            if (target && target->visible && target->body && !target->body->HasFlag(kCollisionNoResponse)) {
                direction = Normalized(direction + Normalized(target->Position() - nextPosition) * 0.17f);
                const Matrix4 turned = BasisFromDirection(direction);
                // Only the first 12 entries, the rotation part, are copied, so the translation
                // written by Advance is kept.
                for (int i = 0; i < 12; ++i) shotMatrix[i] = turned[i];
            }
            Advance();
        }
    }
    // The trail keeps running while the rocket fades, and that is what clears it.
    if (state != kIdle) {
        // A puff slot is used every 1 or 2 Updates, as RandNext() & 1 restarts the countdown at 1
        // or 2. While flying the slot shows a puff length behind position; after a hit each turn
        // hides the next slot, so the puffs vanish one by one.
        if (trailCountdown == 0) {
            CGSprite& puff = trail[trailNext];
            if (state == kFlying) {
                puff.spritePos = position - direction * length;
                trailShown[trailNext] = true;
            } else {
                trailShown[trailNext] = false;
            }
            // The ring has kTrailLength slots, so the oldest puff is reused after ten emissions.
            trailNext = (trailNext + 1) % kTrailLength;
            trailCountdown = 1 + (RandNext() & 1);
        }
        trailCountdown -= 1;
    }
    CGmObjShot::Update();
}

void CGmObjShotRocket::Draw() {
    if (state == kIdle) return;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    // The body is drawn lit and writing depth, at full alpha while flying and at fade after a hit.
    DrawMesh(shotMatrix, state == kHit ? fade : 1.0f);
    // Puffs are drawn without depth writes or lighting, so overlapping puffs do not hide one
    // another; glPopAttrib restores the enable, depth, lighting and current state afterwards.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    for (int i = 0; i < kTrailLength; ++i)
        if (trailShown[i]) trail[i].Draw();
    glPopAttrib();
}
