/*
 * Builds triangle lists from quads, triangles and boxes, and writes them as OBJ and MTL text. Box
 * faces come from FaceCorners in one fixed order. QuadPlanar derives texture coordinates through
 * PlanarUV from the face normal. WriteObj merges equal positions, texture coordinates and normals
 * within a mesh through Pool. Its index counters run on across meshes, because OBJ indices count
 * from 1 over the whole file.
 */
#include "Mesh.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace content {

// Split along a–c into (a, b, c) and (a, c, d); both triangles keep the quad's winding.
void Mesh::Quad(V3 a, V3 b, V3 c, V3 d, V2 ta, V2 tb, V2 tc, V2 td) {
    tris.push_back({{a, b, c}, {ta, tb, tc}});
    tris.push_back({{a, c, d}, {ta, tc, td}});
}

void Mesh::QuadPlanar(V3 a, V3 b, V3 c, V3 d, double texScale) {
    const V3 n = Normalized(Cross(b - a, c - a));
    Quad(a, b, c, d, PlanarUV(a, n, texScale), PlanarUV(b, n, texScale), PlanarUV(c, n, texScale),
         PlanarUV(d, n, texScale));
}

void Mesh::Triangle(V3 a, V3 b, V3 c, V2 ta, V2 tb, V2 tc) { tris.push_back({{a, b, c}, {ta, tb, tc}}); }

namespace {

// The four corners of a box face with outward normal along +axis (side 1) or -axis (side 0),
// counter-clockwise seen from outside.
void FaceCorners(V3 lo, V3 hi, int axis, int side, V3 out[4]) {
    // u and v follow axis cyclically (axis 1: u = z, v = x), so the corners (lo, lo), (hi, lo),
    // (hi, hi), (lo, hi) in (u, v) turn counter-clockwise seen from +axis.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    V3 c[4];
    const double w = side ? hi[axis] : lo[axis];
    const double us[4] = {lo[u], hi[u], hi[u], lo[u]};
    const double vs[4] = {lo[v], lo[v], hi[v], hi[v]};
    for (int i = 0; i < 4; ++i) {
        c[i][axis] = w;
        c[i][u] = us[i];
        c[i][v] = vs[i];
    }
    if (side) {
        for (int i = 0; i < 4; ++i) out[i] = c[i];
    } else {
        // The reversed order flips the winding so the face is seen from -axis.
        out[0] = c[0], out[1] = c[3], out[2] = c[2], out[3] = c[1];
    }
}

} // namespace

void Mesh::Box(V3 lo, V3 hi, double texScale, bool inward) {
    // Top first: a box's first face is its top (jump pads read their first face).
    const int order[6][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}, {2, 0}, {2, 1}};
    for (const auto& o : order) {
        V3 c[4];
        FaceCorners(lo, hi, o[0], inward ? 1 - o[1] : o[1], c);
        QuadPlanar(c[0], c[1], c[2], c[3], texScale);
    }
}

void Mesh::BoxUnit(V3 lo, V3 hi, unsigned hidden) {
    const int order[6][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}, {2, 0}, {2, 1}};
    for (const auto& o : order) {
        // Bit axis * 2 + side matches the constants in Mesh: the y top (1, 1) is bit 3, which is
        // kYHi = 8.
        if (hidden & (1u << (o[0] * 2 + o[1]))) continue;
        V3 c[4];
        FaceCorners(lo, hi, o[0], o[1], c);
        Quad(c[0], c[1], c[2], c[3]);
    }
}

void Mesh::Apply(const Frame& f) {
    for (Tri& t : tris)
        for (V3& p : t.p) p = f.Apply(p);
}

void Mesh::Append(const Mesh& other) { tris.insert(tris.end(), other.tris.begin(), other.tris.end()); }

// An empty mesh leaves lo at 1e30 and hi at -1e30, so lo exceeds hi.
void Mesh::Bounds(V3& lo, V3& hi) const {
    lo = {1e30, 1e30, 1e30};
    hi = {-1e30, -1e30, -1e30};
    for (const Tri& t : tris)
        for (const V3& p : t.p)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
}

V2 PlanarUV(V3 p, V3 n, double texScale) {
    // |n.y| above 0.7 counts as floor or ceiling, so a 45° slope (n.y ≈ 0.707) maps x and z.
    if (std::fabs(n.y) > 0.7) return {p.x / texScale, -p.z / texScale};
    // t runs horizontally along the wall: n = (0, 0, 1) gives t = (1, 0, 0), so p = (3, 4, 0) at
    // texScale 2 maps to (1.5, 2).
    const V3 t = Normalized(Cross(V3(0, 1, 0), n));
    return {Dot(p, t) / texScale, p.y / texScale};
}

V3 FaceNormal(const Tri& t) { return Normalized(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0])); }

namespace {

// Index of a statement's text in its list, adding it when new.
class Pool {
  public:
    explicit Pool(const char* keyword_) : keyword(keyword_) {}
    // base is shared by reference across meshes, and the first new text gets ++base, so indices
    // start at 1. Text already seen, including values that become equal after rounding, reuses its
    // index and writes nothing.
    int Index(const std::string& values, int& base, std::string& out) {
        auto it = seen.find(values);
        if (it != seen.end()) return it->second;
        const int index = ++base;
        seen.emplace(values, index);
        out += keyword;
        out += ' ';
        out += values;
        out += '\n';
        return index;
    }
    // Only the texts are forgotten, not base, so a later mesh writes its own copies under new
    // indices.
    void Clear() { seen.clear(); }

  private:
    const char* keyword;
    std::map<std::string, int> seen;
};

std::string Triple(V3 v, int decimals) { return Num(v.x, decimals) + " " + Num(v.y, decimals) + " " + Num(v.z, decimals); }

} // namespace

std::string WriteObj(const std::string& mtllib, const std::vector<Mesh>& meshes) {
    std::string out = "# made by qvcontent\n";
    if (!mtllib.empty()) out += "mtllib " + mtllib + "\n";
    int vBase = 0, tBase = 0, nBase = 0;
    Pool vp("v"), tp("vt"), np("vn");
    for (const Mesh& m : meshes) {
        if (m.tris.empty()) throw std::runtime_error("empty mesh " + m.name);
        out += "o " + m.name + "\n";
        vp.Clear(), tp.Clear(), np.Clear();
        std::string vs, ts, ns, fs;
        for (const Tri& t : m.tris) {
            // One normal per triangle, taken from its winding, so all three corners share it.
            const std::string normal = Triple(FaceNormal(t), 4);
            int vi[3], ti[3], ni[3];
            for (int k = 0; k < 3; ++k) {
                vi[k] = vp.Index(Triple(t.p[k], 4), vBase, vs);
                if (m.textured) ti[k] = tp.Index(Num(t.t[k].u, 4) + " " + Num(t.t[k].v, 4), tBase, ts);
                ni[k] = np.Index(normal, nBase, ns);
            }
            fs += "f";
            for (int k = 0; k < 3; ++k) {
                fs += ' ' + std::to_string(vi[k]) + '/';
                if (m.textured) fs += std::to_string(ti[k]);
                fs += '/' + std::to_string(ni[k]);
            }
            fs += '\n';
        }
        // Each object's v, vt and vn lines come before its usemtl and f lines.
        out += vs + ts + ns;
        if (!m.material.empty()) out += "usemtl " + m.material + "\n";
        out += fs;
    }
    return out;
}

std::string WriteMtl(const std::vector<Material>& materials) {
    // An equal name counts as a prefix too, so duplicates throw; "metal" next to "metal_dark" also
    // throws.
    for (const Material& a : materials)
        for (const Material& b : materials)
            if (&a != &b && b.name.compare(0, a.name.size(), a.name) == 0)
                throw std::runtime_error("material name " + a.name + " is a prefix of " + b.name);
    std::string out = "# made by qvcontent\n";
    for (const Material& m : materials) {
        out += "\nnewmtl " + m.name + "\n";
        out += "Ka " + Triple(m.ka, 3) + "\n";
        out += "Kd " + Triple(m.kd, 3) + "\n";
        out += "Ks " + Triple(m.ks, 3) + "\n";
        out += "Ke " + Triple(m.ke, 3) + "\n";
        out += "Ns " + Num(m.ns, 1) + "\n";
        out += "d " + Num(m.d, 3) + "\n";
        if (!m.texture.empty()) out += "map_Kd " + m.texture + "\n";
    }
    return out;
}

} // namespace content
