// md5mesh and md5anim reading, the frame skeletons, skinning and baking, and hostile files.
#include "gfx/Md5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A two-joint model with one quad part. The arm joint is turned by −90° about z, so it maps (x, y) to
// (y, −x); the root's orientation (0, 0, 0, −1) is the identity rotation.
constexpr const char* kQuadMesh = "MD5Version 10\n"
                                  "commandline \"made for the tests\"\n"
                                  "\n"
                                  "numJoints 2\n"
                                  "numMeshes 1\n"
                                  "\n"
                                  "joints {\n"
                                  "\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n"
                                  "\t\"arm\"\t0 ( 1 0 0 ) ( 0 0 0.70710678 )\n"
                                  "}\n"
                                  "\n"
                                  "mesh {\n"
                                  "\tshader \"skin/quad extra words\"\n"
                                  "\tnumverts 4\n"
                                  "\tvert 0 ( 0 0.25 ) 0 1\n"
                                  "\tvert 1 ( 1 0 ) 1 1\n"
                                  "\tvert 2 ( 1 1 ) 2 2\n"
                                  "\tvert 3 ( 0 1 ) 4 1\n"
                                  "\n"
                                  "\tnumtris 2\n"
                                  "\ttri 0 0 1 2\n"
                                  "\ttri 1 0 2 3\n"
                                  "\n"
                                  "\tnumweights 5\n"
                                  "\tweight 0 0 1 ( 0 0 0 )\n"
                                  "\tweight 1 0 1 ( 1 0 0 )\n"
                                  "\tweight 2 1 0.5 ( 0 1 0 )\n"
                                  "\tweight 3 0 0.5 ( 1 1 0 )\n"
                                  "\tweight 4 1 1 ( -1 1 0 )\n"
                                  "}\n";

// Two frames of the quad model: only the arm's x position is animated (1, then 3).
constexpr const char* kQuadAnim = "MD5Version 10\n"
                                  "commandline \"\"\n"
                                  "\n"
                                  "numFrames 2\n"
                                  "numJoints 2\n"
                                  "frameRate 24\n"
                                  "numAnimatedComponents 1\n"
                                  "\n"
                                  "hierarchy {\n"
                                  "\t\"root\"\t-1 0 0\n"
                                  "\t\"arm\"\t0 1 0\n"
                                  "}\n"
                                  "\n"
                                  "bounds {\n"
                                  "\t( -1 -2 -3 ) ( 1 2 3 )\n"
                                  "\t( 0 0 0 ) ( 4 1 0.5 )\n"
                                  "}\n"
                                  "\n"
                                  "baseframe {\n"
                                  "\t( 0 0 0 ) ( 0 0 0 )\n"
                                  "\t( 1 0 0 ) ( 0 0 0.70710678 )\n"
                                  "}\n"
                                  "\n"
                                  "frame 0 {\n"
                                  "\t1\n"
                                  "}\n"
                                  "\n"
                                  "frame 1 {\n"
                                  "\t3\n"
                                  "}\n";

// The quad's skinned positions worked out by hand: v0 = root + (0, 0, 0); v1 = root + (1, 0, 0);
// v2 = 0.5 (arm + rot (0, 1, 0)) + 0.5 (root + (1, 1, 0)) = 0.5 (x + 1, 0, 0) + (0.5, 0.5, 0);
// v3 = arm + rot (−1, 1, 0) = (x, 0, 0) + (1, 1, 0), with the arm at (x, 0, 0).
const CVector4 kFrame0[4] = {{0, 0, 0}, {1, 0, 0}, {1.5f, 0.5f, 0}, {2, 1, 0}};
// Frame 1 puts the arm at x = 3, so v2 = 0.5 (4, 0, 0) + (0.5, 0.5, 0) = (2.5, 0.5, 0) and v3 =
// (3, 0, 0) + (1, 1, 0) = (4, 1, 0); frame 0 uses x = 1 in the same formulas.
const CVector4 kFrame1[4] = {{0, 0, 0}, {1, 0, 0}, {2.5f, 0.5f, 0}, {4, 1, 0}};

// A fresh directory under the system temp dir, removed at the end of the test.
class TempDir {
  public:
    // mkdtemp rewrites the six X characters in place and creates the directory, so the buffer must
    // stay writable. On failure path stays empty, and Write then builds "/name", a path at the
    // file-system root.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-md5-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    // The error_code overload of remove_all keeps a cleanup failure from throwing out of a
    // destructor. The empty check keeps a failed mkdtemp from removing anything.
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // Binary mode writes the newlines byte for byte, so the file matches the in-memory text used
    // elsewhere. The unnamed ofstream is destroyed at the end of the statement, which flushes and
    // closes the file before the path is returned.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Empty when the directory could not be created; otherwise the directory the destructor
    // removes.
    std::string path;
};

// text with the one occurrence of `from` replaced.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. A pattern that is not found fails the calling test and
    // returns the text unchanged, so a variant whose anchor text drifted does not pass silently.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The length comes from the string rather than from a terminator, so texts with embedded NUL bytes
// (the binary rows) reach the loader whole.
std::unique_ptr<Md5Anim> Anim(Md5Model& m, const std::string& text) {
    return LoadAnimFromMemory(m, text.data(), text.size());
}

// Passes the explicit length for the same reason as Anim. The result is the loader's success flag.
bool Mesh(Md5Model& m, const std::string& text) {
    return m.LoadMeshFromMemory(text.data(), text.size());
}

// A model of one joint named "j", whose part does not matter; for the frame-skeleton tests.
constexpr const char* kOneJointMesh =
    "MD5Version 10\nnumJoints 1\njoints {\n\"j\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\n";

// An animation of the one-joint model with a given hierarchy line, base frame line and frame data.
std::string OneJointAnim(const std::string& hierarchy, const std::string& baseframe, const std::string& data,
                         int components) {
    // The declared component count is independent of how many numbers data holds, so a row can
    // declare fewer components than it supplies, or more. There is no bounds block, and the single
    // frame is numbered 0.
    return "MD5Version 10\nnumFrames 1\nnumJoints 1\nframeRate 30\nnumAnimatedComponents " +
           std::to_string(components) + "\nhierarchy {\n" + hierarchy + "\n}\nbaseframe {\n" + baseframe +
           "\n}\nframe 0 {\n" + data + "\n}\n";
}

// Only x, y and z are compared, within 1e-5. w is ignored here, so tests check it separately where
// it matters.
void ExpectNear(const CVector4& got, const CVector4& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Every baked mesh indexes only its own vertices and has one face per triangle.
void ExpectDrawable(const Md5Anim& a) {
    // A null mesh fails the ASSERT, which returns from this helper only; the calling test goes on
    // to its own checks.
    for (const auto& mesh : a.frameMeshes) {
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        for (uint32_t i : mesh->indices) EXPECT_LT(i, mesh->vertices.size());
        EXPECT_EQ(mesh->faces.size(), mesh->indices.size() / 3);
    }
}

} // namespace

// The arm's orientation ( 0 0 0.70710678 ) gives w = −√(1 − 0.5) ≈ −0.70710678, and the root's
// zero vector gives w = −1. The expected values below follow from that derivation of w.
TEST(Md5Mesh, ReadsJointsAndPart) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    ASSERT_EQ(m.baseSkeleton.size(), 2u);
    EXPECT_STREQ(m.baseSkeleton[0].jointName, "root");
    EXPECT_EQ(m.baseSkeleton[0].parent, -1);
    EXPECT_EQ(m.baseSkeleton[0].jointOrient, (Quaternion{0, 0, 0, -1}));
    EXPECT_STREQ(m.baseSkeleton[1].jointName, "arm");
    EXPECT_EQ(m.baseSkeleton[1].parent, 0);
    EXPECT_EQ(m.baseSkeleton[1].jointPos[0], 1.0f);
    EXPECT_NEAR(m.baseSkeleton[1].jointOrient.w, -0.70710678f, 1e-6f);

    ASSERT_EQ(m.parts.size(), 1u);
    const Md5MeshPart& p = m.parts[0];
    // The shader keeps every word between the quotes, spaces included. Only the baked mesh name is
    // cut, as the skinning test shows.
    EXPECT_STREQ(p.shader, "skin/quad extra words");
    ASSERT_EQ(p.verts.size(), 4u);
    EXPECT_EQ(p.verts[2].s, 1.0f);
    EXPECT_EQ(p.verts[2].startWeight, 2);
    EXPECT_EQ(p.verts[2].countWeight, 2);
    ASSERT_EQ(p.tris.size(), 2u);
    EXPECT_EQ(p.tris[1].index[2], 3);
    ASSERT_EQ(p.weights.size(), 5u);
    EXPECT_EQ(p.weights[4].joint, 1);
    EXPECT_EQ(p.weights[4].weightPos[0], -1.0f);
    EXPECT_EQ(p.weights[2].bias, 0.5f);

    // The work buffers are sized from the largest part: 4 vertices × 3 position floats = 12, 4 × 2
    // texture floats = 8, and 2 triangles × 3 indices = 6.
    EXPECT_EQ(m.maxVerts, 4);
    EXPECT_EQ(m.maxTris, 2);
    EXPECT_EQ(m.workPositions.size(), 12u);
    EXPECT_EQ(m.workTexCoords.size(), 8u);
    EXPECT_EQ(m.workIndices.size(), 6u);
    EXPECT_EQ(m.currentAnimIndex, -1);

    // FindJoint needs an exact match against the stored name: a prefix is not enough. The quotes
    // from the file are not part of the stored name.
    EXPECT_EQ(m.FindJoint("arm"), 1);
    EXPECT_EQ(m.FindJoint("root"), 0);
    EXPECT_EQ(m.FindJoint("ar"), -1);
    EXPECT_EQ(m.FindJoint("\"arm\""), -1);
}

// The anim file is written beside the mesh, and the loaded animation is checked as far as a baked
// vertex of the second frame.
TEST(Md5Mesh, FileAndMemoryReadTheSame) {
    TempDir dir;
    Md5Model fromFile, fromMemory;
    ASSERT_TRUE(fromFile.LoadMesh(dir.Write("quad.md5mesh", kQuadMesh).c_str()));
    ASSERT_TRUE(Mesh(fromMemory, kQuadMesh));
    ASSERT_EQ(fromFile.parts.size(), 1u);
    EXPECT_STREQ(fromFile.parts[0].shader, fromMemory.parts[0].shader);
    EXPECT_EQ(fromFile.parts[0].weights.size(), 5u);

    auto a = LoadAnim(fromFile, dir.Write("quad.md5anim", kQuadAnim).c_str());
    ASSERT_TRUE(a);
    ASSERT_EQ(a->frameMeshes.size(), 2u);
    ExpectNear(a->frameMeshes[1]->vertices[3].position, kFrame1[3], "file-read frame 1, vertex 3");
}

// The second text has a mesh count of 0 and no joint count. The parts and work buffers are
// emptied, while the two joints from the first load stay.
TEST(Md5Mesh, LoadingAgainReleasesThePreviousParts) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    ASSERT_TRUE(Mesh(m, "MD5Version 10\nnumMeshes 0\n"));
    EXPECT_TRUE(m.parts.empty());
    EXPECT_EQ(m.maxVerts, 0);
    EXPECT_TRUE(m.workPositions.empty());
    EXPECT_EQ(m.baseSkeleton.size(), 2u); // the skeleton is only replaced by a new numJoints
}

// Each row pins the exact stderr text. The mesh loader starts with "Error:", the animation file
// loader with lowercase "error:", and the in-memory animation path reports the version message.
TEST(Md5Mesh, ErrorMessages) {
    TempDir dir;
    const std::string missing = dir.path + "/none.md5mesh";
    struct Row {
        std::function<bool()> load;
        std::string message;
    };
    Md5Model m;
    const Row rows[] = {
        {[&] { return Mesh(m, "MD5Version 11\nnumJoints 1\n"); }, "Error: bad model version\n"},
        {[&] { return m.LoadMesh(missing.c_str()); }, "Error: couldn't open \"" + missing + "\"!\n"},
        {[&] { return Anim(m, "MD5Version 9\n") != nullptr; }, "Error: bad animation version\n"},
        {[&] { return LoadAnim(m, missing.c_str()) != nullptr; },
         "error: couldn't open \"" + missing + "\"!\n"},
    };
    for (const Row& r : rows) {
        // Capturing per row keeps each message apart, so a row that prints nothing or prints twice
        // is caught.
        testing::internal::CaptureStderr();
        const bool ok = r.load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message);
        EXPECT_FALSE(ok) << r.message;
    }
}

// Lines act as they are read. The joint count before the bad version has already sized the
// skeleton to 3, and the mesh count after it is never reached, so parts stay empty.
TEST(Md5Mesh, BadVersionKeepsWhatWasReadBefore) {
    Md5Model m;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Mesh(m, "numJoints 3\nMD5Version 7\nnumMeshes 2\n"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.baseSkeleton.size(), 3u);
    EXPECT_TRUE(m.parts.empty());
}

// maxTime is the time per frame, 1 / frameRate = 1/24 s. Playback starts at frame 0 heading to
// frame 1.
TEST(Md5Anim, ReadsFramesAndResetsPlayback) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    auto a = Anim(m, kQuadAnim);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->numFrames, 2);
    EXPECT_EQ(a->numJoints, 2);
    EXPECT_EQ(a->frameRate, 24);
    EXPECT_EQ(a->currFrame, 0);
    EXPECT_EQ(a->nextFrame, 1);
    EXPECT_EQ(a->lastTime, 0.0);
    EXPECT_DOUBLE_EQ(a->maxTime, 1.0 / 24);
    ASSERT_EQ(a->animJointNames.size(), 2u);
    EXPECT_STREQ(a->animJointNames[1].data(), "arm");
    ASSERT_EQ(a->frameSkeletons.size(), 2u);
    EXPECT_EQ(a->frameSkeletons[1][1].parent, 0);
    EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 3.0f);

    const Md5Anim* raw = a.get();
    // AddAnim returns the new index and makes that animation current.
    EXPECT_EQ(m.AddAnim(std::move(a)), 0);
    EXPECT_EQ(m.currentAnim, raw);
    EXPECT_EQ(m.currentAnimIndex, 0);
    // An index of −1 means the current animation. Index 1 does not exist yet, so it gives 0
    // frames, and index 5 gives a rate of 0.
    EXPECT_EQ(m.FrameCount(-1), 2);
    EXPECT_EQ(m.FrameCount(0), 2);
    EXPECT_EQ(m.FrameCount(1), 0);
    EXPECT_EQ(m.FrameRate(-1), 24.0f);
    EXPECT_EQ(m.FrameRate(5), 0.0f);
    ASSERT_EQ(m.AddAnim(Anim(m, kQuadAnim)), 1);
    // TotalFrames adds the frame counts of all stored animations: 2 + 2 = 4.
    EXPECT_EQ(m.TotalFrames(), 4);
}

// A rate of 0 yields a frame time of 0 rather than a division by zero.
TEST(Md5Anim, FrameRateZeroGivesNoFrameTime) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    auto a = Anim(m, Replace(kQuadAnim, "frameRate 24", "frameRate 0"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->maxTime, 0.0);
}

// Baking happens at load time, so every frame's mesh is checked without calling any playback step.
TEST(Md5Anim, HandSkinnedQuad) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    auto a = Anim(m, kQuadAnim);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->partCount, 1);
    ASSERT_EQ(a->frameMeshes.size(), 2u);
    const CVector4* want[2] = {kFrame0, kFrame1};
    for (int f = 0; f < 2; ++f) {
        const CGMeshMD5& mesh = *a->frameMeshes[f];
        ASSERT_EQ(mesh.vertices.size(), 4u);
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE("frame " + std::to_string(f) + ", vertex " + std::to_string(v));
            ExpectNear(mesh.vertices[v].position, want[f][v], "position");
            EXPECT_EQ(mesh.vertices[v].position.w, 1.0f);
            // Each baked vertex records its index in the part, and its colour is white.
            EXPECT_EQ(mesh.vertices[v].sourceIndex, uint32_t(v));
            EXPECT_EQ(mesh.vertices[v].colour, CVector4(1, 1, 1, 1));
            // Every triangle faces −z once the winding is reversed.
            ExpectNear(mesh.vertices[v].normal, CVector4(0, 0, -1), "normal");
        }
        EXPECT_EQ(mesh.primitive, 4u);
        // The baked name is the shader text up to the first space: "skin/quad extra words" becomes
        // "skin/quad".
        EXPECT_EQ(mesh.shaderName, "skin/quad");
        EXPECT_EQ(mesh.faces.size(), 2u);
    }
    // The arm's place and direction: (0, 1, 0) turned by −90° about z.
    m.AddAnim(std::move(a));
    CVector4 pos, dir;
    // The arguments are animation −1 (the current one), frame 1 and joint 1. The arm sits at (3,
    // 0, 0) in frame 1. Its −90° turn about z maps (0, 1, 0) to (1, 0, 0), which gives the
    // direction.
    ASSERT_TRUE(m.JointInFrame(-1, 1, 1, &pos, &dir));
    ExpectNear(pos, CVector4(3, 0, 0), "arm position");
    ExpectNear(dir, CVector4(1, 0, 0), "arm direction");
    // frame −1 is currFrame (0).
    ASSERT_TRUE(m.JointInFrame(0, -1, 1, &pos, nullptr));
    ExpectNear(pos, CVector4(1, 0, 0), "arm position in the current frame");
    // Both outputs may be null; the call still reports success.
    EXPECT_TRUE(m.JointInFrame(0, 0, 0, nullptr, nullptr));
    // Frame 2 and joint 2 are past the two frames and two joints, and animation 1 was never added,
    // so each of these calls fails.
    EXPECT_FALSE(m.JointInFrame(0, 2, 0, &pos, &dir));
    EXPECT_FALSE(m.JointInFrame(0, 0, 2, &pos, &dir));
    EXPECT_FALSE(m.JointInFrame(1, 0, 0, &pos, &dir));
}

// Each file triangle a b c is stored as a c b: tri 0 1 2 becomes 0 2 1 and tri 0 2 3 becomes 0 3
// 2. This reversal gives the −z normals seen in the skinning test.
TEST(Md5Anim, TriangleWindingAndTextureCoordinates) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    auto a = Anim(m, kQuadAnim);
    ASSERT_TRUE(a);
    const CGMeshMD5& mesh = *a->frameMeshes[0];
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // The t coordinate is negated: vertex 0's t of 0.25 becomes −0.25 and vertex 2's 1 becomes −1,
    // while s passes through.
    EXPECT_FLOAT_EQ(mesh.vertices[0].texCoord.x, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].texCoord.y, -0.25f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].texCoord.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].texCoord.y, -1.0f);
}

// scale and offset must be set before the animation loads, because baking happens then. Each
// position is multiplied first and moved second: frame 1's v3 (4, 1, 0) becomes (8, 2, 0) + (10,
// 20, 30) = (18, 22, 30).
TEST(Md5Anim, ScaleReachesBoundsAndPositionsOffsetOnlyPositions) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    for (int k = 0; k < 3; ++k) m.scale[k] = 2;
    m.offset[0] = 10;
    m.offset[1] = 20;
    m.offset[2] = 30;
    auto a = Anim(m, kQuadAnim);
    ASSERT_TRUE(a);
    const CVector4* want[2] = {kFrame0, kFrame1};
    for (int f = 0; f < 2; ++f)
        for (int v = 0; v < 4; ++v)
            ExpectNear(a->frameMeshes[f]->vertices[v].position, want[f][v] * 2 + CVector4(10, 20, 30),
                       "scaled and moved");
    // Bounds get the scale but not the offset: (−1, −2, −3) … (1, 2, 3) becomes (−2, −4, −6) … (2,
    // 4, 6), and frame 1's max (4, 1, 0.5) becomes (8, 2, 1).
    const Md5FrameBounds& b0 = a->frameBounds[0];
    const Md5FrameBounds& b1 = a->frameBounds[1];
    EXPECT_EQ(CVector4(b0.min[0], b0.min[1], b0.min[2]), CVector4(-2, -4, -6));
    EXPECT_EQ(CVector4(b0.max[0], b0.max[1], b0.max[2]), CVector4(2, 4, 6));
    EXPECT_EQ(CVector4(b1.min[0], b1.min[1], b1.min[2]), CVector4(0, 0, 0));
    EXPECT_EQ(CVector4(b1.max[0], b1.max[1], b1.max[2]), CVector4(8, 2, 1));
}

// The face order and the corner order within each face are fixed, so drawing code can rely on
// them.
TEST(Md5Anim, BoundingBoxFaceCorners) {
    Md5Model m;
    ASSERT_TRUE(Mesh(m, kQuadMesh));
    auto a = Anim(m, kQuadAnim);
    ASSERT_TRUE(a);
    // Frame 0 spans (−1, −2, −3) … (1, 2, 3).
    const CVector4 want[6][4] = {
        {{-1, -2, -3}, {1, -2, -3}, {1, -2, 3}, {-1, -2, 3}}, // bottom
        {{-1, 2, -3}, {-1, 2, 3}, {1, 2, 3}, {1, 2, -3}},     // top
        {{-1, -2, -3}, {-1, -2, 3}, {-1, 2, 3}, {-1, 2, -3}}, // x0 side
        {{1, -2, -3}, {1, 2, -3}, {1, 2, 3}, {1, -2, 3}},     // x1 side
        {{-1, -2, -3}, {-1, 2, -3}, {1, 2, -3}, {1, -2, -3}}, // z0 side
        {{-1, -2, 3}, {1, -2, 3}, {1, 2, 3}, {-1, 2, 3}},     // z1 side
    };
    for (int face = 0; face < 6; ++face) {
        const CGeoQuad& q = a->frameBounds[0].faces[face];
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(q.corner[c], want[face][c]) << "face " << face << " corner " << c;
        // Only the corners are set.
        EXPECT_EQ(q.normal, CVector4());
        EXPECT_EQ(q.area, 0.0f);
    }
    // Frame 1's top face, corner 2, is the box maximum (4, 1, 0.5), read unscaled.
    EXPECT_EQ(a->frameBounds[1].faces[1].corner[2], CVector4(4, 1, 0.5f));
}

// The hierarchy line gives name, parent, flags and start index. Flag bits 0–5 pick position x, y,
// z and then orientation x, y, z. Each set bit takes the next number from the frame data,
// beginning at the start index. w is always rebuilt as −√(1 − x² − y² − z²).
TEST(Md5Anim, FrameSkeletonEdgeCases) {
    struct Row {
        const char* what;
        std::string hierarchy, baseframe, data;
        int components;
        CVector4 pos;
        Quaternion orient;
    };
    // Row 2 traced: flags 13 set bits 0, 2 and 3. From start index 1 they take 7 for x, 8 for z
    // and 0.8 for the orientation's x, which gives w = −√(1 − 0.64) = −0.6. Row 4: flags 63 with
    // start 1 and only 2 components read just data[1] = 6 into x; everything else keeps its base
    // value.
    const Row rows[] = {
        {"a root without flags keeps its base values",
         "\"j\" -1 0 0",
         "( 0.5 -2 3 ) ( 0.6 0 0 )",
         "9 9 9 9 9 9",
         6,
         {0.5f, -2, 3},
         {0.6f, 0, 0, -0.8f}},
        {"flags take consecutive values from the start index",
         "\"j\" -1 13 1",
         "( 0.5 -2 3 ) ( 0.6 0 0 )",
         "9 7 8 0.8 9",
         5,
         {7, -2, 8},
         {0.8f, 0, 0, -0.6f}},
        {"x² + y² + z² > 1 gives w = 0",
         "\"j\" -1 0 0",
         "( 0 0 0 ) ( 0.8 0.8 0 )",
         "",
         0,
         {0, 0, 0},
         {0.8f, 0.8f, 0, 0}},
        {"values beyond the components are not read",
         "\"j\" -1 63 1",
         "( 1 2 3 ) ( 0 0.6 0 )",
         "5 6",
         2,
         {6, 2, 3},
         {0, 0.6f, 0, -0.8f}},
        {"a negative start index reads nothing before the data",
         "\"j\" -1 1 -1",
         "( 1 2 3 ) ( 0 0 0 )",
         "5",
         1,
         {1, 2, 3},
         {0, 0, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Md5Model m;
        ASSERT_TRUE(Mesh(m, kOneJointMesh));
        auto a = Anim(m, OneJointAnim(r.hierarchy, r.baseframe, r.data, r.components));
        ASSERT_TRUE(a);
        // The tests read frame 0, joint 0 of the baked per-frame skeletons.
        const Md5Joint& j = a->frameSkeletons[0][0];
        ExpectNear(CVector4(j.jointPos[0], j.jointPos[1], j.jointPos[2]), r.pos, "position");
        EXPECT_NEAR(j.jointOrient.x, r.orient.x, 1e-6f);
        EXPECT_NEAR(j.jointOrient.y, r.orient.y, 1e-6f);
        EXPECT_NEAR(j.jointOrient.z, r.orient.z, 1e-6f);
        EXPECT_NEAR(j.jointOrient.w, r.orient.w, 1e-6f);
    }
}

// A parent index that is not smaller than the joint's own index counts as a root. With the root
// moved to (10, 0, 0), a real child at frame-1 x = 3 lands at 13, while any such parent leaves it
// at 3.
TEST(Md5Anim, ParentThatIsNotAnEarlierJointIsARoot) {
    // The root sits at (10, 0, 0); a real child of it lands at 10 + x, a joint taken as a root at x.
    const std::string mesh = Replace(kQuadMesh, "\"arm\"\t0 (", "\"arm\"\tPARENT (");
    // Only the root's base-frame line starts with "( 0 0 0 ) ( 0 0 0 )" followed by the arm's "(
    // 1", so this anchor moves the root and nothing else.
    const std::string anim = Replace(Replace(kQuadAnim, "\"arm\"\t0 1 0", "\"arm\"\tPARENT 1 0"),
                                     "\t( 0 0 0 ) ( 0 0 0 )\n\t( 1", "\t( 10 0 0 ) ( 0 0 0 )\n\t( 1");
    const struct {
        const char* parent;
        float armX;
    } rows[] = {{"0", 13}, {"1", 3}, {"2", 3}, {"-7", 3}, {"2147483647", 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.parent);
        Md5Model m;
        ASSERT_TRUE(Mesh(m, Replace(mesh, "PARENT", r.parent)));
        auto a = Anim(m, Replace(anim, "PARENT", r.parent));
        ASSERT_TRUE(a);
        EXPECT_FLOAT_EQ(a->frameSkeletons[1][1].jointPos[0], r.armX);
        // std::atoi("2147483647") gives INT_MAX, so the stored parent equals what the file wrote
        // even when it is out of range.
        EXPECT_EQ(a->frameSkeletons[1][1].parent, std::atoi(r.parent)); // kept as the file gives it
    }
}

// An animation must match the model joint by joint, in full name and in parent, and must match the
// joint count and have at least one frame. Otherwise loading returns null.
TEST(Md5Anim, MismatchedSkeletonIsRefused) {
    const struct {
        const char* what;
        std::string anim;
    } rows[] = {
        {"one character of a name", Replace(kQuadAnim, "\"arm\"", "\"arn\"")},
        {"a longer name", Replace(kQuadAnim, "\"arm\"", "\"arms\"")},
        {"a parent", Replace(kQuadAnim, "\"arm\"\t0 1 0", "\"arm\"\t-1 1 0")},
        {"the joint count",
         Replace(Replace(kQuadAnim, "numJoints 2", "numJoints 1"), "\t\"arm\"\t0 1 0\n", "")},
        {"no frames", Replace(kQuadAnim, "numFrames 2", "numFrames 0")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Md5Model m;
        ASSERT_TRUE(Mesh(m, kQuadMesh));
        // One good animation is stored first, so each row also shows that a refused load leaves
        // the stored animations in place.
        ASSERT_EQ(m.AddAnim(Anim(m, kQuadAnim)), 0);
        EXPECT_FALSE(Anim(m, r.anim));
        // After a refused load the current index reads −1, even though the stored animation
        // remains.
        EXPECT_EQ(m.currentAnimIndex, -1);
        EXPECT_EQ(m.anims.size(), 1u);
    }
}

// Joint names are cut to their first 63 characters in both files. The cut names still match each
// other, so the animation loads, but FindJoint with the full 300-character name fails.
TEST(Md5Anim, LongJointNamesAreCutToTheField) {
    const std::string longName(300, 'n');
    Md5Model m;
    ASSERT_TRUE(Mesh(m, Replace(kQuadMesh, "\"arm\"", "\"" + longName + "\"")));
    EXPECT_EQ(std::string(m.baseSkeleton[1].jointName), longName.substr(0, 63));
    EXPECT_EQ(m.FindJoint(longName.substr(0, 63).c_str()), 1);
    EXPECT_EQ(m.FindJoint(longName.c_str()), -1);
    auto a = Anim(m, Replace(kQuadAnim, "\"arm\"", "\"" + longName + "\""));
    ASSERT_TRUE(a);
    EXPECT_EQ(std::string(a->animJointNames[1].data()), longName.substr(0, 63));
}

TEST(Md5Anim, SetPartTextureAndRelease) {
    Md5Model m;
    // The second part declares 3 vertices and 1 triangle but no weights, so its vertices bake with
    // no skinning contribution.
    ASSERT_TRUE(Mesh(m, Replace(kQuadMesh, "numMeshes 1", "numMeshes 2") +
                            "mesh {\n\tshader \"second\"\n\tnumverts 3\n\tnumtris 1\n\ttri 0 0 1 2\n}\n"));
    ASSERT_EQ(m.parts.size(), 2u);
    m.AddAnim(Anim(m, kQuadAnim));
    m.AddAnim(Anim(m, kQuadAnim));
    ASSERT_EQ(m.anims.size(), 2u);
    // Baked meshes are laid out frame by frame, with every part inside each frame: index = frame ×
    // partCount + part, which is 4 meshes for 2 frames × 2 parts.
    ASSERT_EQ(m.anims[0]->frameMeshes.size(), 4u);
    EXPECT_EQ(m.anims[0]->frameMeshes[3]->shaderName, "second");

    // These pointers only serve as distinct values for the equality checks below.
    const Texture* t1 = reinterpret_cast<const Texture*>(&m);
    const Texture* t2 = reinterpret_cast<const Texture*>(&t1);
    // Animation 1, part 1: the texture goes to that part in every frame of that animation, and
    // nowhere else.
    m.SetPartTexture(1, 1, t1);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(m.anims[1]->frameMeshes[f * 2 + 1]->texture, t1);
        EXPECT_EQ(m.anims[1]->frameMeshes[f * 2 + 0]->texture, nullptr);
        EXPECT_EQ(m.anims[0]->frameMeshes[f * 2 + 1]->texture, nullptr);
    }
    // Animation −1 applies the texture to part 0 of every stored animation.
    m.SetPartTexture(-1, 0, t2);
    m.SetPartTexture(2, 5, t1); // no such part: nothing changes
    for (int a = 0; a < 2; ++a)
        for (int f = 0; f < 2; ++f) EXPECT_EQ(m.anims[a]->frameMeshes[f * 2]->texture, t2);

    // The clone keeps the shader name, the indices and the faces of the source mesh.
    std::unique_ptr<CGMeshMD5> copy(m.anims[0]->frameMeshes[0]->CloneSame());
    EXPECT_EQ(copy->shaderName, "skin/quad");
    EXPECT_EQ(copy->indices, m.anims[0]->frameMeshes[0]->indices);
    EXPECT_EQ(copy->faces.size(), 2u);

    // Release empties both animations and parts and clears the current animation, so TotalFrames
    // falls to 0.
    m.Release();
    EXPECT_TRUE(m.anims.empty());
    EXPECT_TRUE(m.parts.empty());
    EXPECT_EQ(m.currentAnim, nullptr);
    EXPECT_EQ(m.currentAnimIndex, -1);
    EXPECT_EQ(m.TotalFrames(), 0);
}

// Hostile md5mesh texts, each followed by the quad animation. Whatever loads must bake into meshes that
// index only their own vertices.
TEST(Md5Hostile, Meshes) {
    // partEnd is the last weight line plus the part's closing brace, and is used as the anchor for
    // appending or removing lines at the part's end.
    const std::string quad = kQuadMesh;
    const std::string partEnd = "\tweight 4 1 1 ( -1 1 0 )\n}\n";
    // sizeof counts the terminating NUL, so the string built from it uses sizeof − 1 to keep the
    // embedded NUL bytes and drop only the terminator.
    static const char kBinaryMesh[] = "MD5Version 10\n\0\xff\x01numJoints 2\n\x80\xfe{}\n";
    struct Row {
        const char* what;
        std::string text;
        bool loads;
        std::function<void(const Md5Model&, const Md5Anim*)> check;
    };
    const Row rows[] = {
        {"empty", "", true, [](const Md5Model& m, const Md5Anim*) { EXPECT_TRUE(m.parts.empty()); }},
        {"huge joint count", Replace(quad, "numJoints 2", "numJoints 2147483647"), true,
         [](const Md5Model& m, const Md5Anim* a) {
             // The joint count is refused and the skeleton stays empty, so the two-joint animation
             // then fails to match.
             EXPECT_TRUE(m.baseSkeleton.empty());
             EXPECT_FALSE(a);
         }},
        {"negative joint count", Replace(quad, "numJoints 2", "numJoints -4"), true,
         [](const Md5Model& m, const Md5Anim*) { EXPECT_TRUE(m.baseSkeleton.empty()); }},
        {"huge mesh count", Replace(quad, "numMeshes 1", "numMeshes 1000000000"), true,
         [](const Md5Model& m, const Md5Anim*) { EXPECT_TRUE(m.parts.empty()); }},
        {"huge element counts",
         Replace(Replace(Replace(quad, "numverts 4", "numverts 99999999"), "numtris 2", "numtris -1"),
                 "numweights 5", "numweights 2000000000"),
         true,
         [](const Md5Model& m, const Md5Anim* a) {
             // Each refused count leaves its list empty while the part itself stays, so the baked
             // mesh has no vertices.
             EXPECT_TRUE(m.parts[0].verts.empty());
             EXPECT_TRUE(m.parts[0].tris.empty());
             EXPECT_TRUE(m.parts[0].weights.empty());
             ASSERT_TRUE(a);
             EXPECT_TRUE(a->frameMeshes[0]->vertices.empty());
         }},
        {"entries outside the declared counts",
         Replace(quad, partEnd,
                 "\tweight 4 1 1 ( -1 1 0 )\n\tvert 4 ( 9 9 ) 0 1\n\tvert -1 ( 9 9 ) 0 1\n\ttri 2 0 1 2\n"
                 "\ttri -1 0 1 2\n\tweight 5 0 1 ( 9 9 9 )\n\tweight -1 0 1 ( 9 9 9 )\n}\n"),
         true,
         [](const Md5Model& m, const Md5Anim* a) {
             // Lines whose index is negative or at or past the declared count are dropped, so the
             // parts and the skinned positions are as in the plain quad.
             EXPECT_EQ(m.parts[0].verts.size(), 4u);
             EXPECT_EQ(m.parts[0].tris.size(), 2u);
             EXPECT_EQ(m.parts[0].weights.size(), 5u);
             ASSERT_TRUE(a);
             for (int v = 0; v < 4; ++v)
                 ExpectNear(a->frameMeshes[1]->vertices[v].position, kFrame1[v], "kept");
         }},
        {"weight ranges outside the weights",
         Replace(Replace(quad, "vert 0 ( 0 0.25 ) 0 1", "vert 0 ( 0 0.25 ) 1000000 2147483647"),
                 "vert 2 ( 1 1 ) 2 2", "vert 2 ( 1 1 ) -1 3"),
         true,
         [](const Md5Model&, const Md5Anim* a) {
             // Worked through: v0 starts at weight 1000000, past all 5 weights, so it has none and
             // stays at the origin. v2's range −1 … 1 keeps weights 0 and 1, root + (0, 0, 0) and
             // root + (1, 0, 0) at bias 1 each, giving (1, 0, 0).
             ASSERT_TRUE(a);
             // v0 has no weight inside; v2 keeps weights 0 and 1 of its range −1 … 1.
             ExpectNear(a->frameMeshes[0]->vertices[0].position, CVector4(0, 0, 0), "v0");
             ExpectNear(a->frameMeshes[0]->vertices[2].position, CVector4(1, 0, 0), "v2");
         }},
        {"weights on joints that do not exist",
         Replace(Replace(quad, "weight 2 1 0.5", "weight 2 7 0.5"), "weight 4 1 1", "weight 4 -1 1"), true,
         [](const Md5Model&, const Md5Anim* a) {
             // Weights whose joint is out of range add nothing. v2 keeps 0.5 × (root + (1, 1, 0))
             // = (0.5, 0.5, 0), and v3, whose only weight names joint −1, stays at the origin.
             ASSERT_TRUE(a);
             ExpectNear(a->frameMeshes[1]->vertices[2].position, CVector4(0.5f, 0.5f, 0),
                        "v2: weight 3 only");
             ExpectNear(a->frameMeshes[1]->vertices[3].position, CVector4(0, 0, 0), "v3: no weight");
         }},
        {"triangles outside the vertices", Replace(quad, "tri 1 0 2 3", "tri 1 0 2 4"), true,
         [](const Md5Model&, const Md5Anim* a) {
             // A triangle with any corner outside the 4 vertices is dropped whole, so only the
             // reversed first triangle remains.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameMeshes[0]->indices, (std::vector<uint32_t>{0, 2, 1}));
         }},
        {"negative triangle index", Replace(quad, "tri 0 0 1 2", "tri 0 0 -1 2"), true,
         [](const Md5Model&, const Md5Anim* a) {
             // Here the first triangle is dropped, and the second, 0 2 3, is stored reversed as 0
             // 3 2.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameMeshes[0]->indices, (std::vector<uint32_t>{0, 3, 2}));
         }},
        {"vertices declared after the triangles",
         Replace(Replace(quad, "\tnumverts 4\n", ""), "\tnumweights 5", "\tnumverts 3\n\tnumweights 5"), true,
         [](const Md5Model& m, const Md5Anim* a) {
             // The vert lines came before their count and were ignored; of three zeroed vertices only
             // triangle 0 stays inside.
             EXPECT_EQ(m.parts[0].verts.size(), 3u);
             // Triangle 1 uses vertex 3, which is beyond the three vertices, so it is dropped.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameMeshes[0]->indices, (std::vector<uint32_t>{0, 2, 1}));
         }},
        {"a mesh block beyond the declared parts", quad + "mesh {\n\tnumverts 3\n\tnumtris 1\n}\n", true,
         [](const Md5Model& m, const Md5Anim* a) {
             // A fourth mesh block past the declared count is not read, so baking gives 2 frames ×
             // 1 part.
             EXPECT_EQ(m.parts.size(), 1u);
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameMeshes.size(), 2u);
         }},
        {"truncated in the joints", quad.substr(0, quad.find("\t\"arm\"") + 5), true,
         [](const Md5Model& m, const Md5Anim* a) {
             // The cut leaves the arm's name without its closing quote, so the stored name stays
             // empty and the animation's "arm" no longer matches.
             EXPECT_STREQ(m.baseSkeleton[1].jointName, ""); // the cut line leaves the joint as it was
             EXPECT_FALSE(a);
         }},
        {"truncated in a part", quad.substr(0, quad.find("\tweight 3")), true,
         [](const Md5Model& m, const Md5Anim* a) {
             // The weight list was sized by its count before the cut, so all 5 entries exist even
             // though only 3 were read, and the baked mesh is still well formed.
             EXPECT_EQ(m.parts[0].weights.size(), 5u);
             ASSERT_TRUE(a);
             ExpectDrawable(*a);
         }},
        {"a joint line without all values", Replace(quad, "( 1 0 0 ) ( 0 0 0.70710678 )", "( 1 0 0 )"), true,
         [](const Md5Model& m, const Md5Anim*) {
             // The joint line lacks its orientation, so it is not taken at all: the name stays
             // empty and the parent reads 0.
             EXPECT_STREQ(m.baseSkeleton[1].jointName, "");
             EXPECT_EQ(m.baseSkeleton[1].parent, 0);
         }},
        {"a shader without its closing quote", Replace(quad, "\"skin/quad extra words\"", "\"skin"), true,
         [](const Md5Model& m, const Md5Anim*) { EXPECT_STREQ(m.parts[0].shader, ""); }},
        {"a shader longer than the field", Replace(quad, "skin/quad extra words", std::string(400, 's')),
         true,
         [](const Md5Model& m, const Md5Anim* a) {
             // The shader field holds at most 255 characters, and the baked name carries the same
             // cut text.
             EXPECT_EQ(std::string(m.parts[0].shader), std::string(255, 's'));
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameMeshes[0]->shaderName, std::string(255, 's'));
         }},
        // A line longer than the 511-byte buffer is read in pieces; the last piece here is a statement.
        {"lines longer than the buffer",
         Replace(quad, "numMeshes 1\n", "numMeshes 1\n" + std::string(2000, ' ') + "numMeshes 3\n"), true,
         [](const Md5Model& m, const Md5Anim*) { EXPECT_EQ(m.parts.size(), 3u); }},
        {"bytes that are not text", std::string(kBinaryMesh, sizeof kBinaryMesh - 1), true,
         [](const Md5Model& m, const Md5Anim*) { EXPECT_TRUE(m.baseSkeleton.empty()); }},
        {"a second version line", quad + "MD5Version 3\n", false,
         [](const Md5Model& m, const Md5Anim* a) {
             // The second version line makes the load report failure, but the part read before it
             // stays, and an animation still loads against it.
             EXPECT_EQ(m.parts.size(), 1u);
             EXPECT_TRUE(a);
         }},
        {"closing brace on a line of its own missing", Replace(quad, partEnd, "\tweight 4 1 1 ( -1 1 0 )\n"),
         true,
         [](const Md5Model& m, const Md5Anim* a) {
             // Without the part's closing brace the part is still kept, with all 5 weights.
             EXPECT_EQ(m.parts[0].weights.size(), 5u);
             ASSERT_TRUE(a);
         }},
    };
    // stderr is captured and thrown away so the expected error messages do not clutter the test
    // output. The animation is loaded even after a failed mesh load, because any result it gives
    // must still be drawable.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Md5Model m;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Mesh(m, r.text), r.loads);
        testing::internal::GetCapturedStderr();
        auto a = Anim(m, kQuadAnim);
        if (a) ExpectDrawable(*a);
        r.check(m, a.get());
    }
}

// Parts 0–3 take a million vertices each. Part 4 would bring the total to five million and is left
// empty, so the model-wide limit lies between those totals.
TEST(Md5Hostile, ModelTotalIsCapped) {
    // Each part asks for a million vertices; the parts together stop at the model's element limit.
    std::string text = "MD5Version 10\nnumMeshes 6\n";
    for (int p = 0; p < 6; ++p) text += "mesh {\n\tnumverts 1000000\n}\n";
    Md5Model m;
    ASSERT_TRUE(Mesh(m, text));
    size_t total = 0;
    for (const Md5MeshPart& p : m.parts) total += p.verts.size();
    EXPECT_EQ(total, 4000000u);
    EXPECT_TRUE(m.parts[4].verts.empty());
    // maxVerts follows the largest part that was actually read.
    EXPECT_EQ(m.maxVerts, 1000000);
}

// Hostile md5anim texts against the quad model.
TEST(Md5Hostile, Animations) {
    // Each row changes the quad animation in one place, so only that change decides the outcome.
    const std::string quad = kQuadAnim;
    static const char kBinaryAnim[] = "MD5Version 10\n\0\xff numFrames 3\n\x80\x01}\n";
    struct Row {
        const char* what;
        std::string text;
        std::function<void(const Md5Anim*)> check;
    };
    const Row rows[] = {
        {"empty", "", [](const Md5Anim* a) { EXPECT_FALSE(a); }},
        {"huge frame count", Replace(quad, "numFrames 2", "numFrames 2147483647"),
         [](const Md5Anim* a) { EXPECT_FALSE(a); }},
        {"frames × joints beyond the limit",
         Replace(Replace(quad, "numFrames 2", "numFrames 65536"), "numJoints 2", "numJoints 65536"),
         [](const Md5Anim* a) { EXPECT_FALSE(a); }},
        {"joints × frames beyond the limit",
         Replace(Replace(quad, "numFrames 2\n", ""), "numJoints 2", "numJoints 65536\nnumFrames 65536"),
         [](const Md5Anim* a) { EXPECT_FALSE(a); }},
        {"huge component count", Replace(quad, "numAnimatedComponents 1", "numAnimatedComponents 2147483647"),
         [](const Md5Anim* a) {
             // The component count is not taken, so no frame number is applied and the arm keeps
             // its base x of 1.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 1.0f); // no data: the base value
         }},
        {"flags beyond the components", Replace(quad, "\"arm\"\t0 1 0", "\"arm\"\t0 63 0"),
         [](const Md5Anim* a) {
             // Flags 63 ask for six numbers but only one component exists, so only x takes the
             // frame value 3. y keeps its base value 0.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 3.0f);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[1], 0.0f);
         }},
        {"start index far beyond the components", Replace(quad, "\"arm\"\t0 1 0", "\"arm\"\t0 63 2147483647"),
         [](const Md5Anim* a) {
             // With the start index at INT_MAX no number is read, so x stays at the base value 1.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 1.0f);
         }},
        {"frame numbers outside the frames",
         Replace(quad, "frame 1 {", "frame 2 {\n\t5\n}\nframe -1 {\n\t6\n}\nframe 1 {"),
         [](const Md5Anim* a) {
             // Frame blocks numbered 2 or −1 are skipped, and frame 1 still reads its own number
             // 3.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 3.0f);
         }},
        {"more block lines than declared",
         Replace(Replace(quad, "\t\"arm\"\t0 1 0\n", "\t\"arm\"\t0 1 0\n\t\"extra\"\t1 1 0\n"),
                 "( 0 0 0 ) ( 4 1 0.5 )\n", "( 0 0 0 ) ( 4 1 0.5 )\n\t( 7 7 7 ) ( 8 8 8 )\n"),
         [](const Md5Anim* a) {
             // Extra hierarchy and bounds lines are ignored, so frame 1's bounds keep their
             // declared max x of 4.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameBounds[1].max[0], 4.0f);
         }},
        {"too few numbers in a frame", Replace(quad, "frame 1 {\n\t3\n", "frame 1 {\n"),
         [](const Md5Anim* a) {
             // Frame 1 gives no numbers, so the arm's x comes from the value left over from frame
             // 0.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->frameSkeletons[1][1].jointPos[0], 1.0f); // frame 0's number stays in the data
         }},
        {"numbers spread over lines and a word among them",
         Replace(Replace(Replace(quad, "numAnimatedComponents 1", "numAnimatedComponents 3"),
                         "\"arm\"\t0 1 0", "\"arm\"\t0 7 0"),
                 "frame 1 {\n\t3\n", "frame 1 {\n\t3\n\n\t4 x 5\n"),
         [](const Md5Anim* a) {
             // Flags 7 with start 0 take x, y and z from three components. A word ends the reading
             // of that frame.
             ASSERT_TRUE(a);
             // Frame 0 gave only 1 of its 3 numbers (the rest stay 0); frame 1 gives 3 and 4, then a word.
             const float* p0 = a->frameSkeletons[0][1].jointPos;
             const float* p1 = a->frameSkeletons[1][1].jointPos;
             ExpectNear(CVector4(p0[0], p0[1], p0[2]), CVector4(1, 0, 0), "frame 0");
             ExpectNear(CVector4(p1[0], p1[1], p1[2]), CVector4(3, 4, 0), "frame 1");
         }},
        {"truncated in the hierarchy", quad.substr(0, quad.find("\t\"arm\"")),
         [](const Md5Anim* a) { EXPECT_FALSE(a); }},
        {"truncated in the frames", quad.substr(0, quad.find("frame 1")),
         [](const Md5Anim* a) {
             // The frame-1 block is never reached, yet the load succeeds. Its skeleton then skins
             // vertex 3 to the origin.
             ASSERT_TRUE(a);
             ExpectNear(a->frameMeshes[1]->vertices[3].position, CVector4(0, 0, 0), "frame 1 never read");
         }},
        {"joints before frames",
         Replace(Replace(quad, "numFrames 2\n", ""), "frameRate 24", "frameRate 24\nnumFrames 2"),
         [](const Md5Anim* a) {
             // The frame count given after the joint count still sizes the frames, and frame 1
             // bakes as usual.
             ASSERT_TRUE(a);
             ExpectNear(a->frameMeshes[1]->vertices[3].position, kFrame1[3], "frame 1");
         }},
        {"negative frame rate", Replace(quad, "frameRate 24", "frameRate -4"),
         [](const Md5Anim* a) {
             // A negative rate is not refused: 1 / −4 gives a frame time of −0.25.
             ASSERT_TRUE(a);
             EXPECT_EQ(a->maxTime, -0.25);
         }},
        {"bytes that are not text", std::string(kBinaryAnim, sizeof kBinaryAnim - 1),
         [](const Md5Anim* a) { EXPECT_FALSE(a); }},
    };
    // A fresh model per row keeps one row's leftovers out of the next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Md5Model m;
        ASSERT_TRUE(Mesh(m, kQuadMesh));
        auto a = Anim(m, r.text);
        if (a) {
            ExpectDrawable(*a);
            // Any animation that loads holds exactly one baked mesh per frame and per model part.
            EXPECT_EQ(a->frameMeshes.size(), size_t(a->numFrames) * m.parts.size());
        }
        r.check(a.get());
    }
}

// With no triangles, only the vertex copies count. A million vertices over 2 frames loads, while 5
// frames passes the baking limit and the animation is refused.
TEST(Md5Hostile, BakingIsCapped) {
    // A million-vertex part baked over many frames would need more memory than any model should.
    Md5Model m;
    ASSERT_TRUE(
        Mesh(m, Replace(Replace(kQuadMesh, "numverts 4", "numverts 1000000"), "numtris 2", "numtris 0")));
    EXPECT_TRUE(Anim(m, kQuadAnim));
    EXPECT_FALSE(Anim(m, Replace(kQuadAnim, "numFrames 2", "numFrames 5")));
}
