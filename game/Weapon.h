// CGmObjWeapon: a shooter's weapon, read from a weapon XML file, owning a ring of shots of one kind.
// Firing launches the next shot of the ring; a shot still in flight is simply relaunched.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

#include <string>
#include <vector>

class CGmObjShape;
class CGmObjShot;
struct SoundSource;

// Whether a weapon file's "shot_type" names a shot kind ("lazer", "beam", "rocket"; case-sensitive).
bool IsShotKind(const std::string& kind);

class CGmObjWeapon : public CGmObj {
  public:
    ~CGmObjWeapon() override;
    virtual void InitShots();   // 3
    virtual void DeleteShots(); // 4
    virtual void Draw();        // 5
    virtual void Update();      // 6
    virtual void DrawDebug();   // 7

    // DeleteShots, then read "weapon/" + fileName; false when the file cannot be read or parsed.
    bool Load(const std::string& fileName);
    void Fire(const CVector4& position, const CVector4& direction, float extraSpeed, CGmObjShape* target);
    bool IsReady() const;
    void StopSounds();
    // Replaces the ring with `count` new shots of the named kind ("lazer", "beam", "rocket").
    void CreateShots(const std::string& kind, int count, const std::string& triggerSound,
                     const std::string& flySound, const std::string& hitSound);

    CGmObjShape* owner = nullptr;
    std::string name;
    int index = 0;
    float shotDamage = 0;
    float shotForce = 99999;
    float shotSpeed = 100;
    float autoInterval = -1;
    SoundSource* soundTrigger = nullptr;
    SoundSource* soundAmmo = nullptr;
    int ammo = 0;
    bool owned = true;
    float lastShotTime = 0;
    int shotsSincePress = 0;
    std::vector<CGmObjShot*> shots;
    unsigned nextShot = 0;
};
