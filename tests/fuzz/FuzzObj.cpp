// OBJ and MTL text: both reading modes over the same bytes, and a material looked up by a name taken
// from the input itself.
#include "FuzzCheck.h"
#include "gfx/MeshObj.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const std::string text(reinterpret_cast<const char*>(bytes), n); // ends at the first zero byte when read
    for (bool positionsOnly : {false, true}) {
        std::vector<std::unique_ptr<CGMeshObj>> meshes;
        std::string library;
        FUZZ_CHECK(CGMeshObj::LoadObjects(text.c_str(), &meshes, positionsOnly, &library));
        for (const auto& m : meshes) {
            for (uint32_t i : m->indices) FUZZ_CHECK(i < m->vertices.size()); // drawing reads no further
            FUZZ_CHECK(m->indices.size() % 3 == 0);
        }
    }
    char name[64] = {};
    if (std::sscanf(text.c_str(), "%63s", name) == 1) {
        Material m;
        std::string diffuse, bump;
        CGMeshObj::LoadMaterial(text.c_str(), name, m, &diffuse, &bump);
    }
    return 0;
}
