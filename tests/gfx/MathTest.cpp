/*
 * Checks the vector, matrix, quaternion, sine-table and random-number helpers against hand-worked
 * values, closed-form references and, for the generator, a 64-bit reimplementation. Matrix4 is
 * column-major: translation sits in m[12..14], and FromRows transposes a row-major literal so
 * matrices can be written as printed. Several tests pin down conventions: arithmetic results get w
 * = 1 while in-place operations keep w, division by exact zero returns the input, and a failed
 * inversion leaves the matrix untouched. The random tests reset or seed the generator state first,
 * since each draw depends on every earlier one.
 */
#include "gfx/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <ostream>

inline void PrintTo(const CVector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
// Quaternions print in x, y, z, w order, the same order as the brace initialisers in the tests.
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

testing::AssertionResult Near(const CVector4& a, const CVector4& b, float eps = 1e-6f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(a) << " != " << testing::PrintToString(b);
}

// Compares the components directly, so q and -q count as different even though they are the same
// rotation.
testing::AssertionResult Near(const Quaternion& a, const Quaternion& b, float eps = 1e-6f) {
    return Near(CVector4(a.x, a.y, a.z, a.w), CVector4(b.x, b.y, b.z, b.w), eps);
}

// The negated form also fails on a NaN element. An eps of 0 demands exact equality, and the
// failure message names the first mismatching index.
testing::AssertionResult Near(const Matrix4& a, const Matrix4& b, float eps = 1e-6f) {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= eps))
            return testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " != " << b.m[i];
    return testing::AssertionSuccess();
}

// Value i of the list is row i / 4, column i % 4, and it is stored at column * 4 + row. For
// example, the second value of {1, 2, ...} lands in m[4], which is row 0, column 1.
Matrix4 FromRows(std::initializer_list<float> rowMajor) {
    Matrix4 m;
    int i = 0;
    for (float v : rowMajor) {
        m.m[(i % 4) * 4 + i / 4] = v;
        ++i;
    }
    return m;
}

// ---------------------------------------------------------------------------------------------------
// Vector

TEST(Vector, ConstructionAndLayout) {
    EXPECT_EQ(CVector4(), CVector4(0, 0, 0, 1));
    EXPECT_EQ(CVector4(1, 2, 3).w, 1.0f);
    EXPECT_EQ(CVector4(1, 2, 3, 4).w, 4.0f);
    const CVector4 v(1, 2, 3, 4);
    // The components are laid out contiguously as x, y, z, w, so &v.x can be indexed like a
    // float[4].
    const float* p = &v.x;
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(p[3], 4.0f);
    const CVector4 copy = v;
    EXPECT_EQ(copy.w, 4.0f);
}

TEST(Vector, ArithmeticResultsHaveUnitW) {
    const CVector4 a(1, 2, 3, 5), b(4, -6, 8, 7);
    struct Case {
        const char* name;
        CVector4 result;
        CVector4 expected;
    };
    // Both operands carry a non-unit w (5 and 7), yet every result has w = 1. For example,
    // AddScaled(a, b, 0.5) = a + 0.5·b = (1+2, 2-3, 3+4). Zero-angle rotations return the input's
    // x, y, z with w reset to 1.
    const Case cases[] = {
        {"a+b", a + b, CVector4(5, -4, 11)},
        {"a-b", a - b, CVector4(-3, 8, -5)},
        {"a*s", a * 2.0f, CVector4(2, 4, 6)},
        {"s*a", 2.0f * a, CVector4(2, 4, 6)},
        {"-a", -a, CVector4(-1, -2, -3)},
        {"a/s", b / 2.0f, CVector4(2, -3, 4)},
        {"cross", Cross(a, b), CVector4(2 * 8 - 3 * -6, 3 * 4 - 1 * 8, 1 * -6 - 2 * 4)},
        {"addScaled", AddScaled(a, b, 0.5f), CVector4(3, -1, 7)},
        {"rotX", RotateX(a, 0.0f), CVector4(1, 2, 3)},
        {"rotY", RotateY(a, 0.0f), CVector4(1, 2, 3)},
        {"rotZ", RotateZ(a, 0.0f), CVector4(1, 2, 3)},
        {"rotAxis", RotateAxis(a, b, 0.0f), CVector4(1, 2, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;

    CVector4 acc(1, 1, 1, 9);
    acc += a;
    // Compound addition also resets w: 9 becomes 1.
    EXPECT_EQ(acc, CVector4(2, 3, 4));
}

TEST(Vector, DivisionByExactZeroCopies) {
    const CVector4 a(1, -2, 3, 7);
    // Division by exact zero, with either sign, returns the vector unchanged, w of 7 included. A
    // non-zero divisor divides x, y, z and sets w to 1.
    EXPECT_EQ(a / 0.0f, a);
    EXPECT_EQ(a / -0.0f, a);
    EXPECT_EQ(a / 4.0f, CVector4(0.25f, -0.5f, 0.75f, 1.0f));
}

TEST(Vector, DotLengthIgnoreW) {
    // The w values of 100 are ignored: 4 + 10 + 18 = 32 and sqrt(9 + 16 + 144) = 13.
    EXPECT_EQ(Dot(CVector4(1, 2, 3, 100), CVector4(4, 5, 6, 100)), 32.0f);
    EXPECT_EQ(Length(CVector4(3, 4, 12, 100)), 13.0f);
    EXPECT_EQ(Cross(CVector4(1, 0, 0), CVector4(0, 1, 0)), CVector4(0, 0, 1)); // right-handed
}

TEST(Vector, Normalize) {
    CVector4 zero(0, 0, 0, 5);
    // A zero vector cannot be normalised. The call reports false and leaves the vector, including
    // its w, as it was.
    EXPECT_FALSE(Normalize(zero));
    EXPECT_EQ(zero, CVector4(0, 0, 0, 5));
    EXPECT_EQ(Normalized(zero), zero);

    CVector4 v(0, 3, 4, 7);
    EXPECT_TRUE(v.Normalize());
    // Length 5 scales (0,3,4) to (0,0.6,0.8). Unlike arithmetic, Normalize and Normalized preserve
    // w.
    EXPECT_EQ(v, CVector4(0, 0.6f, 0.8f, 7)); // w kept
    EXPECT_EQ(Normalized(CVector4(0, 0, -2, 3)), CVector4(0, 0, -1, 3));
}

TEST(Vector, EqualityComparesAllFourExactly) {
    EXPECT_TRUE(CVector4(1, 2, 3, 4) == CVector4(1, 2, 3, 4));
    EXPECT_FALSE(CVector4(1, 2, 3, 4) == CVector4(1, 2, 3, 1));
    // One ulp of difference in z is enough to make the vectors unequal, because equality uses no
    // tolerance.
    EXPECT_FALSE(CVector4(1, 2, 3) == CVector4(1, 2, std::nextafter(3.0f, 4.0f)));
}

TEST(Vector, AxisRotationsQuarterTurn) {
    // A quarter turn about each axis maps the next axis onto the one after it (right-handed).
    struct Case {
        const char* name;
        // The free functions are templates and are taken as their float instantiations, alongside
        // pointers to the in-place member rotations.
        CVector4 (*copy)(const CVector4&, float);
        void (CVector4::*inPlace)(float);
        CVector4 from, to;
    };
    const Case cases[] = {
        {"X", &RotateX<float>, &CVector4::RotateX, CVector4(0, 1, 0), CVector4(0, 0, 1)},
        {"Y", &RotateY<float>, &CVector4::RotateY, CVector4(0, 0, 1), CVector4(1, 0, 0)},
        {"Z", &RotateZ<float>, &CVector4::RotateZ, CVector4(1, 0, 0), CVector4(0, 1, 0)},
        {"X keeps x", &RotateX<float>, &CVector4::RotateX, CVector4(2, 0, 0), CVector4(2, 0, 0)},
    };
    for (const Case& c : cases) {
        CVector4 from = c.from;
        from.w = 3.0f;
        EXPECT_TRUE(Near(c.copy(from, kHalfPi), c.to)) << c.name; // copy: w = 1
        CVector4 v = from;
        (v.*c.inPlace)(kHalfPi);
        CVector4 expected = c.to;
        expected.w = 3.0f; // in place: w kept
        EXPECT_TRUE(Near(v, expected)) << c.name;
    }
}

TEST(Vector, RotateAxis) {
    const CVector4 v(1, 2, 3, 9);
    // An unnormalised axis behaves like the coordinate-axis rotation.
    EXPECT_TRUE(Near(RotateAxis(v, CVector4(0, 0, 5), 0.7f), RotateZ(v, 0.7f)));
    // Rotating about -x by 0.7 equals rotating about +x by -0.7, and the axis length of 3 or 5
    // makes no difference.
    EXPECT_TRUE(Near(RotateAxis(v, CVector4(-3, 0, 0), 0.7f), RotateX(v, -0.7f)));
    // A vector along the axis stays put.
    EXPECT_TRUE(Near(RotateAxis(CVector4(1, 1, 1), CVector4(2, 2, 2), 1.3f), CVector4(1, 1, 1), 1e-6f));
    // A zero axis leaves only the cosine terms.
    const float c = std::cos(0.5f);
    // With c = cos 0.5, (1,2,3) becomes (c, 2c, 3c), and w drops from 9 to 1.
    EXPECT_EQ(RotateAxis(v, CVector4(0, 0, 0), 0.5f), CVector4(v.x * c, v.y * c, v.z * c));
}

// ---------------------------------------------------------------------------------------------------
// Matrix

TEST(Matrix, SetAndIdentity) {
    float src[16];
    for (int i = 0; i < 16; ++i) src[i] = float(i + 1);
    Matrix4 m;
    // Set copies the 16 floats in storage order. A null source zeroes every element instead.
    Set(m, src);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], src[i]);
    Set(m, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], 0.0f);
    EXPECT_TRUE(IsIdentity(Matrix4::Identity()));
}

TEST(Matrix, MultiplyOrderAndAliasing) {
    // T · S applies the scaling first: a point is scaled, then translated.
    Matrix4 m = Matrix4::Identity();
    m.m[12] = 10;
    m.m[13] = 20;
    m.m[14] = 30;
    Scale(m, 2, 3, 4);
    // m is T·S, so (1,1,1) is first scaled to (2,3,4) and then moved by (10,20,30).
    EXPECT_EQ(Transform(m, CVector4(1, 1, 1)), CVector4(12, 23, 34, 1));

    const Matrix4 a = FromRows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4 sq = a;
    // Squaring the shear must read both operands before writing. The correct entry is 1·2 + 2·1 =
    // 4.
    Multiply(sq, sq); // n aliases m
    EXPECT_TRUE(Near(sq, FromRows({1, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0.0f));
    const Matrix4 b = FromRows({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Row 0 of a, (1,2,0,0), dotted with column 0 of b, (1,3,0,0), gives 1 + 6 = 7.
    EXPECT_TRUE(Near(a * b, FromRows({7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 0.0f));
}

TEST(Matrix, InvertPivotsExactly) {
    // A quarter turn about Y with exact entries: zero on the diagonal, so only pivoting finds the
    // inverse, which is the exact transpose.
    const Matrix4 rot = FromRows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    Matrix4 inv = rot;
    // Invert works in place and reports success.
    EXPECT_TRUE(Invert(inv));
    EXPECT_TRUE(Near(inv, FromRows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 0.0f));

    const Matrix4 general = FromRows({2, 1, 0, 5, 1, 3, 1, -2, 0, 1, 4, 3, 0, 0, 0, 1});
    inv = general;
    EXPECT_TRUE(Invert(inv));
    // An affine matrix with non-trivial entries, checked through its product with the inverse
    // rather than through exact entries.
    EXPECT_TRUE(Near(general * inv, Matrix4::Identity(), 1e-5f));
}

TEST(Matrix, InvertLeavesSingularUnchanged) {
    const Matrix4 cases[] = {
        Matrix4{},                                                  // all zero
        FromRows({1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), // dependent rows
        FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}), // zero last column
    };
    for (const Matrix4& c : cases) {
        Matrix4 m = c;
        // Each singular case reports failure and leaves the matrix bit-identical (eps 0).
        EXPECT_FALSE(Invert(m));
        EXPECT_TRUE(Near(m, c, 0.0f));
    }
}

TEST(Matrix, DiagonalAndIdentityTests) {
    struct Case {
        const char* name;
        Matrix4 m;
        bool diagonal, identity;
    };
    Matrix4 translated = Matrix4::Identity();
    translated.m[12] = 1.0f;
    Matrix4 corner = Matrix4::Identity();
    corner.m[15] = 2.0f;
    Matrix4 twoI = Scaling(2, 2, 2);
    twoI.m[15] = 2.0f;
    // IsDiagonal asks only that every off-diagonal element be zero, so the all-zero matrix counts
    // as diagonal. IsIdentity also needs every diagonal element to be 1, which rules out 2I and an
    // m[15] of 2.
    const Case cases[] = {
        {"I", Matrix4::Identity(), true, true},   {"2I", twoI, true, false},
        {"translated", translated, false, false}, {"corner 2", corner, true, false},
        {"zero", Matrix4{}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDiagonal(c.m), c.diagonal) << c.name;
        EXPECT_EQ(IsIdentity(c.m), c.identity) << c.name;
    }
}

TEST(Matrix, SwapRows) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = float(i);
    const Matrix4 original = m;
    // A row is the second index in column-major storage, so the swap exchanges m[c*4+0] and
    // m[c*4+2] in each of the four columns.
    SwapRows(m, 0, 2);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(m.m[c * 4 + 0], original.m[c * 4 + 2]);
        EXPECT_EQ(m.m[c * 4 + 2], original.m[c * 4 + 0]);
        EXPECT_EQ(m.m[c * 4 + 1], original.m[c * 4 + 1]);
    }
    Matrix4 n = original;
    // Swapping a row with itself, or with index 4 in either position, leaves the matrix unchanged.
    SwapRows(n, 1, 1);
    SwapRows(n, 4, 0);
    SwapRows(n, 0, 4);
    EXPECT_TRUE(Near(n, original, 0.0f));
}

TEST(Matrix, RotationsMatchVectorRotations) {
    const CVector4 v(1, 2, 3);
    const float angle = 0.8f;
    const Matrix4 y = RotationY(angle), z = RotationZ(angle);
    // The sine sits in column 2, row 0 for Y and in column 0, row 1 for Z, matching the sign
    // conventions of the vector rotations.
    EXPECT_EQ(y.m[8], std::sin(angle));
    EXPECT_EQ(z.m[1], std::sin(angle));
    EXPECT_TRUE(Near(Transform(y, v), RotateY(v, angle)));
    EXPECT_TRUE(Near(Transform(z, v), RotateZ(v, angle)));
}

TEST(Matrix, BasisFromDirection) {
    // Vertical directions use the auxiliary x axis; both give side (0, 0, -1).
    for (float dy : {1.0f, -1.0f}) {
        const Matrix4 m = BasisFromDirection(CVector4(0, dy, 0));
        EXPECT_EQ(CVector4(m.m[0], m.m[1], m.m[2]), CVector4(0, 0, -1)) << dy;
        EXPECT_EQ(CVector4(m.m[8], m.m[9], m.m[10]), CVector4(0, dy, 0)) << dy;
    }
    // A general, unnormalised direction: columns 0 and 1 are unit and orthogonal to each other and d.
    const CVector4 d(1, 2, -2);
    const Matrix4 m = BasisFromDirection(d);
    const CVector4 side(m.m[0], m.m[1], m.m[2]), up(m.m[4], m.m[5], m.m[6]);
    // The direction goes into column 2 unnormalised, while the side and up columns are unit
    // length.
    EXPECT_EQ(CVector4(m.m[8], m.m[9], m.m[10]), d);
    EXPECT_NEAR(Length(side), 1.0f, 1e-6f);
    EXPECT_NEAR(Length(up), 1.0f, 1e-6f);
    EXPECT_NEAR(Dot(side, up), 0.0f, 1e-6f);
    EXPECT_NEAR(Dot(side, d), 0.0f, 1e-6f);
    EXPECT_NEAR(Dot(up, d), 0.0f, 1e-6f);
    EXPECT_GT(up.y, 0.0f); // up leans towards +y
    // The fourth-row entries and the translation must sum to zero, and m[15] is 1.
    EXPECT_EQ(m.m[3] + m.m[7] + m.m[11] + m.m[12] + m.m[13] + m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Matrix, TranslationScaleOfTransform) {
    Matrix4 m = Scaling(2, 3, 4);
    m.m[12] = 5;
    m.m[13] = 6;
    m.m[14] = 7;
    m.m[15] = 9;
    // Translation reads m[12..14] and returns w = 1, ignoring the m[15] of 9.
    EXPECT_EQ(Translation(m), CVector4(5, 6, 7, 1));
    // The expected values equal the row lengths of the upper 3×3 block. For S·R each row is a
    // scale times a unit rotation row, giving (2,3,4). For R·S only the z row, which a z rotation
    // leaves alone, stays exactly 4.
    EXPECT_EQ(ScaleOf(RotationZ(0.3f) * Scaling(2, 3, 4)).z, 4.0f);
    EXPECT_TRUE(Near(ScaleOf(Scaling(2, 3, 4) * RotationZ(0.3f)), CVector4(2, 3, 4), 1e-6f));
    // The fourth row is computed, not forced to 1.
    EXPECT_EQ(Transform(m, CVector4(1, 1, 1, 2)), CVector4(12, 15, 18, 18));
    Matrix4 projective = Matrix4::Identity();
    projective.m[11] = -1;
    projective.m[15] = 0;
    // w = m[11]·z + m[15]·w = -1·3 + 0 = -3.
    EXPECT_EQ(Transform(projective, CVector4(1, 2, 3)).w, -3.0f);
}

// ---------------------------------------------------------------------------------------------------
// Quaternion

TEST(QuaternionTest, ComputeW) {
    struct Case {
        float x, y, z, w;
    };
    const Case cases[] = {
        {0, 0, 0, -1},           // the negative root
        {0.6f, 0, 0, -0.8f},     //
        {0.6f, 0.8f, 0.001f, 0}, // squares slightly above 1: 0, not NaN
        {1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // The starting w of 123 shows that ComputeW overwrites w rather than reading it. For
        // (0.6,0,0), 1 - 0.36 = 0.64 gives w = -0.8.
        Quaternion q{c.x, c.y, c.z, 123.0f};
        ComputeW(q);
        EXPECT_NEAR(q.w, c.w, 1e-6f) << c.x << " " << c.y << " " << c.z;
        EXPECT_LE(q.w, 0.0f);
    }
}

TEST(QuaternionTest, Normalize) {
    Quaternion q{0, 3, 0, 4};
    // All four components are divided by the length, and (0,3,0,4) has length 5. A zero quaternion
    // is left as it was.
    Normalize(q);
    EXPECT_TRUE(Near(q, Quaternion{0, 0.6f, 0, 0.8f}));
    Quaternion zero{0, 0, 0, 0};
    Normalize(zero);
    EXPECT_EQ(zero, (Quaternion{0, 0, 0, 0}));
}

TEST(QuaternionTest, HamiltonProduct) {
    const Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0}, one{0, 0, 0, 1};
    // The convention is w-last with i·j = k, j·i = -k and k·k = -1, and (0,0,0,1) is the identity
    // from either side.
    EXPECT_EQ(Multiply(i, j), k);
    EXPECT_EQ(Multiply(j, i), (Quaternion{0, 0, -1, 0}));
    EXPECT_EQ(Multiply(k, k), (Quaternion{0, 0, 0, -1}));
    const Quaternion a{1, 2, 3, 4};
    EXPECT_EQ(Multiply(a, one), a);
    EXPECT_EQ(Multiply(one, a), a);
    // q · (v, 0) equals the full product with a pure quaternion.
    const Quaternion b{0.5f, -1, 2, 3};
    // The vector's w of 5 is ignored: the vector is treated as a pure quaternion with zero real
    // part.
    EXPECT_EQ(MultiplyVector(b, CVector4(7, -8, 9, 5)), Multiply(b, Quaternion{7, -8, 9, 0}));
}

TEST(QuaternionTest, RotatePoint) {
    // A quaternion holds the half-angle, so h = π/4 encodes a quarter turn. The rotated point gets
    // w = 1 even when the input's w is 5.
    const float h = kHalfPi / 2.0f;
    const Quaternion aboutZ{0, 0, std::sin(h), std::cos(h)};
    EXPECT_TRUE(Near(RotatePoint(aboutZ, CVector4(1, 0, 0, 5)), CVector4(0, 1, 0, 1)));
    const Quaternion aboutX{std::sin(h), 0, 0, std::cos(h)};
    EXPECT_TRUE(Near(RotatePoint(aboutX, CVector4(0, 1, 0)), CVector4(0, 0, 1)));
    // Agrees with the vector rotation for an arbitrary axis.
    const CVector4 axis = Normalized(CVector4(1, -2, 2));
    const float angle = 1.1f, s = std::sin(angle / 2);
    const Quaternion q{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    const CVector4 p(0.3f, 4, -1);
    EXPECT_TRUE(Near(RotatePoint(q, p), RotateAxis(p, axis, angle), 1e-5f));
}

TEST(QuaternionTest, Slerp) {
    const float h = kHalfPi / 2.0f;
    const Quaternion a{0, 0, 0, 1}, b{0, 0, std::sin(h), std::cos(h)};
    // t is clamped to [0, 1], and the ends return the endpoints exactly.
    EXPECT_EQ(Slerp(a, b, 0.0f), a);
    EXPECT_EQ(Slerp(a, b, -1.0f), a);
    EXPECT_EQ(Slerp(a, b, 1.0f), b);
    EXPECT_EQ(Slerp(a, b, 2.0f), b);
    // A quarter of the way along a quarter turn about z is a sixteenth turn, on the arc.
    const Quaternion quarter = Slerp(a, b, 0.25f);
    EXPECT_TRUE(Near(quarter, Quaternion{0, 0, std::sin(h / 4), std::cos(h / 4)}));
    // q and -q are the same rotation: b is negated first.
    const Quaternion q{0.5f, 0.5f, 0.5f, 0.5f}, minusQ{-0.5f, -0.5f, -0.5f, -0.5f};
    // When the dot product is negative b is negated first, so halfway from q to -q is q itself.
    EXPECT_EQ(Slerp(q, minusQ, 0.5f), q);
    EXPECT_TRUE(Near(Slerp(a, Quaternion{0, 0, -std::sin(h), -std::cos(h)}, 0.5f),
                     Quaternion{0, 0, std::sin(h / 2), std::cos(h / 2)}));
    // Nearly equal quaternions interpolate linearly.
    const Quaternion c{0, 0, 0.001f, 1}, d{0, 0, 0.003f, 1};
    // The expected midpoint is the plain componentwise average, with w left at 1 and no rescaling
    // to unit length.
    EXPECT_TRUE(Near(Slerp(c, d, 0.5f), Quaternion{0, 0, 0.002f, 1}, 1e-7f));
}

// ---------------------------------------------------------------------------------------------------
// Sine tables

TEST(SineTables, AccumulatedSinglePrecisionAngles) {
    // The expected angles are built by adding the step to a float accumulator one entry at a time,
    // not as k·step, and ASSERT_EQ then demands exactly the same rounding. Calling InitSineTables
    // again must leave the entries unchanged.
    InitSineTables();
    const float* sine = SineTable();
    const float* cosine = CosineTable();
    float angle = 0.0f;
    for (int k = 0; k < kSineTableSize; ++k) {
        ASSERT_EQ(sine[k], std::sin(angle)) << k;
        ASSERT_EQ(cosine[k], std::cos(angle)) << k;
        angle += 0.0030679617f;
    }
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(cosine[0], 1.0f);
    EXPECT_NEAR(sine[512], 1.0f, 1e-6f);
    EXPECT_NEAR(cosine[1024], -1.0f, 1e-6f);
    EXPECT_NEAR(sine[1536], -1.0f, 1e-5f);
    const float before = sine[700];
    InitSineTables();
    EXPECT_EQ(SineTable()[700], before);
}

// ---------------------------------------------------------------------------------------------------
// Random numbers

// The combined generator computed directly with 64-bit products.
struct ReferenceGenerator {
    // These starting states must match RandReset, since the first test compares 1000 draws right
    // after a reset. Each state is below 2^31 and each multiplier below 2^16, so the 64-bit
    // products cannot overflow.
    int64_t s1 = 40692, s2 = 2147483399;
    int64_t Next() {
        s1 = 40014 * s1 % 2147483563;
        s2 = 40692 * s2 % 2147483399;
        int64_t z = s1 - s2;
        // Adding one less than the first modulus keeps every output within 1..2147483562, the
        // range that NextStaysInRange checks.
        if (z < 1) z += 2147483562;
        return z;
    }
};

TEST(Random, MatchesModularArithmetic) {
    RandReset();
    ReferenceGenerator ref;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(RandNext(), ref.Next()) << i;

    const uint32_t seeds[] = {1u, 1700000000u, 2147483562u, 4000000000u};
    for (uint32_t seed : seeds) {
        RandReset();
        RandSeed(seed);
        ReferenceGenerator seeded;
        // The reference works on the non-negative residue of the signed state.
        seeded.s1 = ((int64_t(int32_t(seed)) % 2147483563) + 2147483563) % 2147483563;
        for (int i = 0; i < 100; ++i) ASSERT_EQ(RandNext(), seeded.Next()) << seed << " " << i;
    }
}

TEST(Random, NextStaysInRange) {
    // The seeds include 0 and the first modulus, both of which reduce to a zero residue; draws
    // must stay in range even then.
    for (uint32_t seed : {0u, 40692u, 2147483563u}) {
        RandReset();
        RandSeed(seed);
        for (int i = 0; i < 10000; ++i) {
            const int32_t z = RandNext();
            ASSERT_GE(z, 1);
            ASSERT_LE(z, 2147483562);
        }
    }
}

TEST(Random, Range) {
    RandReset();
    // With equal bounds the span is zero, so every draw returns the bound exactly.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandRange(-3.5f, -3.5f), -3.5f);

    RandReset();
    ReferenceGenerator ref;
    for (int i = 0; i < 100; ++i) {
        // Each call consumes one draw, scales it to a fraction and maps that fraction onto lo +
        // (hi - lo) · fraction.
        const float expected = 2.0f + 3.0f * (float(ref.Next()) * 4.65661305956e-10f);
        const float r = RandRange(2.0f, 5.0f);
        ASSERT_EQ(r, expected);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 5.0f);
    }
}

TEST(Random, Signed) {
    // RandSigned is driven by std::rand, so reseeding with the same value replays the draws. The
    // expected values assume each draw is cut to its low 15 bits, matching the 32767 divisor.
    std::srand(1234);
    int draws[400];
    for (int& d : draws) d = std::rand() & 0x7fff;
    std::srand(1234);
    int negatives = 0;
    for (int i = 0; i < 200; ++i) {
        // Each call takes two draws: the low bit of the first chooses the sign, and the second
        // sets the magnitude within [2, 6].
        const float sign = (draws[2 * i] & 1) ? -1.0f : 1.0f;
        const float expected = sign * (2.0f + (float(draws[2 * i + 1]) / 32767.0f) * 4.0f);
        const float r = RandSigned(2.0f, 6.0f);
        ASSERT_EQ(r, expected) << i;
        ASSERT_GE(std::fabs(r), 2.0f);
        ASSERT_LE(std::fabs(r), 6.0f);
        negatives += r < 0.0f;
    }
    // Over 200 calls both signs must occur.
    EXPECT_GT(negatives, 0);
    EXPECT_LT(negatives, 200);
}

} // namespace
