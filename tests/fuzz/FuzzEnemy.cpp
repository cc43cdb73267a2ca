// An enemy file (CGmObjShapeDynamicEnemyXML::LoadDescription) with a resource set as the current
// level's: its weapon, animation, meshes, sounds and explosion come from the scratch data directory.
// The parts stay bounded and the animation it found can be played.
#include "FuzzGame.h"
#include "game/Shape.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/Weapon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const fuzzgame::Scratch& scratch = fuzzgame::Scratch::Get();
    scratch.Write("enemy/fz.xml", bytes, n);
    ResourceSet set;
    gCurrentLevelResources = &set;
    {
        CGmObjShapeDynamicEnemyXML enemy;
        enemy.LoadDescription("fz.xml"); // false only for a document that does not parse
        FUZZ_CHECK(enemy.meshes.count <= kMaxDescriptionParts && enemy.enemyName.size() <= 255);
        enemy.meshes.ForEach([](CGMesh* mesh) { FUZZ_CHECK(mesh); });
        if (enemy.weapon) FUZZ_CHECK(enemy.weapon->owner == &enemy && enemy.weapon->shots.size() <= 256);
        if (enemy.animation) fuzzgame::PlayAnim(*enemy.animation);
        Box box;
        LookBounds(enemy.animation, enemy.meshes, box);
    }
    set.Clear();
    gCurrentLevelResources = nullptr;
    return 0;
}
