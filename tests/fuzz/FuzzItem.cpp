// An item file (CGmObjShapeKinematicItem::LoadDescription) with a resource set as the current level's:
// its meshes and animation come from the scratch data directory. The contents it reads stay in
// their ranges, the parts stay bounded and the animation it found can be played.
#include "FuzzGame.h"
#include "game/Shape.h"
#include "game/ShapeKinematicItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const fuzzgame::Scratch& scratch = fuzzgame::Scratch::Get();
    scratch.Write("item/fz.xml", bytes, n);
    ResourceSet set;
    gCurrentLevelResources = &set;
    {
        CGmObjShapeKinematicItem item;
        FUZZ_CHECK(item.LoadDescription("fz.xml"));
        FUZZ_CHECK(item.ammo >= 0 && item.key >= 0 && item.respawnFrames >= -1);
        FUZZ_CHECK(item.itemName.size() <= 255 && item.weaponName.size() <= 255);
        FUZZ_CHECK(item.meshes.count <= kMaxDescriptionParts);
        item.meshes.ForEach([](CGMesh* mesh) { FUZZ_CHECK(mesh); });
        if (item.animation) fuzzgame::PlayAnim(*item.animation);
        Box box;
        LookBounds(item.animation, item.meshes, box);
    }
    set.Clear();
    gCurrentLevelResources = nullptr;
    return 0;
}
