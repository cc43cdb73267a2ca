// The md5mesh and md5anim readers on arbitrary text: the input is read as a mesh (alone, then with a fixed
// animation baked over it) and as an animation of a fixed two-joint model.
#include "FuzzCheck.h"
#include "gfx/Md5.h"

#include <cstring>

namespace {

constexpr const char kModel[] =
    "MD5Version 10\nnumJoints 2\nnumMeshes 1\n"
    "joints {\n\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n\"arm\" 0 ( 1 0 0 ) ( 0 0 0.7 )\n}\n"
    "mesh {\nshader \"skin\"\nnumverts 3\nvert 0 ( 0 0 ) 0 1\nvert 1 ( 1 0 ) 1 1\n"
    "vert 2 ( 0 1 ) 0 2\nnumtris 1\ntri 0 0 1 2\nnumweights 2\n"
    "weight 0 0 1 ( 0 0 0 )\nweight 1 1 1 ( 0 1 0 )\n}\n";

constexpr const char kAnim[] = "MD5Version 10\nnumFrames 2\nnumJoints 2\nframeRate 24\n"
                               "numAnimatedComponents 2\nhierarchy {\n\"root\" -1 0 0\n\"arm\" 0 9 0\n}\n"
                               "bounds {\n( -1 -1 -1 ) ( 1 1 1 )\n( -2 -2 -2 ) ( 2 2 2 )\n}\n"
                               "baseframe {\n( 0 0 0 ) ( 0 0 0 )\n( 1 0 0 ) ( 0 0 0.7 )\n}\n"
                               "frame 0 {\n1 0.1\n}\nframe 1 {\n2 0.2\n}\n";

// The model's declared sizes hold and its work arrays fit every part.
void CheckModel(const Md5Model& m) {
    FUZZ_CHECK(m.baseSkeleton.size() <= size_t(md5limits::kMaxJoints));
    FUZZ_CHECK(m.parts.size() <= size_t(md5limits::kMaxMeshes));
    for (const Md5MeshPart& p : m.parts) {
        FUZZ_CHECK(p.verts.size() <= size_t(m.maxVerts) && p.tris.size() <= size_t(m.maxTris));
        FUZZ_CHECK(std::memchr(p.shader, 0, sizeof p.shader) != nullptr);
    }
    for (const Md5Joint& j : m.baseSkeleton) FUZZ_CHECK(std::memchr(j.jointName, 0, sizeof j.jointName));
}

// Every baked mesh can be drawn: its indices stay inside its vertices, one face per triangle.
void CheckAnim(const Md5Anim& a, const Md5Model& m) {
    FUZZ_CHECK(a.numFrames >= 0 && a.frameSkeletons.size() == size_t(a.numFrames));
    FUZZ_CHECK(a.frameBounds.size() == size_t(a.numFrames));
    FUZZ_CHECK(a.frameMeshes.size() == size_t(a.numFrames) * m.parts.size());
    FUZZ_CHECK(a.currFrame == 0 && a.nextFrame == 1 && a.lastTime == 0);
    for (const auto& mesh : a.frameMeshes) {
        FUZZ_CHECK(mesh != nullptr);
        FUZZ_CHECK(mesh->indices.size() % 3 == 0 && mesh->faces.size() == mesh->indices.size() / 3);
        for (uint32_t i : mesh->indices) FUZZ_CHECK(i < mesh->vertices.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const char* text = reinterpret_cast<const char*>(bytes);
    {
        Md5Model m;
        m.LoadMeshFromMemory(text, n);
        CheckModel(m);
        if (auto a = LoadAnimFromMemory(m, kAnim, sizeof kAnim - 1)) {
            CheckAnim(*a, m);
            m.AddAnim(std::move(a));
            m.SetPartTexture(-1, 0, nullptr);
            CVector4 p, d;
            m.JointInFrame(-1, -1, 1, &p, &d);
        }
    }
    {
        Md5Model m;
        FUZZ_CHECK(m.LoadMeshFromMemory(kModel, sizeof kModel - 1));
        if (auto a = LoadAnimFromMemory(m, text, n)) {
            CheckAnim(*a, m);
            FUZZ_CHECK(a->animJointNames.size() == 2);
            m.AddAnim(std::move(a));
            FUZZ_CHECK(m.FrameCount(-1) == m.TotalFrames());
        }
    }
    return 0;
}
