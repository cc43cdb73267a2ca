// Triangle meshes built in code and written as OBJ with an MTL library, in the subset the game's
// loader reads: one object ("o") per mesh, one material per object, triangles only, every face with
// position, texture coordinate and normal ("f v/vt/vn") or, for untextured meshes, "f v//vn".
#pragma once

#include "Common.h"

#include <string>
#include <vector>

namespace content {

struct Material {
    std::string name;
    V3 ka{0.6, 0.6, 0.6}, kd{0.9, 0.9, 0.9}, ks{0, 0, 0}, ke{0, 0, 0};
    double ns = 0, d = 1;
    std::string texture; // map_Kd, relative to tex/
};

struct Tri {
    V3 p[3];
    V2 t[3];
};

struct Mesh {
    std::string name;
    std::string material;
    bool textured = true;
    std::vector<Tri> tris;

    // Quad a, b, c, d counter-clockwise seen from the side it faces.
    void Quad(V3 a, V3 b, V3 c, V3 d, V2 ta = {0, 0}, V2 tb = {1, 0}, V2 tc = {1, 1}, V2 td = {0, 1});
    // Quad with texture coordinates planar-mapped from world positions (see PlanarUV).
    void QuadPlanar(V3 a, V3 b, V3 c, V3 d, double texScale);
    void Triangle(V3 a, V3 b, V3 c, V2 ta = {0, 0}, V2 tb = {1, 0}, V2 tc = {0, 1});
    // Axis-aligned box, faces outward (or inward: seen from inside), planar-mapped.
    void Box(V3 lo, V3 hi, double texScale, bool inward = false);
    // Box whose six faces each show the whole texture once, but for the faces named in `hidden` (by
    // the bits below): faces that lie inside or against another part are left out.
    void BoxUnit(V3 lo, V3 hi, unsigned hidden = 0);
    static constexpr unsigned kXLo = 1, kXHi = 2, kYLo = 4, kYHi = 8, kZLo = 16, kZHi = 32;
    void Apply(const Frame& f);
    void Append(const Mesh& other);
    // Smallest and largest coordinate on each axis.
    void Bounds(V3& lo, V3& hi) const;
};

// Texture coordinates from a world position on a face whose visible side has normal n: floors and
// ceilings map x and z, walls map the horizontal direction along the wall and the height, so
// textures stand upright and continue across neighbouring faces.
V2 PlanarUV(V3 p, V3 n, double texScale);
V3 FaceNormal(const Tri& t);

// One OBJ text holding the meshes, naming the material library `mtllib` (empty: none).
std::string WriteObj(const std::string& mtllib, const std::vector<Mesh>& meshes);
// One MTL text. Throws when a material name is a prefix of another one (the game finds materials by
// a plain text search, which would then pick the wrong one).
std::string WriteMtl(const std::vector<Material>& materials);

} // namespace content
