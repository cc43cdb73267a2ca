/*
 * Checks the face geometry helpers: triangle and quad faces with their derived centre, area,
 * normal and bounds, point containment and in-front tests, BuildFaces turning index lists over
 * plain or interleaved vertex arrays into faces, Box, ray–plane intersection and view culling of
 * boxes. The helpers below set corners first and then call the derive steps in a fixed order,
 * because centre, area and normal are all computed from the corners. Expected values are compared
 * exactly where the float arithmetic is exact, and through a per-component tolerance where it is
 * not.
 */
#include "gfx/Geo.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <iterator>
#include <ostream>

// gtest uses a PrintTo overload for the type when it exists, so failure messages show the four
// components instead of a byte dump.
inline void PrintTo(const CVector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

namespace {

// All four components, w included, are held to an absolute tolerance. Returning an AssertionResult
// lets EXPECT_TRUE print both vectors on failure. A NaN in any component makes its comparison
// false, so it always fails.
testing::AssertionResult Near(const CVector4& a, const CVector4& b, float eps = 1e-6f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(a) << " != " << testing::PrintToString(b);
}

// Corners must be in place before the three derive calls, since each derived value is computed
// from them.
CGeoTri MakeTri(const CVector4& a, const CVector4& b, const CVector4& c) {
    CGeoTri t;
    t.corner[0] = a;
    t.corner[1] = b;
    t.corner[2] = c;
    t.ComputeCentre();
    t.UpdateArea();
    t.ComputeNormal();
    return t;
}

// Uses ComputeNormalRobust rather than ComputeNormal, so a quad with two coincident neighbouring
// corners still gets a normal.
CGeoQuad MakeQuad(const CVector4& a, const CVector4& b, const CVector4& c, const CVector4& d) {
    CGeoQuad q;
    q.SetCorners(a, b, c, d);
    q.ComputeCentre();
    q.UpdateArea();
    q.ComputeNormalRobust();
    return q;
}

// With the first corner at the origin the other two give (3,0,0) × (0,5,0) = (0,0,15), which
// normalises to +z; swapping them flips the sign. Collinear or repeated corners give a zero cross
// product, and the result is then the zero vector with w = 1 rather than a NaN.
TEST(FaceNormalTest, UnitOrZero) {
    EXPECT_EQ(FaceNormal(CVector4(0, 0, 0), CVector4(3, 0, 0), CVector4(0, 5, 0)), CVector4(0, 0, 1));
    EXPECT_EQ(FaceNormal(CVector4(0, 0, 0), CVector4(0, 5, 0), CVector4(3, 0, 0)), CVector4(0, 0, -1));
    EXPECT_EQ(FaceNormal(CVector4(1, 1, 1), CVector4(2, 2, 2), CVector4(4, 4, 4)), CVector4(0, 0, 0, 1));
    EXPECT_EQ(FaceNormal(CVector4(1, 2, 3), CVector4(1, 2, 3), CVector4(7, 8, 9)), CVector4(0, 0, 0, 1));
}

TEST(Triangle, DerivedData) {
    const CGeoTri t = MakeTri(CVector4(1, 0, 1), CVector4(3, 0, 2), CVector4(1, 2, 2));
    // The edges from the first corner are (2,0,1) and (0,2,1), whose cross product is (-2,-2,4).
    // The area is half its length, sqrt(24)/2, and the normal has the direction of (-1,-1,2).
    EXPECT_FLOAT_EQ(t.area, 0.5f * Length(Cross(CVector4(2, 0, 1), CVector4(0, 2, 1))));
    EXPECT_EQ(t.Area(), t.area);
    EXPECT_TRUE(Near(t.normal, Normalized(CVector4(-1, -1, 2))));
    // The sum times the float nearest 1/3 (which differs from dividing by 3 for 5).
    EXPECT_EQ(t.centre, CVector4(5 * 0.33333334f, 2 * 0.33333334f, 5 * 0.33333334f));

    // Both Box corners default to (0,0,0,1). The min of (1,0,1) below is expected even though the
    // default min is (0,0,0), which shows that GetBounds overwrites the box rather than growing
    // it. Seeding min.w with 7 is the only way to see that w survives.
    Box b;
    b.min.w = 7.0f;
    t.GetBounds(b);
    EXPECT_EQ(b.min, CVector4(1, 0, 1, 7)); // only x, y, z are written
    EXPECT_EQ(b.max, CVector4(3, 2, 2));
}

// Points on corners and edges count as inside. The point at z = 9 is also inside, so the distance
// from the plane is not considered. Points just 0.01 past an edge are outside.
TEST(Triangle, ContainsInclusive) {
    const CGeoTri t = MakeTri(CVector4(0, 0, 0), CVector4(2, 0, 0), CVector4(0, 2, 0));
    struct Case {
        CVector4 p;
        bool inside;
    };
    const Case cases[] = {
        {CVector4(0.5f, 0.5f, 0), true}, {CVector4(0, 0, 0), true},       // corner
        {CVector4(2, 0, 0), true},       {CVector4(1, 0, 0), true},       // corner, edge
        {CVector4(0, 1.5f, 0), true},    {CVector4(1, 1, 0), true},       // edge, hypotenuse
        {CVector4(0.5f, 1.5f, 0), true}, {CVector4(0.5f, 0.5f, 9), true}, // hypotenuse, off the plane
        {CVector4(1.01f, 1, 0), false},  {CVector4(-0.01f, 1, 0), false},
        {CVector4(1, -0.01f, 0), false}, {CVector4(3, 3, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(t.Contains(c.p), c.inside) << testing::PrintToString(c.p);
}

// The plane is z = 1 with normal +z. Both probe points lie far outside the triangle's extent in x
// and y, so the result depends on the plane alone. A point in the plane counts as not in front.
TEST(Triangle, InFrontIsStrict) {
    const CGeoTri t = MakeTri(CVector4(0, 0, 1), CVector4(2, 0, 1), CVector4(0, 2, 1));
    EXPECT_TRUE(t.IsInFront(CVector4(5, 5, 1.5f)));
    EXPECT_FALSE(t.IsInFront(CVector4(5, -3, 1))); // in the plane
    EXPECT_FALSE(t.IsInFront(CVector4(0, 0, 0.5f)));
}

// Each case repeats one corner, so the edge cross product is zero. BuildFaces still creates a
// face, but with zero area and the zero normal. Contains then rejects every point, even the
// corners and the centre that an inclusive test would accept for a real triangle.
TEST(Triangle, DegenerateHasNoAreaNormalOrInside) {
    const CVector4 a(1, 2, 3), b(4, 0, 3), c(2, 5, 3);
    const CVector4 corners[][3] = {{a, a, c}, {a, b, b}, {a, b, a}};
    for (const auto& k : corners) {
        const CVector4 positions[3] = {k[0], k[1], k[2]};
        const uint32_t indices[3] = {0, 1, 2};
        std::vector<std::unique_ptr<CGeo>> faces;
        // The arguments are corners per face, the index list and its count, positions, optional
        // texture coordinates, optional source indices and the vertex count; the interleaved test
        // also passes a stride.
        BuildFaces(faces, 3, indices, 3, positions, nullptr, nullptr, 3);
        ASSERT_EQ(faces.size(), 1u);
        const CGeo& f = *faces[0];
        EXPECT_EQ(f.area, 0.0f);
        EXPECT_EQ(f.normal, CVector4(0, 0, 0, 1));
        for (const CVector4& p : {k[0], k[1], k[2], f.centre, CVector4(0, 0, 0)})
            EXPECT_FALSE(f.Contains(p)) << testing::PrintToString(p);
    }
}

// For the 2 by 4 rectangle the area is 8 and the centre is the corner mean (1,2,0). Containment
// again includes corners and edges and ignores the offset from the plane, as the point at z = -4
// shows. IsInFront is strict at z = 0.
TEST(Quad, DerivedDataAndContains) {
    const CGeoQuad q = MakeQuad(CVector4(0, 0, 0), CVector4(2, 0, 0), CVector4(2, 4, 0), CVector4(0, 4, 0));
    EXPECT_EQ(q.area, 8.0f);
    EXPECT_EQ(q.normal, CVector4(0, 0, 1));
    EXPECT_EQ(q.centre, CVector4(1, 2, 0));
    Box b;
    q.GetBounds(b);
    EXPECT_EQ(b.min, CVector4(0, 0, 0));
    EXPECT_EQ(b.max, CVector4(2, 4, 0));

    struct Case {
        CVector4 p;
        bool inside;
    };
    const Case cases[] = {
        {CVector4(1, 1, 0), true},      {CVector4(2, 4, 0), true},        {CVector4(0, 4, 0), true},
        {CVector4(2, 1, 0), true},      {CVector4(1.9f, 3.9f, -4), true}, {CVector4(2.01f, 1, 0), false},
        {CVector4(1, 4.01f, 0), false}, {CVector4(-0.01f, 0, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(q.Contains(c.p), c.inside) << testing::PrintToString(c.p);
    EXPECT_FALSE(q.IsInFront(CVector4(7, 7, 0)));
    EXPECT_TRUE(q.IsInFront(CVector4(7, 7, 0.1f)));
}

TEST(Quad, AreaFromDiagonals) {
    // A non-planar, non-rectangular quad: half the length of the diagonals' cross product.
    const CGeoQuad q = MakeQuad(CVector4(0, 0, 0), CVector4(4, 0, 0), CVector4(3, 2, 1), CVector4(0, 1, 0));
    // The diagonals are c2 - c0 = (3,2,1) and c3 - c1 = (-4,1,0). Their cross product is
    // (-1,-4,11), so the area is sqrt(138)/2.
    EXPECT_FLOAT_EQ(q.area, 0.5f * Length(Cross(CVector4(3, 2, 1), CVector4(-4, 1, 0))));
}

// Each case merges one pair of neighbouring corners of the unit square, which runs
// counter-clockwise when seen from +z, and the robust normal must still be +z. The "c0 = c3" case
// puts p3 at index 0, so the coincident pair is the one that wraps around from the last corner to
// the first.
TEST(Quad, RobustNormalSkipsCoincidentCorners) {
    const CVector4 p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0);
    struct Case {
        const char* name;
        CVector4 c[4];
    };
    const Case cases[] = {
        {"c1 = c0", {p0, p0, p2, p3}}, {"c2 = c1", {p0, p1, p1, p3}},  {"c3 = c2", {p0, p1, p2, p2}},
        {"c0 = c3", {p3, p1, p2, p3}}, {"distinct", {p0, p1, p2, p3}},
    };
    for (const Case& c : cases) {
        CGeoQuad q;
        q.SetCorners(c.c[0], c.c[1], c.c[2], c.c[3]);
        q.ComputeNormalRobust();
        EXPECT_EQ(q.normal, CVector4(0, 0, 1)) << c.name;
    }
    // Corners 0 and 1 coincide: the plain normal of the first three corners has nothing to go on.
    CGeoQuad q;
    q.SetCorners(p0, p0, p2, p3);
    q.ComputeNormal();
    EXPECT_EQ(q.normal, CVector4(0, 0, 0, 1));
}

TEST(Quad, BoundsOfAnyNonPointQuadAreDistinct) {
    // Three corners coincide and the fourth differs only in z. The bounds take the per-axis
    // minimum and maximum over all four corners, which gives a box that is flat in x and y.
    const CGeoQuad q = MakeQuad(CVector4(1, 1, 1), CVector4(1, 1, 1), CVector4(1, 1, 1), CVector4(1, 1, 2));
    Box b;
    q.GetBounds(b);
    EXPECT_EQ(b.min, CVector4(1, 1, 1));
    EXPECT_EQ(b.max, CVector4(1, 1, 2));
    EXPECT_EQ(b.Size(), CVector4(0, 0, 1));
}

TEST(BuildFacesTest, TrianglesFromIndexList) {
    const CVector4 pos[4] = {CVector4(0, 0, 0), CVector4(1, 0, 0), CVector4(0, 1, 0), CVector4(1, 1, 0)};
    const CVector4 tex[4] = {CVector4(0, 0, 0), CVector4(1, 0, 0), CVector4(0, 1, 0), CVector4(1, 1, 0)};
    const uint32_t src[4] = {10, 11, 12, 13};
    // Second face has an index past the vertex array and is skipped; the trailing 2 indices fill no face.
    const uint32_t idx[] = {0, 1, 2, 1, 4, 2, 1, 3, 2, 0, 1};
    std::vector<std::unique_ptr<CGeo>> faces;
    faces.push_back(std::make_unique<CGeoTri>()); // previous faces are replaced
    BuildFaces(faces, 3, idx, std::size(idx), pos, tex, src, 4);
    ASSERT_EQ(faces.size(), 2u);
    const auto* t0 = dynamic_cast<const CGeoTri*>(faces[0].get());
    const auto* t1 = dynamic_cast<const CGeoTri*>(faces[1].get());
    ASSERT_TRUE(t0 && t1);
    EXPECT_EQ(t1->corner[0], pos[1]);
    EXPECT_EQ(t1->corner[1], pos[3]);
    EXPECT_EQ(t1->corner[2], pos[2]);
    EXPECT_EQ(t1->texCoord[1], tex[3]);
    // Source indices are looked up through the vertex index, so corners 1 and 3 map to src[1] = 11
    // and src[3] = 13.
    EXPECT_EQ(t1->sourceIndex[0], 11u);
    EXPECT_EQ(t1->sourceIndex[1], 13u);
    // Face 0 is the unit right triangle: area 1/2, normal +z, and centre at a third of the
    // coordinate sums (1,1,0).
    EXPECT_EQ(t0->area, 0.5f);
    EXPECT_EQ(t0->normal, CVector4(0, 0, 1));
    EXPECT_EQ(t0->centre, CVector4(0.33333334f, 0.33333334f, 0));
    EXPECT_EQ(t1->normal, CVector4(0, 0, 1));

    // Without texture coordinates and source indices: (0, 0, 0, 1) and the vertex index.
    BuildFaces(faces, 3, idx, 3, pos, nullptr, nullptr, 4);
    ASSERT_EQ(faces.size(), 1u);
    const auto* bare = dynamic_cast<const CGeoTri*>(faces[0].get());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->texCoord[1], CVector4());
    EXPECT_EQ(bare->sourceIndex[2], 2u);

    // Other primitives build nothing.
    BuildFaces(faces, 2, idx, std::size(idx), pos, tex, src, 4);
    // An unsupported corner count still clears the vector, so the earlier faces do not survive.
    EXPECT_TRUE(faces.empty());
    // Only triangles and quads map to a corner count; any other primitive maps to 0.
    EXPECT_EQ(CornersPerFace(GL_TRIANGLES), 3);
    EXPECT_EQ(CornersPerFace(GL_QUADS), 4);
    EXPECT_EQ(CornersPerFace(GL_LINES), 0);
}

TEST(BuildFacesTest, QuadsFromInterleavedRecords) {
    struct Vertex {
        CVector4 position, texCoord, normal;
        uint32_t sourceIndex;
    };
    // Corners 0 and 1 coincide: the face still gets the normal of the other three (facing -z here).
    const Vertex v[6] = {
        {CVector4(0, 0, 0), CVector4(0, 0, 0), CVector4(), 7},
        {CVector4(0, 0, 0), CVector4(1, 0, 0), CVector4(), 8},
        {CVector4(0, 2, 0), CVector4(1, 1, 0), CVector4(), 9},
        {CVector4(2, 2, 0), CVector4(0, 1, 0), CVector4(), 5},
        {CVector4(2, 0, 0), CVector4(0, 1, 0), CVector4(), 6},
        {CVector4(4, 2, 0), CVector4(0, 1, 0), CVector4(), 4},
    };
    // The third quad has parallel diagonals: zero area, so no normal although its corners span a plane.
    const uint32_t idx[] = {1, 0, 2, 3, 0, 2, 3, 4, 0, 4, 3, 5};
    std::vector<std::unique_ptr<CGeo>> faces;
    // Each pointer addresses a field inside the first record, and a stride of sizeof(Vertex) steps
    // from record to record. Positions, texture coordinates and source indices are therefore all
    // read from the same array, and the normal field is skipped.
    BuildFaces(faces, 4, idx, std::size(idx), &v[0].position, &v[0].texCoord, &v[0].sourceIndex, 6,
               sizeof(Vertex));
    // The quads are {1,0,2,3}, {0,2,3,4} and {0,4,3,5}. The third has both diagonals equal to
    // (2,2,0).
    ASSERT_EQ(faces.size(), 3u);
    const auto* q0 = dynamic_cast<const CGeoQuad*>(faces[0].get());
    const auto* q1 = dynamic_cast<const CGeoQuad*>(faces[1].get());
    ASSERT_TRUE(q0 && q1);
    // With corners 0 and 1 merged, the remaining (0,0,0), (0,2,0), (2,2,0) give (0,2,0) × (2,2,0)
    // = (0,0,-4), hence -z.
    EXPECT_EQ(q0->normal, CVector4(0, 0, -1));
    EXPECT_EQ(q0->texCoord[2], CVector4(1, 1, 0));
    EXPECT_EQ(q0->sourceIndex[0], 8u);
    EXPECT_EQ(q0->sourceIndex[3], 5u);
    EXPECT_EQ(q1->corner[3], CVector4(2, 0, 0));
    // Diagonals (2,2,0) and (2,-2,0) have the cross product (0,0,-8), so the area is half of 8.
    // The corners run clockwise seen from +z, hence the -z normal.
    EXPECT_EQ(q1->area, 4.0f);
    EXPECT_EQ(q1->normal, CVector4(0, 0, -1));
    EXPECT_EQ(faces[2]->area, 0.0f);
    EXPECT_EQ(faces[2]->normal, CVector4(0, 0, 0, 1));
}

TEST(BoxTest, DefaultsAndSize) {
    Box b;
    EXPECT_EQ(b.min, CVector4(0, 0, 0, 1));
    EXPECT_EQ(b.max, CVector4(0, 0, 0, 1));
    b.min = CVector4(-1, 2, 3, 5);
    b.max = CVector4(4, 2, 7, 9);
    // Size subtracts per axis, (4-(-1), 2-2, 7-3) = (5,0,4), and the result's w is 1, not 9 - 5.
    EXPECT_EQ(b.Size(), CVector4(5, 0, 4, 1));
}

// The plane passes through q with the unnormalised normal (0,0,-2). A hit writes the intersection
// point into r.hit. A miss leaves it untouched, which is why every ray starts with the marker.
TEST(RayTest, IntersectPlane) {
    const CVector4 q(0, 0, 5), n(0, 0, -2);
    const CVector4 marker(9, 9, 9, 9);
    struct Case {
        const char* name;
        CVector4 origin, direction;
        bool hits;
        CVector4 hit;
    };
    const Case cases[] = {
        {"towards", CVector4(1, 2, 0), CVector4(0, 1, 2), true, CVector4(1, 4.5f, 5)},
        {"on the plane", CVector4(1, 2, 5), CVector4(0, 1, 2), true, CVector4(1, 2, 5)},
        {"parallel", CVector4(1, 2, 0), CVector4(1, 1, 0), false, marker},
        {"away", CVector4(1, 2, 0), CVector4(0, 0, -1), false, marker},
        {"beyond, away", CVector4(1, 2, 6), CVector4(0, 0, 1), false, marker},
    };
    for (const Case& c : cases) {
        Ray r;
        r.origin = c.origin;
        r.direction = c.direction;
        r.hit = marker;
        // For "towards", the ray climbs 2 in z per unit of parameter and needs 5, so t = 2.5 and
        // the hit is (1, 2 + 2.5, 5). A ray starting on the plane hits at t = 0. A parallel ray
        // misses, and so does any ray whose intersection would lie behind its origin.
        EXPECT_EQ(r.IntersectPlane(q, n), c.hits) << c.name;
        EXPECT_TRUE(Near(r.hit, c.hit)) << c.name;
    }
}

} // namespace

TEST(OutsideViewTest, BoxesAgainstAPerspectiveView) {
    // The projection gluPerspective(60, 2, 0.5, 1000) makes, the eye at the origin looking along -z.
    const float f = 1 / std::tan(30 * 3.14159265f / 180), n = 0.5f, fa = 1000;
    // Matrix4 is column-major. Index 0 holds f divided by the aspect of 2, index 11 (row 3, column
    // 2) copies -z into w, and indices 10 and 14 map depth between the near and far planes.
    Matrix4 projection;
    projection[0] = f / 2;
    projection[5] = f;
    projection[10] = (fa + n) / (n - fa);
    projection[11] = -1;
    projection[14] = 2 * fa * n / (n - fa);
    // Translating by +30 along z moves the "ahead" box from z -11..-9 to 19..21, which lies behind
    // the eye because the view looks along -z.
    Matrix4 moved = Matrix4::Identity(); // the object 30 units behind the eye
    moved[14] = 30;

    struct Case {
        const char* name;
        Matrix4 object;
        CVector4 min, max;
        bool outside;
    };
    // A box is rejected only when all its corners lie beyond one and the same plane. The cases
    // "across the left edge", "around the eye" and the bar keep their boxes because their corners
    // are partly inside or split between planes.
    const Case cases[] = {
        {"ahead", Matrix4::Identity(), CVector4(-1, -1, -11), CVector4(1, 1, -9), false},
        {"behind the eye", Matrix4::Identity(), CVector4(-1, -1, 5), CVector4(1, 1, 6), true},
        {"far to the left", Matrix4::Identity(), CVector4(-100, -1, -11), CVector4(-90, 1, -9), true},
        {"above", Matrix4::Identity(), CVector4(-1, 20, -11), CVector4(1, 30, -9), true},
        {"across the left edge", Matrix4::Identity(), CVector4(-40, -1, -11), CVector4(-5, 1, -9), false},
        {"beyond the far plane", Matrix4::Identity(), CVector4(-1, -1, -1200), CVector4(1, 1, -1100), true},
        {"around the eye", Matrix4::Identity(), CVector4(-5, -5, -5), CVector4(5, 5, 5), false},
        // Its corners lie beyond the left and the right plane, none beyond both: it crosses the view.
        {"a bar from left to right", Matrix4::Identity(), CVector4(-100, -0.1f, -10.1f), CVector4(100, 0.1f, -9.9f),
         false},
        {"ahead but moved behind", moved, CVector4(-1, -1, -11), CVector4(1, 1, -9), true},
    };
    for (const Case& c : cases) {
        Box box;
        box.min = c.min;
        box.max = c.max;
        // The product applies the object matrix first and the projection second.
        EXPECT_EQ(OutsideView(projection * c.object, box), c.outside) << c.name;
    }
}
