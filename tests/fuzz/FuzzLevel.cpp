// A level file (CGmObjLevel::Load, which walks the level XML into the level's object lists, meshes,
// lights, curves and settings) read from the scratch data directory as level "fz": its enemy and item
// objects load their descriptions, its meshes the scratch box, its curves the scratch curve set. What
// the objects point at afterwards belongs to the level: meshes to its meshes, links to its objects,
// curves to its curve set.
#include "FuzzGame.h"
#include "game/Level.h"
#include "game/Shape.h"

#include <algorithm>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const fuzzgame::Scratch& scratch = fuzzgame::Scratch::Get();
    scratch.Write("model/fz/fz.xml", bytes, n);
    {
        CGmObjLevel level;
        if (!level.Load("fz")) // a document that does not parse leaves the level empty
            FUZZ_CHECK(level.statics.count == 0 && level.dynamics.count == 0 && level.kinematics.count == 0 &&
                       level.meshes.empty() && level.name.empty());
        FUZZ_CHECK(gCurrentLevelResources == &level.resources);
        FUZZ_CHECK(level.name.size() <= 255 && level.esPatch.size() <= 255);
        std::set<const CGmObj*> objects;
        for (const CGmList<CGmObjShape>* list : {&level.statics, &level.dynamics, &level.kinematics})
            list->ForEach([&](CGmObjShape* s) { FUZZ_CHECK(s && objects.insert(s).second); });
        for (const CGmList<CGmObjShape>* list : {&level.statics, &level.dynamics, &level.kinematics}) {
            list->ForEach([&](CGmObjShape* s) {
                const CGMesh* mesh = s->Mesh();
                FUZZ_CHECK(!mesh || std::find(level.meshes.begin(), level.meshes.end(), mesh) != level.meshes.end());
                FUZZ_CHECK(s->name.size() <= 255);
                s->links.ForEach([&](CGmObj* linked) { FUZZ_CHECK(objects.count(linked)); });
                if (const auto* k = dynamic_cast<const CGmObjShapeKinematic*>(s); k && k->curve) {
                    FUZZ_CHECK(level.curves);
                    FUZZ_CHECK(std::any_of(level.curves->begin(), level.curves->end(),
                                           [&](const auto& c) { return c.get() == k->curve; }));
                }
            });
        }
    }
    FUZZ_CHECK(gCurrentLevelResources == nullptr);
    return 0;
}
