/*
 * Implements the player ship. CreatePhysics builds a damped, never-sleeping sphere body, three
 * unowned weapons, the HUD sprites and the sounds, and DestroyPhysics frees them again. OnInput
 * records button states; Update consumes the one-shot turn, pitch and jump inputs, caps the speed,
 * steers, fires, applies the movement force, fades the damage tint and ages the target lock.
 * UpdateCamera sets the view and audio listener from averaged orientation histories and ray-tests
 * for a target to lock. Contacts and shot hits feed ChangeEnergy, which can call Die and lower
 * gLives.
 */
#include "game/Player.h"

#include "audio/Audio.h"
#include "res/ProgramSounds.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Shot.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"
#include "gfx/Overlay.h"
#include "gfx/Texture.h"
#include "res/ResourceSet.h"
#include "res/XmlSkeleton.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <iterator>
#include <climits>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// The magnitude of the movement force; a jump pad applies 25 times this for one tick.
constexpr float kForce = 320;

// Keeps the sound-name table the same length as the sound slots, so the loop in CreatePhysics
// stays in bounds.
static_assert(std::size(programsounds::kPlayer) == CGmObjShapePlayer::kSoundCount, "one name per sound slot");

// Weapon i is loaded from entry i, and CreatePhysics creates exactly three weapons, one per entry.
constexpr const char* kWeaponFiles[] = {"lazer_std.xml", "beamer_std.xml", "rocket_std.xml"};

void SetupSprite(CGSprite& sprite, const char* textureName, float size) {
    // The texture is null when no level resources are loaded; the sprite is still sized and given
    // a white colour at half alpha.
    sprite.spriteTexture =
        gCurrentLevelResources ? gCurrentLevelResources->GetTexture(textureName, true, true) : nullptr;
    sprite.halfSize = size;
    sprite.spriteColour = CVector4(1, 1, 1, 0.5f);
    sprite.RebuildQuad();
}

} // namespace

std::span<const char* const> PlayerWeaponFiles() {
    return kWeaponFiles;
}

CGmObjShapePlayer::CGmObjShapePlayer() {
    // Only the instance that claimed the listener flag clears it on destruction; gPlayer always
    // points at the most recently constructed player.
    if (!gListenerOwned) {
        ownsListener = true;
        gListenerOwned = true;
    }
    gPlayer = this;
    forwardHistory.Fill(forward);
    upHistory.Fill(up);
}

CGmObjShapePlayer::~CGmObjShapePlayer() {
    DestroyPhysics();
    if (ownsListener) gListenerOwned = false;
    if (gPlayer == this) gPlayer = nullptr;
}

void CGmObjShapePlayer::PlaySound(int index, const CVector4* where, float gain) {
    SoundSource* s = sounds[index];
    if (!s) return;
    // The empty and no-weapon clicks are not restarted while still playing, so holding fire does
    // not retrigger them every tick. A negative gain leaves the source's gain unchanged.
    if ((index == kSoundEmpty || index == kSoundNoWeapon) && IsPlaying(*s)) return;
    if (where) SetSourcePosition(*s, *where);
    if (gain >= 0) SetSourceGain(s, gain);
    PlaySource(s);
}

void CGmObjShapePlayer::CreatePhysics() {
    // Tearing down first lets CreatePhysics be called again to rebuild everything from scratch.
    DestroyPhysics();
    up = CVector4(0, 1, 0);
    cockpit.Load();
    // Without a cockpit model the sphere keeps its last size rather than shrinking to nothing.
    if (const float r = cockpit.Radius(); r > 0) radius = r;

    // Without a physics manager the player has no body, and Update, Die and ChangeEnergy all check
    // for that.
    if (!body && gPhysMan) {
        auto* sphere = new CGmObjPhysBodyShpere;
        sphere->owner = this;
        sphere->Create(1, radius);
        body = sphere;
        if (btRigidBody* rb = sphere->body) {
            // Linear damping 0.8 and angular damping 1.0; the custom-material flag makes Bullet
            // call the contact-added callback for this body, and never sleeping keeps it
            // responding to small forces.
            rb->setDamping(0.8f, 1.0f);
            rb->setCollisionFlags(rb->getCollisionFlags() | kCollisionCustomMaterial);
            rb->activate();
            rb->setActivationState(kActivationNeverSleep);
        }
    }

    // Weapons start unowned and none is selected until GiveWeapon picks one.
    for (int i = 0; i < 3; ++i) {
        auto* weapon = new CGmObjWeapon;
        weapon->owner = this;
        weapon->owned = false;
        weapon->index = i;
        weapon->Load(kWeaponFiles[i]);
        weapons.push_back(weapon);
    }
    currentWeapon = nullptr;

    SetupSprite(aimSprite, "crosshair_focus_00a.png", 20);
    SetupSprite(centerSprite, "crosshair_focus_00a.png", 0.5f);
    SetupSprite(targetSprite, "target_frame_00a.png", 1);
    aimShown = false;
    centerShown = true;
    targetShown = false;

    if (ResourceSet* res = gCurrentLevelResources) {
        for (int i = 0; i < kSoundCount; ++i) sounds[i] = res->CreateSource(res->GetSound(programsounds::kPlayer[i]));
        passepartout = res->GetTexture("passepartout_00a.png", true, true);
    }
    SetSourceGainLimits(sounds[kSoundGain], 1, 1);
    SetSourceGainLimits(sounds[kSoundKey], 1, 1);
    SetSourceLooping(sounds[kSoundFlight], true);
    SetSourceRelative(sounds[kSoundFlight], true);
    SetSourceGain(sounds[kSoundFlight], 0.6f);

    // Reset restarts the flight loop, so it must come after the sounds are created and configured.
    Reset();
    ReadCollisionDamage();
    if (effect) effect->Init();
}

void CGmObjShapePlayer::DestroyPhysics() {
    touching = false;
    for (CGmObjWeapon* weapon : weapons) delete weapon;
    weapons.clear();
    currentWeapon = nullptr;
    cockpit.Reset();
    DeleteChildren();
    passepartout = nullptr;
    target = nullptr;
    lockTicks = 0;
    delete body;
    body = nullptr;
    surfaceNormal = CVector4(0, 0, 0, 1);
}

void CGmObjShapePlayer::Reset() {
    // Filling the histories makes the camera averages start at the current orientation instead of
    // blending in stale values.
    forwardHistory.Fill(forward);
    upHistory.Fill(up);
    speedHistory.Fill(0);
    yawHistory.Fill(0);
    energy = 1;
    keys = 0;
    enemyHits = 0;
    shake = 0;
    speed = 0;
    lockTicks = 0;
    dead = 0;
    SetSourcePitch(sounds[kSoundFlight], 0);
    PlaySource(sounds[kSoundFlight]);
}

void CGmObjShapePlayer::Die() {
    energy = 0;
    dead = 1;
    StopSource(sounds[kSoundFlight]);
    // The stopped body stops responding to collisions and also stops blocking RayTest, which skips
    // no-response bodies.
    if (body) {
        body->Stop();
        body->SetCollisionFlags(body->CollisionFlags() | kCollisionNoResponse);
    }
    gLives -= 1;
    // Event 2 is posted while lives remain; otherwise event 3 is posted and the count is held at
    // 0.
    if (gLives > 0) {
        PostWorldEvent(2);
    } else {
        gLives = 0;
        PostWorldEvent(3);
    }
}

void CGmObjShapePlayer::ChangeEnergy(float delta, const CVector4* source) {
    // With energy 0.3 and delta -0.05, energy becomes 0.25 and shake becomes 1.0 (0.05 × 20). A
    // delta of -0.02 gives a shake of 0.4.
    if (dead || delta == 0) return;
    energy = std::clamp(energy + delta, 0.0f, 1.0f);
    if (energy <= 0) {
        Die();
        return;
    }
    if (delta < 0) {
        shake = std::clamp(-delta * 20, 0.0f, 1.0f);
        if (source) {
            if (body) KnockAwayFrom(*source);
            PlaySound(kSoundDamage, source);
        }
        tint = CVector4(1, 0.5f, 0.2f, tint.w);
    } else {
        if (source) PlaySound(kSoundGain, source);
        tint = CVector4(0, 0.5f, 0.8f, tint.w);
    }
}

namespace {

// The unit direction from `from` to `to`, or `fallback` when they coincide or are not numbers.
CVector4 AwayFrom(const CVector4& from, const CVector4& to, const CVector4& fallback) {
    CVector4 away = to - from;
    // Scaled down before its length is taken, so that a far point cannot overflow it.
    const float largest = std::max({std::fabs(away.x), std::fabs(away.y), std::fabs(away.z)});
    // The negated test also rejects NaN. For example, (300,400,0) scales by 1/400 to (0.75,1,0),
    // whose length of 1.25 then gives (0.6,0.8,0).
    if (!(largest > 1e-4f) || !std::isfinite(largest)) return fallback;
    away = away * (1 / largest);
    return away * (1 / Length(away));
}

// Raises the body's speed along `direction` to `speed`, never past it.
void ShoveAlong(CGmObjPhysBody& body, const CVector4& direction, float speed) {
    // With 3 units already along the direction and a target of 5, it adds 2; at 7 it adds nothing,
    // so it never slows the body.
    const float along = Dot(body.GetVelocity(), direction);
    if (along < speed) body.AddVelocity(direction * (speed - along));
}

} // namespace

void CGmObjShapePlayer::KnockAwayFrom(const CVector4& source) {
    // A source at the ship's own centre, or not a number, pushes back along the view.
    ShoveAlong(*body, AwayFrom(source, Position(), -forward), kKnockSpeed * shake);
}

void CGmObjShapePlayer::PlaceAt(const Bone& joint) {
    // Only the translation and forward are set; the rest of the matrix and up are left as they
    // were.
    const CVector4 p = BoneHead(joint);
    transform[12] = p.x;
    transform[13] = p.y;
    transform[14] = p.z;
    forward = BoneDirection(joint);
}

void CGmObjShapePlayer::OnInput(int code, bool pressed, float value) {
    // Codes 8 and 9 also store their analog value; 14 and 15 switch weapons without recording a
    // state; 16 resets the weapon's firing timer on each event, press or release.
    if (code < 0 || code >= kInputCount) return;
    switch (code) {
    case 8:
        turnInput = value;
        break;
    case 9:
        pitchInput = value;
        break;
    case 14:
        SwitchWeapon(true);
        return;
    case 15:
        SwitchWeapon(false);
        return;
    case 16:
        if (currentWeapon) {
            currentWeapon->lastShotTime = 0;
            currentWeapon->shotsSincePress = 0;
        }
        break;
    default:
        break;
    }
    inputs[code] = pressed ? 1 : 0;
}

bool CGmObjShapePlayer::SwitchWeapon(bool forwardDirection) {
    if (weapons.empty() || !currentWeapon) return false;
    int current = -1;
    for (size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] == currentWeapon) current = static_cast<int>(i);
    if (current < 0) return false;
    const int n = static_cast<int>(weapons.size());
    // Forward steps by 1 and backward by n-1, modulo n. For example, with n=3 and current 0, going
    // backward visits 2 and then 1 and stops before 0. It returns false when no other weapon is
    // owned.
    for (int i = (current + (forwardDirection ? 1 : n - 1)) % n; i != current;
         i = (i + (forwardDirection ? 1 : n - 1)) % n) {
        if (weapons[i] && weapons[i]->owned) {
            currentWeapon = weapons[i];
            return true;
        }
    }
    return false;
}

void CGmObjShapePlayer::Update() {
    // 1. Speed limit.
    const CVector4 v = body ? body->GetVelocity() : CVector4();
    speed = Length(v);
    // The recorded speed is the capped value, not the measured one.
    if (speed > maxSpeed) {
        body->SetVelocity(v, maxSpeed);
        speed = maxSpeed;
    }
    speedHistory.Push(speed);
    // 2.
    if (speed != 0) SetSourcePitch(sounds[kSoundFlight], speed * 0.01f + 0.2f);
    // 3.
    forwardHistory.Push(forward);
    upHistory.Push(up);

    // 4. Movement along the view and its side.
    const CVector4 F = forward;
    // R comes from the world vertical; the pitch limit below keeps forward away from vertical,
    // where this cross product would vanish.
    CVector4 R = Cross(F, CVector4(0, 1, 0));
    CVector4 M(0, 0, 0);
    // Left overrides right and backward overrides forward; the combined direction is normalised,
    // so a diagonal still totals kForce.
    if (inputs[4]) M = -R;
    else if (inputs[5]) M = R;
    if (inputs[6]) M = M - F;
    else if (inputs[7]) M = M + F;
    if (Length(M) != 0) M = Normalized(M) * kForce;

    // 5. A jump pad's launch.
    if (inputs[13]) {
        // The jump is consumed at once, so a pad press pushes for only one tick.
        inputs[13] = 0;
        M = M + surfaceNormal * (25 * kForce);
        touching = false;
    }

    // 6. Pitch, refused beyond about 77 degrees from the horizontal.
    if (inputs[9]) {
        inputs[9] = 0;
        const CVector4 Fp = RotateAxis(F, R, pitchInput * -0.02f);
        CVector4 H(Fp.x, 0, Fp.z);
        H.Normalize();
        const float cosA = std::clamp(Dot(H, Normalized(Fp)), -1.0f, 1.0f);
        const float a = std::acos(cosA);
        if (a / (0.45f * kPi) < 0.95f) {
            forward = Fp;
            up = Cross(R, Fp);
        } else {
            forward = Cross(up, R);
        }
        forward.Normalize();
        up.Normalize();
    }

    // 7. Turn about the world's vertical.
    float yaw = 0;
    // Yawing about the world vertical leaves the pitch angle unchanged; R is recomputed from the
    // turned vectors.
    if (inputs[8]) {
        inputs[8] = 0;
        yaw = turnInput * -0.02f;
        forward = RotateAxis(forward, CVector4(0, 1, 0), yaw);
        up = RotateAxis(up, CVector4(0, 1, 0), yaw);
        R = Cross(forward, up);
    }
    // A zero is pushed on ticks without a turn, so the history decays back towards no yaw.
    yawHistory.Push(yaw);
    forward.Normalize();
    up.Normalize();

    // 8. Fire while the input is held.
    if (inputs[16]) {
        if (!currentWeapon) {
            const CVector4 here = Position();
            PlaySound(kSoundNoWeapon, &here);
        } else {
            CGmObjWeapon* first = currentWeapon;
            bool canFire = true;
            // At most one round over the list: a ring of owned empty weapons cannot keep us here.
            for (size_t tries = 0; currentWeapon->ammo == 0; ++tries) {
                if (tries >= weapons.size() || !SwitchWeapon(true) || currentWeapon == first) {
                    const CVector4 here = Position();
                    PlaySound(kSoundEmpty, &here);
                    canFire = false;
                    break;
                }
            }
            if (canFire && currentWeapon->IsReady()) {
                // A shot fired while moving forward gains the forward part of the ship's speed;
                // moving backward adds nothing.
                const float along = Dot(Normalized(v), F);
                const float extra = along > 0 ? along * speed : 0;
                // The muzzle sits half a radius ahead of the centre and half a radius below it.
                const CVector4 muzzle = Position() + F * (radius * 0.5f) - up * (radius * 0.5f);
                currentWeapon->Fire(muzzle, F, extra, target);
            }
        }
    }

    // 9.
    if (body) body->ApplyForce(M, CVector4(0, 0, 0));

    // 10. The tint fades with the shake.
    if (shake != 0) {
        // Decays by 5% a tick: from 1 it reaches 0 after about 59 ticks. The tint's alpha follows
        // the shake.
        shake *= 0.95f;
        if (shake < 0.05f) shake = 0;
        tint.w = shake;
    } else {
        tint.w *= 0.95f;
        if (tint.w < 0.05f) tint.w = 0;
    }

    // 11.
    for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) (*it)->Update();

    // 12. Target lock.
    if (target) {
        auto* enemy = dynamic_cast<CGmEnemyTarget*>(target);
        if (lockTicks > 0 && enemy && enemy->Alive()) {
            targetSprite.spritePos = target->Position();
            lockTicks -= 1;
            targetShown = true;
        } else {
            if (lockTicks > 0) lockTicks -= 1;
            target = nullptr;
            targetShown = false;
        }
    } else {
        targetShown = false;
    }
    // 13.
    touching = false;
}

int CGmObjShapePlayer::FindWeapon(const std::string& weaponName) const {
    // The search runs from the end, so with duplicate names the highest index wins; -1 is returned
    // for an empty or unknown name.
    if (weaponName.empty()) return -1;
    for (int i = static_cast<int>(weapons.size()) - 1; i >= 0; --i)
        if (weapons[static_cast<size_t>(i)] && weapons[static_cast<size_t>(i)]->name == weaponName) return i;
    return -1;
}

bool CGmObjShapePlayer::GiveWeapon(int index, bool take) {
    if (index < 0 || static_cast<size_t>(index) >= weapons.size() || !weapons[static_cast<size_t>(index)])
        return false;
    CGmObjWeapon* weapon = weapons[static_cast<size_t>(index)];
    // With take false, the weapon is selected only if it is already owned.
    if (take) {
        weapon->owned = true;
        const CVector4 here = Position();
        PlaySound(kSoundWeapon, &here);
        tint = gColorPickup;
    }
    if (!weapon->owned) return false;
    currentWeapon = weapon;
    return true;
}

void CGmObjShapePlayer::AddAmmo(int index, int amount, bool feedback) {
    CGmObjWeapon* weapon = index < 0 ? currentWeapon
                           : static_cast<size_t>(index) < weapons.size() ? weapons[static_cast<size_t>(index)]
                                                                         : nullptr;
    if (!weapon) return;
    // A negative index means the current weapon. Negative ammo is endless and is left alone;
    // otherwise INT_MAX-2 plus 5 gives INT_MAX, and 3 minus 5 gives 0.
    if (weapon->ammo >= 0) {
        // Saturates rather than wrapping into the negative values that mean endless.
        weapon->ammo = amount > 0 && weapon->ammo > INT_MAX - amount ? INT_MAX : std::max(weapon->ammo + amount, 0);
        if (feedback && weapon->soundAmmo) {
            SetSourcePosition(*weapon->soundAmmo, Position());
            PlaySource(weapon->soundAmmo);
        }
    }
    if (feedback) tint = gColorPickup;
}

bool CGmObjShapePlayer::AddKey(int key, CGMesh* keyMesh) {
    // One bit per key; a key already held is rejected before the cockpit is touched.
    if (key < 0 || key >= kKeyCount || ((keys >> key) & 1u)) return false;
    keys |= 1u << key;
    if (!cockpit.AddKey(keyMesh)) return false;
    const CVector4 here = Position();
    PlaySound(kSoundKey, &here);
    return true;
}

void CGmObjShapePlayer::UpdateCamera() {
    eye = Position();
    // The averaged histories smooth the view; shake jitters the eye by up to half a radius, scaled
    // by shake, along up and forward.
    CVector4 Fa = forwardHistory.Average();
    CVector4 Ua = upHistory.Average();
    if (shake != 0) {
        const float rx = RandRange(-radius / 2, radius / 2);
        const float ry = RandRange(-radius / 2, radius / 2);
        eye = eye + Ua * (shake * rx) + Fa * (shake * ry);
    }
    Fa.Normalize();
    Ua.Normalize();
    const CVector4 at = eye + Fa;
    gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, Ua.x, Ua.y, Ua.z);
    SetListener(eye, Fa, Ua);

    CGmObjPhysBody* hit = nullptr;
    CVector4 point;
    // A miss leaves the aim and lock as they were. Only a live enemy owning a dynamic body locks,
    // for 60 Update calls, and its frame is sized to 1.2 times its radius.
    if (gPhysMan && gPhysMan->RayTest(eye, AddScaled(eye, Fa, 999.9f), &hit, &point, nullptr)) {
        if (!hit || !hit->owner || !hit->IsDynamic()) {
            aimShown = false;
        } else if (auto* enemy = dynamic_cast<CGmEnemyTarget*>(hit->owner); enemy && enemy->Alive()) {
            target = dynamic_cast<CGmObjShape*>(hit->owner);
            lockTicks = 60;
            aimSprite.spritePos = point;
            aimShown = true;
            if (target) targetSprite.spritePos = target->Position();
            targetSprite.halfSize = enemy->Radius() * 1.2f;
            targetSprite.RebuildQuad();
            targetShown = true;
        }
    }
    // The centre marker uses the unaveraged forward, 5 units ahead of the ship.
    centerSprite.spritePos = Position() + forward * 5.0f;
}

void CGmObjShapePlayer::Draw() {
    if (gCurrentLevelResources) gCurrentLevelResources->ApplyLights();
    for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) (*it)->Draw();

    // The crosshairs are drawn additively with depth testing off so that they stay on top; the
    // target frame is alpha-blended. The pushed attributes restore the caller's state.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (aimShown) aimSprite.Draw();
    if (centerShown) centerSprite.Draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (targetShown) targetSprite.Draw();
    glPopAttrib();

    // The overlay's strength is the tint's alpha: at 0 it would change no pixel.
    if (passepartout && tint.w > 0) {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
        glEnable(GL_COLOR_MATERIAL);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The tint's RGB colours the overlay, and its alpha sets its strength.
        glColor4fv(&tint.x);
        glBindTexture(GL_TEXTURE_2D, passepartout->id);
        DrawFullscreenQuad();
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
    }
    cockpit.Draw(*this);
}

void CGmObjShapePlayer::DrawDebugModel() {
    CGmObjShape::DrawDebugModel();
    if (currentWeapon) currentWeapon->DrawDebug();
}

void CGmObjShapePlayer::OnContact(CGmObjShape* partner, const CVector4&, const CVector4& impulse, int) {
    // Trigger partners are ignored completely. A knock's volume is the impulse length divided by
    // 10, capped at 1; an impulse of length 5 gives 0.5.
    if (partner && partner->trigger) return;
    if (partner && partner->visible) {
        float volume = Length(impulse) / 10;
        if (volume > 0.001f) {
            const CVector4 here = Position();
            PlaySound(kSoundKnock, &here, std::min(volume, 1.0f));
        }
    }
    // Damage comes only from responsive partners with nonzero collision damage; touching is set
    // even for invisible partners.
    if (partner && partner->body && !partner->body->HasFlag(kCollisionNoResponse) &&
        partner->collisionDamage != 0) {
        const CVector4 from = partner->Position();
        ChangeEnergy(-partner->collisionDamage, &from);
        // Whatever hurts by touch bounces off the ship, so that nothing that moves can rest on it,
        // press it into a corner or ride along out of sight.
        if (partner->body->IsDynamic())
            ShoveAlong(*partner->body, AwayFrom(Position(), from, forward), kRecoilSpeed);
    }
    touching = true;
}

void CGmObjShapePlayer::OnShotHit(CGmObjShot* shot) {
    if (!shot || !shot->weapon) return;
    const CVector4 from = shot->position;
    // The damage is taken from the shot's weapon, and the shot's position is used as the source
    // for the knockback and the sound.
    ChangeEnergy(-shot->weapon->shotDamage, &from);
}

void CGmObjShapePlayer::OnShotHitEnemy(CGmObjShot* shot, CGmObjShape* enemy) {
    if (shot && enemy) enemyHits += 1;
}
