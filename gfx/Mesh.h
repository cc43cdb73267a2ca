// CGMesh: the drawable triangle or quad mesh, drawn from interleaved client-side vertex arrays in one
// indexed call, with one material, an optional texture, a placement and its per-face CGeo objects.
#pragma once

#include "gfx/G.h"
#include "gfx/Geo.h"
#include "gfx/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Texture;

struct CGVertex : CG {
    CVector4 position;
    CVector4 texCoord; // s in x, t in y
    CVector4 normal;
    CVector4 colour;          // used only with the colour array
    uint32_t sourceIndex = 0; // the position this vertex was made from in its source file
};

struct Material {
    CVector4 ambient{0.2f, 0.2f, 0.2f, 1};
    CVector4 diffuse{0.8f, 0.8f, 0.8f, 1};
    CVector4 specular{0, 0, 0, 1};
    CVector4 emission{0, 0, 0, 1};
    float shininess = 0;

    // glMaterial on front and back faces.
    void Apply() const;
};

class CGMesh : public CG {
  public:
    CGMesh();
    CGMesh(const CGMesh& other);
    CGMesh& operator=(const CGMesh& other);
    virtual ~CGMesh() = default;

    // A plain CGMesh copy, whatever the derived class.
    virtual CGMesh* Clone() const { return new CGMesh(*this); }

    void Draw() const;
    // Dark outlines over the mesh: drawn as lines of the given width and colour, then filled again
    // pulled slightly towards the viewer.
    void DrawOutlined(float lineWidth, float r, float g, float b) const;
    void TransformVertices(const Matrix4& m);
    // Smallest and largest coordinate on an axis (0 x, 1 y, 2 z); both 0 without vertices.
    void RangeOnAxis(int axis, float* min, float* max) const;
    // Flat normals from each face; false (and the normals only normalised) for other primitives.
    bool AssignFaceNormals();
    // Rebuilds the per-face objects from the vertices and indices.
    void BuildFaces();
    void Reset();

    std::string name;
    std::vector<CGVertex> vertices;
    std::vector<uint32_t> indices;
    Material material;
    uint32_t primitive = 5;           // GL_TRIANGLE_STRIP until a loader sets triangles (4) or quads (7)
    uint32_t shadeModel = 0x1D01;     // GL_SMOOTH
    const Texture* texture = nullptr; // shared, owned by the resources
    bool drawNormals = false;
    bool useColourArray = false;
    bool useTexCoordArray = true;
    bool useNormalArray = true;
    CVector4 colour{1, 1, 1, 1};
    CVector4 position;
    Matrix4 orientation;
    std::vector<std::unique_ptr<CGeo>> faces;

  private:
    void CopyFrom(const CGMesh& other);
    void DrawIn(const CVector4& currentColour) const;
    void DrawNormals() const;
};
