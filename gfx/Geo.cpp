/*
 * Geometry helpers for view culling, hit tests and building mesh faces. OutsideView and
 * TransformedBox test and bound a Box through a matrix corner by corner. Ray::IntersectPlane and
 * the ContainsIn barycentric test let a face be hit-tested. BuildFaces turns an index list and
 * strided vertex arrays into triangle or quad faces through MakeFace, which fills corners, texture
 * coordinates and source indices and then derives centre, area and normal.
 */
#include "gfx/Geo.h"

#include <GL/gl.h>

#include <cstring>
#include <type_traits>

// ---------------------------------------------------------------------------------------------------
// Box and ray

bool OutsideView(const Matrix4& clip, const Box& box) {
    // One bit per plane (x < −w, x > w, y < −w, y > w, z < −w, z > w) the corner is beyond; the box
    // is outside when a bit is set for all eight corners.
    unsigned beyondAll = 0x3f;
    // The loop stops as soon as no plane is shared by all corners seen so far. A box that
    // straddles planes, with no single plane beyond all its corners, counts as visible, so some
    // boxes that are off screen are still kept.
    for (int corner = 0; corner < 8 && beyondAll != 0; ++corner) {
        // Bits 0, 1 and 2 of corner pick max or min on x, y and z, so corners 0 to 7 give all
        // eight.
        const CVector4 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                         (corner & 4) ? box.max.z : box.min.z, 1);
        const CVector4 c = Transform(clip, p);
        const unsigned beyond = (c.x < -c.w) | (c.x > c.w) << 1 | (c.y < -c.w) << 2 | (c.y > c.w) << 3 |
                                (c.z < -c.w) << 4 | (c.z > c.w) << 5;
        beyondAll &= beyond;
    }
    return beyondAll != 0;
}

Box TransformedBox(const Matrix4& m, const Box& box) {
    Box out;
    for (int corner = 0; corner < 8; ++corner) {
        const CVector4 p = Transform(m, CVector4((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                                 (corner & 4) ? box.max.z : box.min.z, 1));
        // Each corner is a zero-size box; the first sets out and the rest widen it, giving the
        // axis-aligned bounds of the transformed box.
        const Box at{CVector4(p.x, p.y, p.z), CVector4(p.x, p.y, p.z)};
        if (corner == 0)
            out = at;
        else
            out.Include(at);
    }
    return out;
}

void Box::DrawWire() const {
    const float x0 = min.x, y0 = min.y, z0 = min.z;
    const float x1 = max.x, y1 = max.y, z1 = max.z;

    // All attributes are saved because lighting, texturing, culling and polygon mode are changed
    // to draw the six quads as white outlines.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    // Bottom, top, left, right, back, front.
    glNormal3f(0.0f, -1.0f, 0.0f);
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y0, z1);
    glVertex3f(x0, y0, z1);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glVertex3f(x0, y1, z0);
    glVertex3f(x0, y1, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(x1, y1, z0);
    glNormal3f(-1.0f, 0.0f, 0.0f);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y0, z1);
    glVertex3f(x0, y1, z1);
    glVertex3f(x0, y1, z0);
    glNormal3f(1.0f, 0.0f, 0.0f);
    glVertex3f(x1, y0, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x1, y0, z1);
    glNormal3f(0.0f, 0.0f, -1.0f);
    glVertex3f(x0, y0, z0);
    glVertex3f(x0, y1, z0);
    glVertex3f(x1, y1, z0);
    glVertex3f(x1, y0, z0);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(x0, y0, z1);
    glVertex3f(x1, y0, z1);
    glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z1);
    glEnd();
    glPopAttrib();
}

bool Ray::IntersectPlane(const CVector4& q, const CVector4& n) {
    const float d = Dot(n, direction);
    // A direction parallel to the plane has no hit; hit is written only when true is returned.
    if (d == 0.0f) return false;
    // t solves Dot(n, origin + t·direction − q) = 0, and a negative t lies behind the origin.
    // Example: origin (0,0,0), direction (0,0,1), plane through (0,0,5) with normal (0,0,1) gives
    // t 5 and hit (0,0,5).
    const float t = Dot(n, q - origin) / d;
    if (t < 0.0f) return false;
    hit = AddScaled(origin, direction, t);
    return true;
}

CVector4 FaceNormal(const CVector4& p0, const CVector4& p1, const CVector4& p2) {
    const CVector4 n = Cross(p1 - p0, p2 - p0);
    const float len = n.Length();
    // Collinear or coincident points give the zero vector instead of dividing by zero.
    if (len == 0.0f) return CVector4();
    return n / len;
}

// ---------------------------------------------------------------------------------------------------
// Shared face helpers

void CGeo::BoundsOf(const CVector4* corners, int count, Box& out) {
    // count must be at least 1, since corners[0] seeds the bounds.
    float lo[3] = {corners[0].x, corners[0].y, corners[0].z};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < count; ++i) {
        const float c[3] = {corners[i].x, corners[i].y, corners[i].z};
        for (int k = 0; k < 3; ++k) {
            if (c[k] < lo[k]) lo[k] = c[k];
            if (c[k] > hi[k]) hi[k] = c[k];
        }
    }
    out.min.x = lo[0];
    out.min.y = lo[1];
    out.min.z = lo[2];
    out.max.x = hi[0];
    out.max.y = hi[1];
    out.max.z = hi[2];
}

bool CGeo::ContainsIn(const CVector4& c0, const CVector4& c1, const CVector4& cOther, const CVector4& point,
                      bool triangle) {
    const CVector4 e0 = c1 - c0;
    const CVector4 e1 = cOther - c0;
    const CVector4 p = point - c0;
    const float d00 = Dot(e0, e0);
    const float d01 = Dot(e0, e1);
    const float d11 = Dot(e1, e1);
    const float d02 = Dot(e0, p);
    const float d12 = Dot(e1, p);
    // Parallel or zero edges make inv infinite; u and v then become infinite or NaN and every
    // comparison below fails.
    const float inv = 1.0f / (d00 * d11 - d01 * d01);
    // u and v are point's coordinates along e0 and e1 from the dot products; it is inside the
    // parallelogram c0 + u·e0 + v·e1 when both lie in [0, 1], and inside the triangle when also u
    // + v ≤ 1. Example: c0 (0,0,0), c1 (1,0,0), cOther (0,1,0) and point (0.5,0.5,0) give u 0.5, v
    // 0.5, inside; point (0.6,0.6,0) fails u ≤ 1 − v.
    const float u = (d11 * d02 - d01 * d12) * inv;
    const float v = (d00 * d12 - d01 * d02) * inv;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return false;
    return !triangle || u <= 1.0f - v;
}

// ---------------------------------------------------------------------------------------------------
// Triangle

void CGeoTri::Draw() const {
    glBegin(GL_TRIANGLES);
    glNormal3fv(&normal.x);
    for (int i = 0; i < 3; ++i) {
        glTexCoord2f(texCoord[i].x, texCoord[i].y);
        glVertex3fv(&corner[i].x);
    }
    glEnd();
}

void CGeoTri::ComputeCentre() {
    // 0.33333334f is the float nearest one third, so this is the average of the three corners.
    centre = (corner[0] + corner[1] + corner[2]) * 0.33333334f;
}

float CGeoTri::Area() const {
    return 0.5f * Cross(corner[1] - corner[0], corner[2] - corner[0]).Length();
}

bool CGeoTri::Contains(const CVector4& point) const {
    return ContainsIn(corner[0], corner[1], corner[2], point, true);
}

// ---------------------------------------------------------------------------------------------------
// Quad

void CGeoQuad::SetCorners(const CVector4& c0, const CVector4& c1, const CVector4& c2, const CVector4& c3) {
    corner[0] = c0;
    corner[1] = c1;
    corner[2] = c2;
    corner[3] = c3;
}

void CGeoQuad::SetTexCoords(const CVector4& t0, const CVector4& t1, const CVector4& t2, const CVector4& t3) {
    texCoord[0] = t0;
    texCoord[1] = t1;
    texCoord[2] = t2;
    texCoord[3] = t3;
}

namespace {
bool SamePoint(const CVector4& a, const CVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

void CGeoQuad::ComputeNormalRobust() {
    // The first coincident pair in drawing order decides which three corners span the face.
    const CVector4* c = corner;
    // Example: if corners 0 and 1 are equal, the normal comes from corners 1, 2 and 3, which still
    // span the face; with no coincident pair the plain ComputeNormal is used.
    if (SamePoint(c[1], c[0]))
        normal = FaceNormal(c[1], c[2], c[3]);
    else if (SamePoint(c[2], c[1]))
        normal = FaceNormal(c[2], c[3], c[0]);
    else if (SamePoint(c[3], c[2]))
        normal = FaceNormal(c[3], c[0], c[1]);
    else if (SamePoint(c[0], c[3]))
        normal = FaceNormal(c[0], c[1], c[2]);
    else
        ComputeNormal();
}

void CGeoQuad::Draw() const {
    glBegin(GL_QUADS);
    glNormal3fv(&normal.x);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(texCoord[i].x, texCoord[i].y);
        glVertex3fv(&corner[i].x);
    }
    glEnd();
}

void CGeoQuad::ComputeCentre() {
    centre = (corner[0] + corner[1] + corner[2] + corner[3]) * 0.25f;
}

float CGeoQuad::Area() const {
    // Half the length of the cross product of the two diagonals, which equals the area of a planar
    // convex quad.
    return 0.5f * Cross(corner[2] - corner[0], corner[3] - corner[1]).Length();
}

bool CGeoQuad::Contains(const CVector4& point) const {
    // Corner 2 is not consulted: the quad is tested as the parallelogram spanned from corner 0 by
    // its edges to corners 1 and 3.
    return ContainsIn(corner[0], corner[1], corner[3], point, false);
}

// ---------------------------------------------------------------------------------------------------
// Building faces

int CornersPerFace(uint32_t glPrimitive) {
    if (glPrimitive == GL_TRIANGLES) return 3;
    if (glPrimitive == GL_QUADS) return 4;
    // Any other primitive gives 0, which BuildFaces rejects.
    return 0;
}

namespace {
// Reads entry i of an array whose entries are `stride` bytes apart (interleaved records allowed).
template <class T> T ReadStrided(const T* base, std::size_t i, std::size_t stride) {
    T value;
    // memcpy reads the value from any byte offset without requiring alignment for T.
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(base) + i * stride, sizeof(T));
    return value;
}

template <class Face>
std::unique_ptr<CGeo> MakeFace(const uint32_t* idx, const CVector4* positions, const CVector4* texCoords,
                               const uint32_t* sourceIndices, std::size_t stride) {
    // n is the face type's corner count: 3 for CGeoTri, 4 for CGeoQuad.
    constexpr int n = sizeof(Face::corner) / sizeof(Face::corner[0]);
    auto face = std::make_unique<Face>();
    for (int k = 0; k < n; ++k) {
        const uint32_t i = idx[k];
        // A stride of 0 means tightly packed arrays of each element's own size; a nonzero stride
        // applies to positions, texture coordinates and source indices alike.
        face->corner[k] = ReadStrided(positions, i, stride ? stride : sizeof(CVector4));
        if (texCoords) face->texCoord[k] = ReadStrided(texCoords, i, stride ? stride : sizeof(CVector4));
        // Without a source index array the vertex index itself is stored.
        face->sourceIndex[k] =
            sourceIndices ? ReadStrided(sourceIndices, i, stride ? stride : sizeof(uint32_t)) : i;
    }
    face->ComputeCentre();
    face->UpdateArea();
    // A zero-area face gets a zero normal; quads use the robust normal so a pair of repeated
    // corners still gives a direction.
    if (face->area == 0.0f) {
        face->normal = CVector4();
    } else if constexpr (std::is_same_v<Face, CGeoQuad>) {
        face->ComputeNormalRobust();
    } else {
        face->ComputeNormal();
    }
    return face;
}
} // namespace

void BuildFaces(std::vector<std::unique_ptr<CGeo>>& faces, int cornersPerFace, const uint32_t* indices,
                std::size_t indexCount, const CVector4* positions, const CVector4* texCoords,
                const uint32_t* sourceIndices, std::size_t vertexCount, std::size_t strideBytes) {
    faces.clear();
    // faces is cleared first, so an unsupported corner count or a missing index or position array
    // leaves it empty.
    if (cornersPerFace != 3 && cornersPerFace != 4) return;
    if (!indices || !positions) return;
    const std::size_t n = static_cast<std::size_t>(cornersPerFace);
    // Leftover indices that cannot fill a face are ignored: 10 indices with 3 corners give faces
    // starting at indices 0, 3 and 6, and index 9 is dropped.
    for (std::size_t first = 0; first + n <= indexCount; first += n) {
        const uint32_t* idx = indices + first;
        bool valid = true;
        for (std::size_t k = 0; k < n; ++k) valid = valid && idx[k] < vertexCount;
        // A face with any index at or past vertexCount is skipped, not clamped, and the faces
        // after it are still built.
        if (!valid) continue;
        if (n == 3)
            faces.push_back(MakeFace<CGeoTri>(idx, positions, texCoords, sourceIndices, strideBytes));
        else
            faces.push_back(MakeFace<CGeoQuad>(idx, positions, texCoords, sourceIndices, strideBytes));
    }
}
