// OBJ and MTL reading, mesh copies and the mesh helpers.
#include "gfx/MeshObj.h"

#include <gtest/gtest.h>

namespace {

using Meshes = std::vector<std::unique_ptr<CGMeshObj>>;

// Parses the text into a fresh vector of meshes and records a non-fatal failure if LoadObjects
// returns false, so callers still get whatever meshes it produced; lib, when given, receives the
// mtllib file name.
Meshes Load(const char* text, bool positionsOnly = false, std::string* lib = nullptr) {
    Meshes out;
    EXPECT_TRUE(CGMeshObj::LoadObjects(text, &out, positionsOnly, lib));
    return out;
}

// The four positions are declared only under "first", yet "second" names them by the same 1-based
// numbers, so these tests depend on positions being global to the whole text while each object
// builds its own vertex list.
constexpr const char* kTwoObjects = "# two objects sharing the position list\n"
                                    "mtllib scene.mtl\n"
                                    "o first\n"
                                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                    "vn 0 0 1\n"
                                    "usemtl red\n"
                                    "f 1//1 2//1 3//1\n"
                                    "\n"
                                    "o second\n"
                                    "vt 0.5 0.25\n"
                                    "f 2/1/1 3/1/1 4/1/1 1/1/1\n" // a quad: only its first three corners
                                    "f 1//1 2//1 3//1\n"; // ignored: this object has texture coordinates

} // namespace

// The second object's three vertices come from OBJ positions 2, 3 and 4, re-indexed from 0 within
// that object. The normal comes from the vn line read under the first object.
TEST(ObjReader, ObjectsIndexTheirOwnVerticesFromGlobalPositions) {
    std::string lib;
    const Meshes m = Load(kTwoObjects, false, &lib);
    EXPECT_EQ(lib, "scene.mtl");
    ASSERT_EQ(m.size(), 2u);

    EXPECT_EQ(m[0]->name, "first");
    EXPECT_EQ(m[0]->materialName, "red");
    EXPECT_EQ(m[0]->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FALSE(m[0]->useTexCoordArray);
    EXPECT_TRUE(m[0]->useNormalArray);
    EXPECT_EQ(m[0]->primitive, 4u);
    EXPECT_EQ(m[0]->faces.size(), 1u);

    EXPECT_EQ(m[1]->name, "second");
    // A usemtl stays with the object it appears in, so the next object starts with an empty
    // material name.
    EXPECT_EQ(m[1]->materialName, "");
    // The quad names four corners but only three become vertices, and the v//vn face adds none, so
    // the count is exactly 3.
    ASSERT_EQ(m[1]->vertices.size(), 3u);
    EXPECT_EQ(m[1]->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(m[1]->useTexCoordArray);
    EXPECT_EQ(m[1]->vertices[0].position, CVector4(1, 0, 0));
    EXPECT_EQ(m[1]->vertices[2].position, CVector4(0, 0, 1));
    // sourceIndex keeps the zero-based global position number: OBJ index 4 becomes 3 even though
    // the vertex sits at 2 in this mesh.
    EXPECT_EQ(m[1]->vertices[2].sourceIndex, 3u);
    EXPECT_FLOAT_EQ(m[1]->vertices[0].texCoord.y, 0.25f);
    EXPECT_EQ(m[1]->vertices[0].normal, CVector4(0, 0, 1));
}

// The 9 in the second face has no position, so reading stops there. Load's EXPECT_TRUE shows that
// LoadObjects still reports success, with the meshes built so far.
TEST(ObjReader, BadIndexEndsTheReadingButKeepsWhatWasRead) {
    const char* text = "o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n"
                       "f 1//1 2//1 3//1\nf 1//1 2//1 9//1\nf 1//1 2//1 3//1\n"
                       "o b\nf 1//1 2//1 3//1\n";
    // The reader prints its message to stdout; capturing it lets the test compare it exactly.
    testing::internal::CaptureStdout();
    const Meshes m = Load(text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR\n");
    ASSERT_EQ(m.size(), 1u);             // b is never reached
    EXPECT_EQ(m[0]->indices.size(), 3u); // a keeps its first face only, not part of the bad one
}

// Each case gives the expected number of meshes and the index count of the first one, which is
// checked only when a mesh is expected.
TEST(ObjReader, EdgeCases) {
    struct Case {
        const char* name;
        const char* text;
        size_t meshes;
        size_t firstIndices;
    };
    // In the second case, a's positions come after its o line, and the final "o b" without a
    // newline yields no mesh. In the last case, positions read before any o line cannot be
    // indexed.
    const Case cases[] = {
        {"no object statement: no mesh", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n", 0, 0},
        {"an object statement on the unterminated last line", "v 0 0 0\no a\nv 1 1 1\no b", 1, 0},
        {"an empty object still makes a mesh", "o empty\n", 1, 0},
        {"index 0 is out of range", "o a\nv 0 0 0\nvn 0 0 1\nf 0//1 1//1 1//1\n", 1, 0},
        {"negative index", "o a\nv 0 0 0\nvn 0 0 1\nf -1//1 1//1 1//1\n", 1, 0},
        {"a normal index beyond the text", "o a\nv 0 0 0\nvn 0 0 1\nf 1//1 1//1 1//2\n", 1, 0},
        {"an unknown face form is ignored", "o a\nv 0 0 0\nvn 0 0 1\nf 1 1 1\nf 1//1 1//1 1//1\n", 1, 3},
        {"indented statements count too", " o a\n  v 0 0 0\n  vn 0 0 1\n  f 1//1 1//1 1//1\n", 1, 3},
        {"statements before the first object are not read", "v 0 0 0\nvn 0 0 1\no a\nf 1//1 1//1 1//1\n", 1,
         3},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const Meshes m = Load(c.text);
        // Reading the capture ends it before the next case starts another; some cases print an
        // error, but the text is not checked.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(m.size(), c.meshes) << c.name;
        if (c.meshes) {
            EXPECT_EQ(m[0]->indices.size(), c.firstIndices) << c.name;
        }
    }
    // A null text or a null output vector makes LoadObjects return false.
    Meshes none;
    EXPECT_FALSE(CGMeshObj::LoadObjects(nullptr, &none, false, nullptr));
    EXPECT_FALSE(CGMeshObj::LoadObjects("o a\n", nullptr, false, nullptr));
}

// In positions-only mode the vt and vn parts of a face are not looked up, so a's 1/1/1 faces work
// without any vt or vn lines.
TEST(ObjReader, PositionsOnlyIndexesFromTheObjectsFirstPosition) {
    const char* text = "o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/2/2 3/3/3\n"
                       "o b\nv 5 0 0\nv 6 0 0\nv 5 1 0\nvn 0 0 1\nf 4//1 5//1 6//1\nf 1//1 5//1 6//1\n";
    testing::internal::CaptureStdout();
    const Meshes m = Load(text, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR\n"); // b's second face names a's position
    // The error ends reading after b's first face, so both objects are kept.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->indices, (std::vector<uint32_t>{0, 1, 2}));
    // b's positions are OBJ 4 to 6, yet its indices restart at 0 because each object counts from
    // its own first position.
    EXPECT_EQ(m[1]->indices, (std::vector<uint32_t>{0, 1, 2}));
    // sourceIndex still counts globally, so b's first vertex reports 3.
    EXPECT_EQ(m[1]->vertices[0].sourceIndex, 3u);
    // A positions-only mesh uses neither normal nor texture arrays, even though b has a vn line.
    EXPECT_FALSE(m[1]->useNormalArray);
    EXPECT_FALSE(m[1]->useTexCoordArray);
}

// LoadMaterial finds a newmtl block by name and fills the Material from that block's statements.
// The two texture names go to the optional strings.
TEST(MtlReader, StatementsAndDissolveOrder) {
    const char* text = "newmtl redder\nKd 1 0 0\n"
                       "newmtl glass\nKa 0.1 0.2 0.3\nKd 0 0 1\nd 0.5\nNs 20\nKe 0 1 0\nmap_Kd glass.png\n"
                       "map_Ks ignored.png\nmap_Bump bump.png\n"
                       "newmtl late\nd 0.5\nKd 1 1 1\n";
    Material m;
    std::string diffuse, bump;
    ASSERT_TRUE(CGMeshObj::LoadMaterial(text, "glass", m, &diffuse, &bump));
    EXPECT_EQ(m.ambient, CVector4(0.1f, 0.2f, 0.3f, 1));
    // The d after Kd becomes the diffuse alpha, 0.5.
    EXPECT_EQ(m.diffuse, CVector4(0, 0, 1, 0.5f));
    EXPECT_EQ(m.emission, CVector4(0, 1, 0, 1));
    EXPECT_EQ(m.specular, CVector4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.shininess, 20);
    // map_Ks is read by nothing here: only the diffuse and bump names have outputs.
    EXPECT_EQ(diffuse, "glass.png");
    EXPECT_EQ(bump, "bump.png");

    // This reuses the material filled from "glass". Its ambient falls back to grey, which shows
    // that a found material is reset before its block is read.
    ASSERT_TRUE(CGMeshObj::LoadMaterial(text, "late", m, nullptr, nullptr));
    EXPECT_EQ(m.diffuse, CVector4(1, 1, 1, 1)); // a dissolve before the colour is overwritten
    EXPECT_EQ(m.ambient, CVector4(0.2f, 0.2f, 0.2f, 1));

    ASSERT_TRUE(CGMeshObj::LoadMaterial(text, "red", m, nullptr, nullptr)); // a prefix finds "redder"
    EXPECT_EQ(m.diffuse, CVector4(1, 0, 0, 1));

    // When the name is not found, LoadMaterial returns false and leaves the material alone:
    // shininess stays 7.
    Material untouched;
    untouched.shininess = 7;
    EXPECT_FALSE(CGMeshObj::LoadMaterial(text, "missing", untouched, nullptr, nullptr));
    EXPECT_FLOAT_EQ(untouched.shininess, 7);
}

TEST(Mesh, CopiesRangesAndFaceNormals) {
    Meshes m =
        Load("o a\nv 0 0 0\nv 2 0 0\nv 0 3 0\nv 0 0 -1\nvn 1 1 1\nf 1//1 2//1 3//1\nf 1//1 4//1 2//1\n");
    ASSERT_EQ(m.size(), 1u);
    CGMeshObj& mesh = *m[0];
    mesh.shadeModel = 0x1D00; // flat
    // Clone returns a new CGMesh owned by the caller, held here by unique_ptr.
    std::unique_ptr<CGMesh> copy(mesh.Clone());
    EXPECT_EQ(copy->shadeModel, 0x1D00u);
    EXPECT_EQ(copy->faces.size(), 2u); // faces are rebuilt for the copy
    // CloneSame keeps the CGMeshObj type, so OBJ-only fields such as materialName come along.
    std::unique_ptr<CGMeshObj> same(mesh.CloneSame());
    EXPECT_EQ(same->materialName, mesh.materialName);

    // lo and hi start inverted, so the checks show that RangeOnAxis overwrites both.
    float lo = 1, hi = -1;
    // On axis 1 the positions' y values are 0, 0, 3 and 0, giving 0 to 3.
    mesh.RangeOnAxis(1, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, 0);
    EXPECT_FLOAT_EQ(hi, 3);
    // A null hi is allowed and only lo is written: the lowest z is -1 from the fourth position.
    mesh.RangeOnAxis(2, &lo, nullptr);
    EXPECT_FLOAT_EQ(lo, -1);
    // A mesh with no vertices reports 0 for both ends rather than leaving the inputs as they were.
    CGMesh empty;
    empty.RangeOnAxis(0, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    // Face normals follow the winding. (2,0,0) cross (0,3,0) is (0,0,6), normalised to (0,0,1).
    // (0,0,-1) cross (2,0,0) is (0,-2,0), giving (0,-1,0).
    ASSERT_TRUE(mesh.AssignFaceNormals());
    EXPECT_EQ(mesh.vertices[0].normal, CVector4(0, 0, 1));
    EXPECT_EQ(mesh.vertices[3].normal, CVector4(0, -1, 0)); // (0,0,0) (0,0,-1) (2,0,0) faces -y
    // With primitive 5 and one vertex, AssignFaceNormals returns false but still normalises the
    // existing normal, from (0,3,0) to (0,1,0).
    empty.primitive = 5;
    empty.vertices.resize(1);
    empty.vertices[0].normal = CVector4(0, 3, 0);
    EXPECT_FALSE(empty.AssignFaceNormals());
    EXPECT_EQ(empty.vertices[0].normal, CVector4(0, 1, 0));

    // Element 12 holds the x translation, so vertex 1 at x = 2 moves to 12.
    Matrix4 shift = Matrix4::Identity();
    shift[12] = 10;
    mesh.TransformVertices(shift);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 12);
}
