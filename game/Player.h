// CGmObjShapePlayer: the cockpit the user flies: a sphere body pushed by forces, a view turned by
// the mouse, three weapons, energy, keys, a target lock, a shaking camera with a full-screen tint,
// the audio listener and the cockpit model with its displays.
#pragma once

#include "game/Cockpit.h"
#include "game/Shape.h"
#include "gfx/Sprite.h"

#include <span>
#include <string>
#include <vector>

class CGmObjWeapon;
struct Bone;
struct SoundSource;
struct Texture;

// The player's weapon files under "weapon/", in weapon-list order (laser, beam, rocket).
std::span<const char* const> PlayerWeaponFiles();

// A fixed-length moving history with its running sum.
template <class T, int N> struct CGmHistory {
    T values[N] = {};
    T sum = {};
    int index = 0;
    void Push(const T& v) {
        sum = sum - values[index] + v;
        values[index] = v;
        index = (index + 1) % N;
    }
    void Fill(const T& v) {
        sum = T{};
        for (T& slot : values) {
            slot = v;
            sum = sum + v;
        }
        index = 0;
    }
    T Average() const { return sum * (1.0f / N); }
};

class CGmObjShapePlayer : public CGmObjShape {
  public:
    enum Sound { kSoundDamage, kSoundGain, kSoundWeapon, kSoundEmpty, kSoundNoWeapon, kSoundKey,
                 kSoundKnock, kSoundFlight, kSoundCount };
    static constexpr int kInputCount = 17;

    CGmObjShapePlayer();
    ~CGmObjShapePlayer() override;

    void CreatePhysics() override;
    void DestroyPhysics() override;
    void Draw() override;
    void Update() override;
    void DrawDebugModel() override;
    void OnContact(CGmObjShape* partner, const CVector4& normal, const CVector4& impulse,
                   int phase) override;
    void OnShotHit(CGmObjShot* shot) override;
    void OnShotHitEnemy(CGmObjShot* shot, CGmObjShape* enemy) override;

    void OnInput(int code, bool pressed, float value);
    // Energy change with an optional source position (damage pushes away from it).
    void ChangeEnergy(float delta, const CVector4* source);
    // Speed with which the hardest hit (shake 1) shoves the ship away from its source. The away part
    // of the velocity is raised to the shove, never increased past it, so the damping stops the
    // ship within about 0.63 x this distance (28 units) whatever the source's size and distance
    // and however many contact reports a step brings.
    static constexpr float kKnockSpeed = 45;
    // Speed with which a moving thing that hurts by touch bounces off the ship, whatever the damage.
    static constexpr float kRecoilSpeed = 45;
    void Reset();
    void Die();
    void PlaceAt(const Bone& joint);
    bool SwitchWeapon(bool forwardDirection);
    void UpdateCamera();
    // Plays sound `index` at `where` (null: where the source already is), at gain `gain` (< 0: keep).
    void PlaySound(int index, const CVector4* where, float gain = -1);

    // Pickups. The index of the weapon whose name is exactly `weaponName` (last match), or -1.
    int FindWeapon(const std::string& weaponName) const;
    // With `take` the weapon becomes owned (pickup sound, yellow tint); an owned weapon becomes the
    // current one. False for a bad index, an empty entry or a weapon not owned.
    bool GiveWeapon(int index, bool take);
    // Rounds for weapon `index` (negative: the current one); endless ammunition stays endless.
    // With `feedback` the ammunition sound plays (when rounds were added) and the tint turns yellow.
    void AddAmmo(int index, int amount, bool feedback);
    // Holds key 0..31 and shows the mesh in the cockpit; false for a bad or held key, and when the
    // cockpit refuses the mesh (the key stays held then).
    bool AddKey(int key, CGMesh* keyMesh);
    // Keys 0 .. kKeyCount - 1 can be held.
    static constexpr int kKeyCount = 32;

    float radius = 0.5f;
    CVector4 forward{0, 0, -1};
    CVector4 up{0, 1, 0};
    int dead = 0;
    CGmHistory<CVector4, 2> forwardHistory, upHistory;
    CGmHistory<float, 3> speedHistory;
    CGmHistory<float, 5> yawHistory;
    CVector4 eye;
    unsigned char inputs[kInputCount] = {};
    bool touching = false;
    float energy = 1;
    uint32_t keys = 0;
    int enemyHits = 0;
    float shake = 0;
    float maxSpeed = 300;
    float speed = 0;
    float turnInput = 0, pitchInput = 0;
    std::vector<CGmObjWeapon*> weapons;
    CGmObjWeapon* currentWeapon = nullptr;
    SoundSource* sounds[kSoundCount] = {};
    CGSprite aimSprite, centerSprite, targetSprite;
    bool aimShown = false, centerShown = true, targetShown = false;
    unsigned lockTicks = 0;
    CGmObjCockpit cockpit;
    Texture* passepartout = nullptr;
    CVector4 tint{0, 0, 0, 1};
    CGmObjShape* target = nullptr;
    bool ownsListener = false;

  private:
    void KnockAwayFrom(const CVector4& source);
};
