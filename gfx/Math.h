// The numeric vocabulary of the game: the four-component vector, the column-major 4x4 matrix, the
// unit quaternion of the skeletal animation, the sine tables and the game's random sources.
//
// All arithmetic is single-precision float and angles are radians. Every vector operation that builds
// a new vector sets w to 1 whatever the operands' w; copies and the in-place operations keep w.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------------------------------
// Vector

// Four components stored contiguously as x, y, z, w with no other data, so &v.x can be handed to
// OpenGL as a 3-float (vertex, normal) or 4-float (colour, light position) array.
template <class T> class CVector4T {
  public:
    // Scalar parameters do not take part in template deduction, so `v * 2` works with an int literal.
    using Scalar = std::type_identity_t<T>;

    T x = T(0);
    T y = T(0);
    T z = T(0);
    T w = T(1);

    constexpr CVector4T() = default;
    constexpr CVector4T(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    constexpr CVector4T(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Length of (x, y, z); w is ignored.
    T Length() const { return std::sqrt(x * x + y * y + z * z); }

    // Divides x, y, z by the length and returns true; a vector of length exactly 0 is left as it was
    // and false is returned. w is kept.
    bool Normalize() {
        const T len = Length();
        if (len == T(0)) return false;
        x /= len;
        y /= len;
        z /= len;
        return true;
    }

    // In-place rotations about one coordinate axis (right-handed); w is kept.
    void RotateX(T angle) {
        const T c = std::cos(angle), s = std::sin(angle);
        const T ny = c * y - s * z, nz = c * z + s * y;
        y = ny;
        z = nz;
    }
    void RotateY(T angle) {
        const T c = std::cos(angle), s = std::sin(angle);
        const T nx = c * x + s * z, nz = c * z - s * x;
        x = nx;
        z = nz;
    }
    void RotateZ(T angle) {
        const T c = std::cos(angle), s = std::sin(angle);
        const T nx = c * x - s * y, ny = c * y + s * x;
        x = nx;
        y = ny;
    }

    // Compound forms of the operators below (the result's w is 1, as with a = a + b).
    CVector4T& operator+=(const CVector4T& b) { return *this = *this + b; }
    CVector4T& operator-=(const CVector4T& b) { return *this = *this - b; }
    CVector4T& operator*=(Scalar s) { return *this = *this * s; }

    // Exact comparison of all four components.
    friend constexpr bool operator==(const CVector4T& a, const CVector4T& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    friend constexpr CVector4T operator+(const CVector4T& a, const CVector4T& b) {
        return CVector4T(a.x + b.x, a.y + b.y, a.z + b.z);
    }
    friend constexpr CVector4T operator-(const CVector4T& a, const CVector4T& b) {
        return CVector4T(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    friend constexpr CVector4T operator-(const CVector4T& a) { return CVector4T(-a.x, -a.y, -a.z); }
    friend constexpr CVector4T operator*(const CVector4T& a, Scalar s) {
        return CVector4T(a.x * s, a.y * s, a.z * s);
    }
    friend constexpr CVector4T operator*(Scalar s, const CVector4T& a) {
        return CVector4T(a.x * s, a.y * s, a.z * s);
    }
    // Division by exactly 0 returns an unchanged copy of a (all four components).
    friend constexpr CVector4T operator/(const CVector4T& a, Scalar s) {
        if (s == T(0)) return a;
        return CVector4T(a.x / s, a.y / s, a.z / s);
    }
};

using CVector4 = CVector4T<float>;

static_assert(std::is_standard_layout_v<CVector4> && std::is_trivially_copyable_v<CVector4>);
static_assert(sizeof(CVector4) == 4 * sizeof(float) && offsetof(CVector4, w) == 3 * sizeof(float));

template <class T> constexpr T Dot(const CVector4T<T>& a, const CVector4T<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

template <class T> constexpr CVector4T<T> Cross(const CVector4T<T>& a, const CVector4T<T>& b) {
    return CVector4T<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <class T> T Length(const CVector4T<T>& a) {
    return a.Length();
}

// In-place normalisation (see CVector4T::Normalize).
template <class T> bool Normalize(CVector4T<T>& a) {
    return a.Normalize();
}

// A copy of a (all four components) normalised in place.
template <class T> CVector4T<T> Normalized(const CVector4T<T>& a) {
    CVector4T<T> r = a;
    r.Normalize();
    return r;
}

// a + d·t with w = 1: the point at parameter t along a ray.
template <class T>
constexpr CVector4T<T> AddScaled(const CVector4T<T>& a, const CVector4T<T>& d, std::type_identity_t<T> t) {
    return CVector4T<T>(a.x + d.x * t, a.y + d.y * t, a.z + d.z * t);
}

// Rotated copies about one coordinate axis, w = 1.
template <class T> CVector4T<T> RotateX(const CVector4T<T>& a, std::type_identity_t<T> angle) {
    const T c = std::cos(angle), s = std::sin(angle);
    return CVector4T<T>(a.x, c * a.y - s * a.z, c * a.z + s * a.y);
}
template <class T> CVector4T<T> RotateY(const CVector4T<T>& a, std::type_identity_t<T> angle) {
    const T c = std::cos(angle), s = std::sin(angle);
    return CVector4T<T>(c * a.x + s * a.z, a.y, c * a.z - s * a.x);
}
template <class T> CVector4T<T> RotateZ(const CVector4T<T>& a, std::type_identity_t<T> angle) {
    const T c = std::cos(angle), s = std::sin(angle);
    return CVector4T<T>(c * a.x - s * a.y, c * a.y + s * a.x, a.z);
}

// Rotation of v about an axis through the origin; the axis need not be unit length. A zero axis
// leaves only the cos(angle) terms, so the result is v·cos(angle).
template <class T>
CVector4T<T> RotateAxis(const CVector4T<T>& v, const CVector4T<T>& axis, std::type_identity_t<T> angle) {
    const CVector4T<T> n = Normalized(axis);
    const T ax = n.x, ay = n.y, az = n.z;
    const T c = std::cos(angle), s = std::sin(angle), t = T(1) - c;
    CVector4T<T> r;
    r.x = v.x * (c + ax * ax * t) + v.y * (ax * ay * t - az * s) + v.z * (ax * az * t + ay * s);
    r.y = v.x * (ax * ay * t + az * s) + v.y * (c + ay * ay * t) + v.z * (ay * az * t - ax * s);
    r.z = v.x * (ax * az * t - ay * s) + v.y * (ay * az * t + ax * s) + v.z * (c + az * az * t);
    return r;
}

// ---------------------------------------------------------------------------------------------------
// Matrix

// 16 floats, column-major as glLoadMatrixf/glMultMatrixf take them: row r, column c is m[c * 4 + r];
// the translation is at 12, 13, 14. A new matrix is all zeros; Identity() gives the unit matrix.
struct Matrix4 {
    float m[16] = {};

    float& operator[](std::size_t i) { return m[i]; }
    const float& operator[](std::size_t i) const { return m[i]; }
    float* data() { return m; }
    const float* data() const { return m; }

    static Matrix4 Identity();
};

static_assert(sizeof(Matrix4) == 16 * sizeof(float) && std::is_standard_layout_v<Matrix4>);

// Copies 16 floats from src; a null src sets all elements to 0.
void Set(Matrix4& m, const float* src);
// m ← m · n (n is applied first to a column vector, as glMultMatrixf does); n may be m itself.
void Multiply(Matrix4& m, const Matrix4& n);
// The product a · b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// Replaces m by its inverse (Gauss-Jordan with partial pivoting) and returns true; a singular m is
// left unchanged and false is returned.
bool Invert(Matrix4& m);
// Every element off the main diagonal is exactly 0.
bool IsDiagonal(const Matrix4& m);
// Diagonal, all four diagonal elements equal to element 0, and element 0 exactly 1.
bool IsIdentity(const Matrix4& m);
// Exchanges rows i and j; does nothing when either is 4 or more, or they are equal.
void SwapRows(Matrix4& m, unsigned i, unsigned j);
// Diagonal (sx, sy, sz, 1).
Matrix4 Scaling(float sx, float sy, float sz);
// m ← m · Scaling(sx, sy, sz).
void Scale(Matrix4& m, float sx, float sy, float sz);
// Rotations about Y and Z (right-handed, matching the vector rotations).
Matrix4 RotationY(float angle);
Matrix4 RotationZ(float angle);
// A rotation whose third column is d (used unnormalised), with a unit side vector in column 0 and a
// unit up vector in column 1.
Matrix4 BasisFromDirection(const CVector4& d);
// (m[12], m[13], m[14], 1).
CVector4 Translation(const Matrix4& m);
// The lengths of rows 0, 1 and 2 restricted to columns 0-2, w = 1.
CVector4 ScaleOf(const Matrix4& m);
// m · (x, y, z, w) as a column vector; the result's w is the product's fourth row.
CVector4 Transform(const Matrix4& m, const CVector4& v);

// ---------------------------------------------------------------------------------------------------
// Quaternion

// x, y, z and the scalar part w, no other data. The default is the identity rotation.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Derives w from x, y, z for a unit quaternion: the negative root of 1 - x² - y² - z², or 0 when that
// is negative.
void ComputeW(Quaternion& q);
// Scales all four components to unit length; a zero quaternion is left unchanged.
void Normalize(Quaternion& q);
// The Hamilton product a · b.
Quaternion Multiply(const Quaternion& a, const Quaternion& b);
// q · (v.x, v.y, v.z, 0).
Quaternion MultiplyVector(const Quaternion& q, const CVector4& v);
// p rotated by q: q · p · q⁻¹ (the conjugate is normalised first); w = 1.
CVector4 RotatePoint(const Quaternion& q, const CVector4& p);
// Spherical interpolation along the shorter arc; t ≤ 0 gives a, t ≥ 1 gives b. Not renormalised.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// ---------------------------------------------------------------------------------------------------
// Sine tables

// Entry k of the sine (cosine) table is the sine (cosine) of an angle that starts at 0 and grows by
// 2π/2048 per entry, accumulated by repeated single-precision addition.
constexpr int kSineTableSize = 2048;
constexpr float kSineTableStep = 0.0030679617f;

// Fills both tables once; later calls do nothing.
void InitSineTables();
// The tables (filled on first use if InitSineTables has not run yet).
const float* SineTable();
const float* CosineTable();

// ---------------------------------------------------------------------------------------------------
// Random numbers

// The combined L'Ecuyer generator: an integer in 1 … 2147483562.
int32_t RandNext();
// lo + (hi − lo) · (RandNext · 4.65661305956e-10).
float RandRange(float lo, float hi);
// ±(lo + (r / 32767) · (hi − lo)): two draws from the C library's generator reduced to 15 bits
// (std::rand() & 0x7fff); the first draw's parity picks the sign (odd → negative), the second is r.
// The synthesizer seeds that generator with std::srand.
float RandSigned(float lo, float hi);
// One draw of that 15-bit generator (0 .. 32767) scaled to 0 .. 1.
float Rand15Unit();
// Sets the first state (the entry passes the low 32 bits of the calendar time).
void RandSeed(uint32_t seed);
// Restores both states to their start values (s1 = 40692, s2 = 2147483399).
void RandReset();
