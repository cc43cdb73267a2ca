/*
 * Implements the vector, matrix, quaternion, sine-table and random routines declared in Math.h.
 * Matrices are column-major, so element (row r, column c) is m[c * 4 + r] in every loop; Invert
 * works on row-major scratch copies and writes back at the end. RotatePoint chains MultiplyVector
 * and Multiply with a normalised conjugate. The sine tables and the two generator states are
 * file-level globals shared by every caller, so random sequences depend on the order of calls
 * across the program.
 */
#include "gfx/Math.h"

#include <cstdlib>
#include <utility>

// ---------------------------------------------------------------------------------------------------
// Matrix

Matrix4 Matrix4::Identity() {
    // A default Matrix4 is all zeros, so only the four diagonal elements need setting.
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

void Set(Matrix4& m, const float* src) {
    for (int i = 0; i < 16; ++i) m.m[i] = src ? src[i] : 0.0f;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Entry (row, c) is row `row` of a dotted with column c of b. In column-major storage
            // these are a.m[k * 4 + row] and b.m[c * 4 + k].
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

void Multiply(Matrix4& m, const Matrix4& n) {
    // The product is built in a temporary, so n may alias m.
    m = m * n;
}

bool Invert(Matrix4& m) {
    // Work on rows: a[r][c] is m's element in row r, column c; b starts as the identity.
    float a[4][4], b[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // a is the transpose of the stored order, so each row is contiguous. b goes through
            // the same row operations and ends as the inverse.
            a[r][c] = m.m[c * 4 + r];
            b[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Partial pivoting: a later row wins only when strictly larger.
        int pivotRow = i;
        float best = std::fabs(a[i][i]);
        for (int r = i + 1; r < 4; ++r) {
            const float v = std::fabs(a[r][i]);
            if (v > best) {
                best = v;
                pivotRow = r;
            }
        }
        // Only an exactly zero column maximum counts as singular. m is written only after all four
        // columns succeed, so returning here leaves it as it was.
        if (best == 0.0f) return false; // singular: m stays as it was
        if (pivotRow != i) {
            for (int c = 0; c < 4; ++c) {
                std::swap(a[i][c], a[pivotRow][c]);
                std::swap(b[i][c], b[pivotRow][c]);
            }
        }
        const float pivot = a[i][i];
        for (int c = 0; c < 4; ++c) {
            a[i][c] /= pivot;
            b[i][c] /= pivot;
        }
        // Rows above the pivot are cleared as well as rows below. After the last column, a is the
        // identity.
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            const float f = a[j][i];
            for (int c = 0; c < 4; ++c) {
                a[j][c] -= f * a[i][c];
                b[j][c] -= f * b[i][c];
            }
        }
    }
    // Transposes back into column-major storage.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[c * 4 + r] = b[r][c];
    return true;
}

bool IsDiagonal(const Matrix4& m) {
    for (int i = 0; i < 16; ++i)
        if (i % 5 != 0 && m.m[i] != 0.0f) return false;
    return true;
}

bool IsIdentity(const Matrix4& m) {
    return IsDiagonal(m) && m.m[5] == m.m[0] && m.m[10] == m.m[0] && m.m[15] == m.m[0] && m.m[0] == 1.0f;
}

void SwapRows(Matrix4& m, unsigned i, unsigned j) {
    if (i >= 4 || j >= 4 || i == j) return;
    // Row i is stored at i, 4 + i, 8 + i and 12 + i.
    for (unsigned c = 0; c < 4; ++c) std::swap(m.m[c * 4 + i], m.m[c * 4 + j]);
}

Matrix4 Scaling(float sx, float sy, float sz) {
    Matrix4 r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    r.m[15] = 1.0f;
    return r;
}

void Scale(Matrix4& m, float sx, float sy, float sz) {
    Multiply(m, Scaling(sx, sy, sz));
}

Matrix4 RotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    r.m[0] = c;
    r.m[10] = c;
    // m[8] is row 0, column 2, and m[2] is row 2, column 0. So x' = c·x + s·z and z' = c·z − s·x,
    // as in CVector4T::RotateY.
    r.m[8] = s;
    r.m[2] = -s;
    r.m[5] = 1.0f;
    r.m[15] = 1.0f;
    return r;
}

Matrix4 RotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    r.m[0] = c;
    r.m[5] = c;
    // m[1] is row 1, column 0, which gives x' = c·x − s·y and y' = s·x + c·y, as in
    // CVector4T::RotateZ.
    r.m[1] = s;
    r.m[4] = -s;
    r.m[10] = 1.0f;
    r.m[15] = 1.0f;
    return r;
}

Matrix4 BasisFromDirection(const CVector4& d) {
    // The auxiliary up vector must not be parallel to d; for a vertical d take the x axis, signed so
    // that the side vector comes out the same for both vertical directions.
    CVector4 u(0.0f, 1.0f, 0.0f);
    // Example: d = (0, 1, 0) takes u = (−1, 0, 0) and d = (0, −1, 0) takes u = (1, 0, 0). Both
    // give side = (0, 0, −1).
    if (d.x == 0.0f && d.z == 0.0f) u = CVector4(-d.y, 0.0f, 0.0f);
    const CVector4 side = Normalized(Cross(u, d));
    // Example: d = (0, 0, 1) gives side = (1, 0, 0). Cross(side, d) is then (0, −1, 0), so up =
    // (0, 1, 0).
    const CVector4 up = -Normalized(Cross(side, d));
    Matrix4 r;
    r.m[0] = side.x;
    r.m[1] = side.y;
    r.m[2] = side.z;
    r.m[4] = up.x;
    r.m[5] = up.y;
    r.m[6] = up.z;
    r.m[8] = d.x;
    r.m[9] = d.y;
    r.m[10] = d.z;
    r.m[15] = 1.0f;
    return r;
}

CVector4 Translation(const Matrix4& m) {
    return CVector4(m.m[12], m.m[13], m.m[14]);
}

CVector4 ScaleOf(const Matrix4& m) {
    const float* e = m.m;
    // Each component is the length of row r of the upper 3x3 block. For Scaling(2, 3, 4) · R with
    // R a rotation, the result is (2, 3, 4).
    return CVector4(std::sqrt(e[0] * e[0] + e[4] * e[4] + e[8] * e[8]),
                    std::sqrt(e[1] * e[1] + e[5] * e[5] + e[9] * e[9]),
                    std::sqrt(e[2] * e[2] + e[6] * e[6] + e[10] * e[10]));
}

CVector4 Transform(const Matrix4& m, const CVector4& v) {
    const float* e = m.m;
    return CVector4(e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12] * v.w,
                    e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13] * v.w,
                    e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14] * v.w,
                    e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15] * v.w);
}

// ---------------------------------------------------------------------------------------------------
// Quaternion

void ComputeW(Quaternion& q) {
    const float t = 1.0f - q.x * q.x - q.y * q.y - q.z * q.z;
    // Example: x, y, z = 0.6, 0, 0 give t = 0.64 and w = −0.8. A t pushed slightly below 0 by
    // rounding gives w = 0.
    q.w = t < 0.0f ? 0.0f : -std::sqrt(t);
}

void Normalize(Quaternion& q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The negated test also catches a NaN length.
    if (!(len > 0.0f)) return;
    const float inv = 1.0f / len;
    q.x *= inv;
    q.y *= inv;
    q.z *= inv;
    q.w *= inv;
}

Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    Quaternion r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y;
    r.y = a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z;
    r.z = a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x;
    return r;
}

Quaternion MultiplyVector(const Quaternion& q, const CVector4& v) {
    Quaternion r;
    // These are the Hamilton product terms with b = (v.x, v.y, v.z, 0); every term with b.w drops
    // out.
    r.w = -q.x * v.x - q.y * v.y - q.z * v.z;
    r.x = q.w * v.x + q.y * v.z - q.z * v.y;
    r.y = q.w * v.y + q.z * v.x - q.x * v.z;
    r.z = q.w * v.z + q.x * v.y - q.y * v.x;
    return r;
}

CVector4 RotatePoint(const Quaternion& q, const CVector4& p) {
    Quaternion inv{-q.x, -q.y, -q.z, q.w};
    Normalize(inv);
    // Example: q = (0, 0, sin 45°, cos 45°), a 90° turn about z. q · (1, 0, 0) gives (cos 45°, sin
    // 45°, 0, w 0), and multiplying by the conjugate gives (0, 1, 0).
    const Quaternion f = Multiply(MultiplyVector(q, p), inv);
    return CVector4(f.x, f.y, f.z);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    Quaternion e = b;
    float cosOmega = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosOmega < 0.0f) {
        // Take the shorter arc: q and -q are the same rotation.
        e = Quaternion{-b.x, -b.y, -b.z, -b.w};
        cosOmega = -cosOmega;
    }
    float k0, k1;
    if (cosOmega <= 0.9999f) {
        // cosOmega lies in 0 … 0.9999 here, so sinOmega is at least about 0.0141.
        const float sinOmega = std::sqrt(1.0f - cosOmega * cosOmega);
        const float omega = std::atan2(sinOmega, cosOmega);
        k0 = std::sin((1.0f - t) * omega) / sinOmega;
        k1 = std::sin(t * omega) / sinOmega;
    } else {
        // Nearly equal: linear interpolation avoids dividing by a tiny sine.
        k0 = 1.0f - t;
        k1 = t;
    }
    // Example: cosOmega = 0 and t = 0.5 give k0 = k1 = sin(π/4) ≈ 0.707.
    return Quaternion{k0 * a.x + k1 * e.x, k0 * a.y + k1 * e.y, k0 * a.z + k1 * e.z, k0 * a.w + k1 * e.w};
}

// ---------------------------------------------------------------------------------------------------
// Sine tables

namespace {
float gSine[kSineTableSize];
float gCosine[kSineTableSize];
bool gSineTablesFilled = false;
} // namespace

void InitSineTables() {
    // SineTable and CosineTable call this on every use, so the flag makes each call after the
    // first return at once.
    if (gSineTablesFilled) return;
    float angle = 0.0f;
    for (int k = 0; k < kSineTableSize; ++k) {
        gSine[k] = std::sin(angle);
        gCosine[k] = std::cos(angle);
        angle += kSineTableStep;
    }
    gSineTablesFilled = true;
}

const float* SineTable() {
    InitSineTables();
    return gSine;
}

const float* CosineTable() {
    InitSineTables();
    return gCosine;
}

// ---------------------------------------------------------------------------------------------------
// Random numbers

namespace {
constexpr int32_t kRandSeed1 = 40692;
constexpr int32_t kRandSeed2 = 2147483399;
int32_t gRandS1 = kRandSeed1;
int32_t gRandS2 = kRandSeed2;
} // namespace

int32_t RandNext() {
    // Schrage's method keeps 40014·s1 mod m1 and 40692·s2 mod m2 within 32 bits.
    int32_t k = gRandS1 / 53668;
    // Schrage's split: 40014 · 53668 + 12211 = 2147483563, the modulus that is added back below.
    gRandS1 = 40014 * (gRandS1 - k * 53668) - k * 12211;
    if (gRandS1 < 0) gRandS1 += 2147483563;

    k = gRandS2 / 52774;
    // Schrage's split here: 40692 · 52774 + 3791 = 2147483399.
    gRandS2 = 40692 * (gRandS2 - k * 52774) - k * 3791;
    if (gRandS2 < 0) gRandS2 += 2147483399;

    int32_t z = gRandS1 - gRandS2;
    // The test includes 0, so the result is never 0. Example: equal states give z = 2147483562.
    if (z < 1) z += 2147483562;
    return z;
}

float RandRange(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(RandNext()) * 4.65661305956e-10f);
}

float Rand15Unit() {
    // Example: a draw of 32767 gives exactly 1, and 16383 gives about 0.49997.
    return static_cast<float>(std::rand() & 0x7fff) / 32767.0f;
}

float RandSigned(float lo, float hi) {
    // The mask keeps bit 0, so the sign is the parity of this draw. This draw comes one statement
    // before Rand15Unit's draw, which fixes the order of the two draws.
    const float sign = (std::rand() & 0x7fff) & 1 ? -1.0f : 1.0f;
    return sign * (lo + Rand15Unit() * (hi - lo));
}

void RandSeed(uint32_t seed) {
    // Only s1 changes and s2 keeps its current value. The same seed therefore repeats a sequence
    // only when s2 is also the same, for example right after RandReset.
    gRandS1 = static_cast<int32_t>(seed);
}

void RandReset() {
    gRandS1 = kRandSeed1;
    gRandS2 = kRandSeed2;
}
