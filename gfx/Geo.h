// Planar faces with their derived data (normal, centre, area, bounds, front and inside tests), the
// axis-aligned box with its wire-frame debug drawing, and the ray with its plane intersection.
#pragma once

#include <cmath>

#include "gfx/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Axis-aligned bounds; a new box is (0, 0, 0, 1) twice.
struct Box {
    CVector4 min;
    CVector4 max;

    // max − min, w = 1.
    CVector4 Size() const { return max - min; }
    // Grows this box to hold `other` too.
    void Include(const Box& other) {
        min = CVector4(std::fmin(min.x, other.min.x), std::fmin(min.y, other.min.y), std::fmin(min.z, other.min.z));
        max = CVector4(std::fmax(max.x, other.max.x), std::fmax(max.y, other.max.y), std::fmax(max.z, other.max.z));
    }
    // Draws the box as white lines in immediate mode; all GL attributes are restored afterwards.
    void DrawWire() const;
};

// True when every corner of `box`, mapped by `clip` (projection · modelview · object) into clip
// coordinates, lies beyond the same one of the six planes of the view volume: then nothing inside
// the box can reach the picture.
bool OutsideView(const Matrix4& clip, const Box& box);

// The axis-aligned box that holds `box` after the transform `m`.
Box TransformedBox(const Matrix4& m, const Box& box);

struct Ray {
    CVector4 origin;
    CVector4 direction;
    CVector4 hit; // the last intersection point found

    // Intersects the ray with the plane through q with normal n. A ray parallel to the plane or
    // pointing away from it returns false and leaves `hit` unchanged; otherwise `hit` is set.
    bool IntersectPlane(const CVector4& q, const CVector4& n);
};

// Unit normal of the triangle p0, p1, p2 (counter-clockwise front); (0, 0, 0, 1) for zero area.
CVector4 FaceNormal(const CVector4& p0, const CVector4& p1, const CVector4& p2);

// A planar face. The shapes implement all operations; the shared ones are helpers below.
class CGeo {
  public:
    CVector4 normal;   // unit face normal, (0, 0, 0, 1) for a face of zero area
    CVector4 centre;   // mean of the corners
    float area = 0.0f; // as computed by Area()

    virtual ~CGeo() = default;
    // Immediate-mode drawing: the normal once, then texture coordinate and position per corner.
    virtual void Draw() const = 0;
    // normal = FaceNormal(corner 0, corner 1, corner 2).
    virtual void ComputeNormal() = 0;
    // area = Area().
    virtual void UpdateArea() = 0;
    // centre = mean of the corners, w = 1.
    virtual void ComputeCentre() = 0;
    // The area computed from the corners.
    virtual float Area() const = 0;
    // Writes the component-wise minimum and maximum of the corners to x, y, z of out.
    virtual void GetBounds(Box& out) const = 0;
    // Dot(point − corner 0, normal) > 0 (a point in the plane is not in front).
    virtual bool IsInFront(const CVector4& point) const = 0;
    // Barycentric test of the point's projection onto the face's span; edges and corners are inside.
    virtual bool Contains(const CVector4& point) const = 0;

  protected:
    CGeo() = default;
    CGeo(const CGeo&) = default;
    CGeo& operator=(const CGeo&) = default;

    // Helpers shared by the shapes, over their corner arrays.
    void NormalFrom(const CVector4* corners) { normal = FaceNormal(corners[0], corners[1], corners[2]); }
    bool InFrontOf(const CVector4* corners, const CVector4& point) const {
        return Dot(point - corners[0], normal) > 0.0f;
    }
    static void BoundsOf(const CVector4* corners, int count, Box& out);
    // Inside test spanned by e0 = c1 − c0 and e1 = cOther − c0; a triangle also needs u ≤ 1 − v.
    static bool ContainsIn(const CVector4& c0, const CVector4& c1, const CVector4& cOther,
                           const CVector4& point, bool triangle);
};

class CGeoTri : public CGeo {
  public:
    CVector4 corner[3];
    CVector4 texCoord[3];         // s in x, t in y
    uint32_t sourceIndex[3] = {}; // each corner's index in its mesh's vertex list

    void Draw() const override;
    void ComputeNormal() override { NormalFrom(corner); }
    void UpdateArea() override { area = Area(); }
    void ComputeCentre() override;
    // Half the length of Cross(c1 − c0, c2 − c0).
    float Area() const override;
    void GetBounds(Box& out) const override { BoundsOf(corner, 3, out); }
    bool IsInFront(const CVector4& point) const override { return InFrontOf(corner, point); }
    bool Contains(const CVector4& point) const override;
};

class CGeoQuad : public CGeo {
  public:
    CVector4 corner[4]; // in drawing order around the quad
    CVector4 texCoord[4];
    uint32_t sourceIndex[4] = {};

    void SetCorners(const CVector4& c0, const CVector4& c1, const CVector4& c2, const CVector4& c3);
    void SetTexCoords(const CVector4& t0, const CVector4& t1, const CVector4& t2, const CVector4& t3);
    // The normal of the first three distinct corners, for quads whose neighbouring corners coincide.
    void ComputeNormalRobust();

    void Draw() const override;
    void ComputeNormal() override { NormalFrom(corner); }
    void UpdateArea() override { area = Area(); }
    void ComputeCentre() override;
    // Half the length of the cross product of the diagonals.
    float Area() const override;
    void GetBounds(Box& out) const override { BoundsOf(corner, 4, out); }
    bool IsInFront(const CVector4& point) const override { return InFrontOf(corner, point); }
    // Parallelogram test spanned by c1 − c0 and c3 − c0.
    bool Contains(const CVector4& point) const override;
};

// Corners per face for a GL primitive: 3 for GL_TRIANGLES, 4 for GL_QUADS, 0 for anything else.
int CornersPerFace(uint32_t glPrimitive);

// Replaces `faces` by one face per primitive of an index list: a CGeoTri per three indices when
// cornersPerFace is 3, a CGeoQuad per four when it is 4, nothing otherwise. Each face gets its
// corners' positions, texture coordinates and source indices, then its centre, area and normal
// (zero area: (0, 0, 0, 1); quads use ComputeNormalRobust). Faces stay in index order.
//
// The arrays hold vertexCount entries; a face with an index at or beyond vertexCount is skipped, as
// are trailing indices that do not fill a face. Absent texCoords give (0, 0, 0, 1), absent
// sourceIndices give the vertex index itself. A non-zero strideBytes is the distance between
// consecutive entries of all three arrays (interleaved vertex records); 0 means tightly packed.
void BuildFaces(std::vector<std::unique_ptr<CGeo>>& faces, int cornersPerFace, const uint32_t* indices,
                std::size_t indexCount, const CVector4* positions, const CVector4* texCoords,
                const uint32_t* sourceIndices, std::size_t vertexCount, std::size_t strideBytes = 0);
