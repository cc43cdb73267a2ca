/*
 * Reads weapon definitions from XML and runs a weapon's ring of shots. Load parses each "weapon"
 * element into a WeaponRecord, keeps the last one that passes validation, and builds the ring with
 * CreateShots, which makes each shot through the kind table and gives it its own sound sources.
 * Fire takes the next shot of the ring in turn, and IsReady decides from autoInterval and
 * shotsSincePress whether another shot may go. Draw and Update forward to every shot.
 */
#include "game/Weapon.h"

#include "audio/Audio.h"
#include "game/Shot.h"
#include "gfx/Clock.h"
#include "res/ResourceSet.h"
#include "res/XmlRead.h"

#include <GL/gl.h>

#include <string>

namespace {

// Names and sound names longer than this are cut to it by Truncated.
constexpr size_t kMaxName = 255;
// A ring longer than this is not a weapon anyone wrote by hand; it is cut so a bad file cannot make
// the game allocate without bound.
constexpr int kMaxShots = 256;

SoundSource* NewSource(const std::string& soundName) {
    // An empty name or no level resources gives null, which shots and the weapon treat as no
    // sound.
    if (soundName.empty() || !gCurrentLevelResources) return nullptr;
    return gCurrentLevelResources->CreateSource(gCurrentLevelResources->GetSound(soundName));
}

// The shot kinds a weapon file can name, one row each.
constexpr CGmKind<CGmObjShot> kShotKinds[] = {
    {"lazer", CGmMake<CGmObjShot, CGmObjShotLazer>},
    {"beam", CGmMake<CGmObjShot, CGmObjShotBeam>},
    {"rocket", CGmMake<CGmObjShot, CGmObjShotRocket>},
};

CGmObjShot* NewShot(const std::string& kind) {
    const CGmKind<CGmObjShot>* k = CGmFindKind(kShotKinds, kind);
    // Null for a kind not in the table.
    return k ? k->create() : nullptr;
}

// The attributes of one "weapon" element, as read.
struct WeaponRecord {
    std::string name, shotType, soundTrigger, soundAmmo, shotTrigger, shotFly, shotHit;
    int shotCount = 0;
    double shotDamage = 0, shotForce = 0, shotSpeed = 0, autoInterval = 0;
};

WeaponRecord ReadRecord(const tinyxml2::XMLElement& e) {
    using namespace xmlread;
    WeaponRecord r;
    // Unknown attributes are ignored, and a repeated attribute overwrites the earlier value.
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
        const std::string key = a->Name();
        const char* v = a->Value();
        if (key == "name") r.name = Truncated(v, kMaxName);
        else if (key == "shot_type") r.shotType = Truncated(v, kMaxName);
        else if (key == "shot_count") ReadInt(v, r.shotCount);
        else if (key == "shot_damage") ReadDouble(v, r.shotDamage);
        else if (key == "sound_trigger") r.soundTrigger = Truncated(v, kMaxName);
        else if (key == "sound_ammo") r.soundAmmo = Truncated(v, kMaxName);
        else if (key == "sound_shot_trigger") r.shotTrigger = Truncated(v, kMaxName);
        else if (key == "sound_shot_fly") r.shotFly = Truncated(v, kMaxName);
        else if (key == "sound_shot_hit") r.shotHit = Truncated(v, kMaxName);
        else if (key == "shot_force") ReadDouble(v, r.shotForce);
        else if (key == "shot_speed") ReadDouble(v, r.shotSpeed);
        else if (key == "auto_interval") ReadDouble(v, r.autoInterval);
    }
    return r;
}

} // namespace

bool IsShotKind(const std::string& kind) {
    return CGmFindKind(kShotKinds, kind) != nullptr;
}

CGmObjWeapon::~CGmObjWeapon() {
    DeleteShots();
}

void CGmObjWeapon::InitShots() {
    for (CGmObjShot* shot : shots) shot->Init();
    nextShot = 0;
}

void CGmObjWeapon::DeleteShots() {
    lastShotTime = 0;
    shotsSincePress = 0;
    // The weapon deletes the shots it owns; the fire timing counters are reset with them.
    for (CGmObjShot* shot : shots) delete shot;
    shots.clear();
}

void CGmObjWeapon::Draw() {
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Draw and Update visit the ring from last to first. Blending is on and depth writes are off
    // for all shots, and the attributes pushed here are restored after the last one.
    for (auto it = shots.rbegin(); it != shots.rend(); ++it) (*it)->Draw();
    glPopAttrib();
}

void CGmObjWeapon::Update() {
    for (auto it = shots.rbegin(); it != shots.rend(); ++it) (*it)->Update();
}

void CGmObjWeapon::DrawDebug() {
    for (CGmObjShot* shot : shots) shot->DrawDebug();
}

bool CGmObjWeapon::Load(const std::string& fileName) {
    DeleteShots();
    tinyxml2::XMLDocument doc;
    // A missing or unparsable file returns false with the ring already emptied.
    if (!xmlread::LoadDocument((gDataRoot + "weapon/" + fileName).c_str(), doc)) return false;
    xmlread::Walk(
        doc,
        [this](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e || !xmlread::IsNamed(*e, "weapon")) return true;
            const WeaponRecord r = ReadRecord(*e);
            // Elements lacking a name or shot type, with a count of 0 or less, or with damage,
            // force or speed not above 0 are skipped; !(x > 0) also rejects NaN. Each element that
            // passes replaces the settings of the one before, so the last valid element wins.
            if (r.name.empty() || r.shotType.empty() || r.shotCount <= 0 || !(r.shotDamage > 0) ||
                !(r.shotForce > 0) || !(r.shotSpeed > 0))
                return true;
            name = r.name;
            CreateShots(r.shotType, r.shotCount, r.shotTrigger, r.shotFly, r.shotHit);
            shotDamage = xmlread::ToFloat(r.shotDamage);
            soundTrigger = NewSource(r.soundTrigger);
            shotForce = xmlread::ToFloat(r.shotForce);
            soundAmmo = NewSource(r.soundAmmo);
            shotSpeed = xmlread::ToFloat(r.shotSpeed);
            // auto_interval is not checked; when absent it reads as 0, so IsReady is true on every
            // call.
            autoInterval = xmlread::ToFloat(r.autoInterval);
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
    // With no valid element the ring stays empty and Load still returns true; Fire then does
    // nothing.
    InitShots();
    return true;
}

void CGmObjWeapon::CreateShots(const std::string& kind, int count, const std::string& triggerSound,
                               const std::string& flySound, const std::string& hitSound) {
    DeleteShots();
    // Example: shot_count 1000 builds 256 shots.
    if (count > kMaxShots) count = kMaxShots;
    for (int i = 0; i < count; ++i) {
        CGmObjShot* shot = NewShot(kind);
        // An unknown kind fails on the first shot, leaving the ring empty.
        if (!shot) return;
        shot->slot = i;
        shot->weapon = this;
        shot->soundTrigger = NewSource(triggerSound);
        shot->soundFly = NewSource(flySound);
        // The fly sound loops so it lasts the whole flight; the shared shot Update restarts it if
        // it stops.
        SetSourceLooping(shot->soundFly, true);
        shot->soundHit = NewSource(hitSound);
        shot->Init();
        shots.push_back(shot);
    }
}

void CGmObjWeapon::Fire(const CVector4& position, const CVector4& direction, float extraSpeed,
                        CGmObjShape* target) {
    // ammo 0 blocks firing; a negative ammo is never decremented, so it never runs out.
    if (ammo == 0 || shots.empty()) return;
    // nextShot is clamped first because the ring may have been rebuilt smaller since the last
    // shot; with a ring of 3 the shots go 0, 1, 2, 0 and so on.
    if (nextShot >= shots.size()) nextShot = 0;
    CGmObjShot* shot = shots[nextShot];
    if (++nextShot >= shots.size()) nextShot = 0;
    // The shot's speed is the weapon's shotSpeed plus the caller's extraSpeed.
    shot->Fire(position, direction, shotSpeed + extraSpeed, target);
    if (soundTrigger) {
        SetSourcePosition(*soundTrigger, position);
        PlaySource(soundTrigger);
    }
    shotsSincePress += 1;
    lastShotTime = static_cast<float>(TotalTime);
    if (ammo > 0) ammo -= 1;
}

bool CGmObjWeapon::IsReady() const {
    // A negative interval means one shot per press: ready only while shotsSincePress is 0.
    // Otherwise the weapon is ready once autoInterval seconds of TotalTime have passed: interval
    // 0.25 and last shot at 10.0 give not ready at 10.2 and ready at 10.25.
    if (autoInterval < 0) return shotsSincePress == 0;
    return static_cast<float>(TotalTime) - lastShotTime >= autoInterval;
}

void CGmObjWeapon::StopSounds() {
    StopSource(soundTrigger);
    StopSource(soundAmmo);
    for (CGmObjShot* shot : shots) shot->StopSounds();
}
