// The animated model object's XML (CGmObjAnim3::Load) with a resource set as the current level's, so
// that a document naming the scratch model and animations builds frame models, actions and trackers;
// the loaded object and a copy are then played.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const fuzzgame::Scratch& scratch = fuzzgame::Scratch::Get();
    scratch.Write("fz_anim.xml", bytes, n);
    ResourceSet set;
    gCurrentLevelResources = &set;
    {
        CGmObjAnim3 anim;
        const bool loaded = anim.Load("fz_anim.xml");
        FUZZ_CHECK(loaded == (anim.model != nullptr));
        if (!loaded) FUZZ_CHECK(anim.actions.empty() && !anim.currentAction);
        fuzzgame::PlayAnim(anim);
    }
    set.Clear();
    gCurrentLevelResources = nullptr;
    return 0;
}
