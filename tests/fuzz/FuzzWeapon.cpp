// A weapon file (CGmObjWeapon::Load) with a resource set for its sounds: the shot ring stays bounded,
// every shot belongs to the weapon, and firing walks the ring.
#include "FuzzGame.h"
#include "game/Shot.h"
#include "game/Weapon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const fuzzgame::Scratch& scratch = fuzzgame::Scratch::Get();
    scratch.Write("weapon/fz.xml", bytes, n);
    ResourceSet set;
    gCurrentLevelResources = &set;
    {
        CGmObjWeapon weapon;
        if (!weapon.Load("fz.xml")) FUZZ_CHECK(weapon.shots.empty()); // a document that does not parse
        FUZZ_CHECK(weapon.shots.size() <= 256);
        for (size_t i = 0; i < weapon.shots.size(); ++i)
            FUZZ_CHECK(weapon.shots[i] && weapon.shots[i]->weapon == &weapon && weapon.shots[i]->slot == int(i));
        FUZZ_CHECK(weapon.nextShot == 0);
        weapon.ammo = 3;
        for (size_t i = 0; i < weapon.shots.size() + 1 && i < 4; ++i)
            weapon.Fire(CVector4(0, 0, 0), CVector4(0, 0, -1), 0, nullptr);
        FUZZ_CHECK(weapon.shots.empty() || weapon.nextShot < weapon.shots.size());
        weapon.StopSounds();
    }
    set.Clear();
    gCurrentLevelResources = nullptr;
    return 0;
}
